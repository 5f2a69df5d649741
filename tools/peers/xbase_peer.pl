#!/usr/bin/perl
# An independent reader of our table files: Perl's XBase and XBase::Index (Debian
# libdbd-xbase-perl). Text is printed as UTF-8 (the tables hold Windows-1252).
#   dump DBF        one line per record: recno, "*" if deleted, every field; memo and binary
#                   fields as len=N md5=HEX
#   index DBF TAG   recno and key of every entry of the tag, in tree order
use strict;
use warnings;
use XBase;
use XBase::Index;
use Digest::MD5 qw(md5_hex);
use Encode qw(decode encode);

binmode STDOUT;

sub text { my $s = shift // ''; return encode('UTF-8', decode('cp1252', $s)); }

sub dump_table {
    my ($dbf) = @_;
    my $t = XBase->new(name => $dbf, ignorebadheader => 0) or die XBase->errstr . "\n";
    my @names = $t->field_names;
    my @types = map { $t->field_type($_) } @names;
    for my $i (0 .. $t->last_record) {
        my @values = $t->get_record($i) or die $t->errstr . "\n";
        my $deleted = shift @values;
        my @out = ($i + 1, $deleted ? '*' : ' ');
        for my $k (0 .. $#names) {
            my $v = $values[$k];
            if ($types[$k] =~ /^[MBG]$/) {
                $v //= '';
                push @out, sprintf('len=%d md5=%s', length($v), md5_hex($v));
            } else {
                $v //= '';
                $v =~ s/ +$//;
                push @out, text($v);
            }
        }
        print join("\t", @out), "\n";
    }
    $t->close;
}

sub list_index {
    my ($dbf, $tag) = @_;
    (my $mdx = $dbf) =~ s/\.dbf$/.mdx/i;
    my $idx = XBase::Index->new($mdx, tag => $tag) or die XBase::Index->errstr . "\n";
    $idx->prepare_select;
    while (my ($key, $recno) = $idx->fetch) {
        $key =~ s/[ \0]+$//;
        print "$recno\t", text($key), "\n";
    }
}

my $command = shift // '';
if ($command eq 'dump' && @ARGV == 1) {
    dump_table(@ARGV);
} elsif ($command eq 'index' && @ARGV == 2) {
    list_index(@ARGV);
} else {
    die "usage: xbase_peer.pl dump DBF | index DBF TAG\n";
}
