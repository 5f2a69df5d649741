#!/usr/bin/env python3
"""Writes the small broken tables of this folder. Run it here; the files are committed."""
import struct

FIELDS = [("NOMADRESS", "C", 10), ("NOTES", "M", 10)]


def header(version=0x8B, fields=FIELDS, count=2, hlen=None, rlen=None, flags=0, ldid=0x58,
           terminator=True, encrypted=0):
    hl = 32 + 32 * len(fields) + 1 if hlen is None else hlen
    rl = 1 + sum(f[2] for f in fields) if rlen is None else rlen
    h = bytes([version, 126, 12, 20]) + struct.pack("<IHH", count, hl, rl)
    h += bytes(3) + bytes([encrypted]) + bytes(12) + bytes([flags, ldid, 0, 0])
    for name, t, length in fields:
        h += name.encode().ljust(11, b"\0") + t.encode() + bytes(4) + bytes([length, 0]) + bytes(14)
    if terminator:
        h += b"\r"
    return h


def record(name, memo=b"          ", deleted=False):
    return (b"*" if deleted else b" ") + name.ljust(10) + memo


def dbt(blocks, next_free=None, block_size=512):
    h = struct.pack("<I", next_free if next_free is not None else 1 + len(blocks))
    h += bytes(16) + struct.pack("<H", block_size)
    h = h.ljust(block_size, b"\0")
    for b in blocks:
        h += b.ljust(block_size, b"\0")
    return h


def memo_block(text, length=None):
    return b"\xff\xff\x08\x00" + struct.pack("<I", len(text) + 8 if length is None else length) + text


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


GOOD = header() + record(b"Alpha", b"         1") + record(b"Beta") + b"\x1a"
GOOD_DBT = dbt([memo_block(b"un texte")])

write("truncated-header.dbf", GOOD[:20])
write("header-past-end.dbf", header(hlen=900)[:200])
write("no-field-terminator.dbf", header(terminator=False, fields=[("NOMADRESS", "C", 10)]) + b" " * 11)
write("unknown-field-type.dbf", header(fields=[("NOMADRESS", "X", 10)]) + record(b"A")[:11] + b"\x1a")
write("zero-length-field.dbf", header(fields=[("NOMADRESS", "C", 0)]) + b"\x1a")
write("memo-field-length.dbf", header(fields=[("NOTES", "M", 4)]) + b" " * 5 + b"\x1a")
write("bad-field-name.dbf", header(fields=[("NOM\x01", "C", 10)]) + b"\x1a")
write("no-fields.dbf", header(fields=[]) + b"\x1a")
write("unknown-version.dbf", bytes([0x45]) + GOOD[1:])
write("dbase7.dbf", bytes([0x04]) + GOOD[1:])
write("foxpro.dbf", bytes([0xF5]) + GOOD[1:])
write("encrypted.dbf", header(encrypted=1) + record(b"Alpha") + record(b"Beta") + b"\x1a")
write("memo-file-missing.dbf", GOOD)
write("memo-header-truncated.dbf", GOOD)
write("memo-header-truncated.dbt", GOOD_DBT[:12])
write("memo-block-size.dbf", GOOD)
write("memo-block-size.dbt", dbt([memo_block(b"un texte")], block_size=512)[:20] + struct.pack("<H", 8) + GOOD_DBT[22:])
write("memo-pointer-past-end.dbf", header() + record(b"Alpha", b"        99") + record(b"Beta") + b"\x1a")
write("memo-pointer-past-end.dbt", GOOD_DBT)
write("memo-length-past-end.dbf", GOOD)
write("memo-length-past-end.dbt", dbt([memo_block(b"un texte", length=0x7FFFFFF0)]))
write("memo-length-too-small.dbf", GOOD)
write("memo-length-too-small.dbt", dbt([memo_block(b"un texte", length=3)]))
# Recovered, not refused: a header count beyond the records, a torn last record.
write("count-past-end.dbf", header(count=9) + record(b"Alpha", b"         1") + record(b"Beta") + b"\x1a")
write("count-past-end.dbt", GOOD_DBT)
write("torn-last-record.dbf", header(count=3) + record(b"Alpha", b"         1") + record(b"Beta") + record(b"Gam")[:7])
write("torn-last-record.dbt", GOOD_DBT)
write("memo-pointer-not-a-number.dbf", header() + record(b"Alpha", b"   12ab   ") + record(b"Beta") + b"\x1a")
write("memo-pointer-not-a-number.dbt", GOOD_DBT)
write("index-not-mdx.dbf", header(flags=1) + record(b"Beta", b"         1") + record(b"Alpha") + b"\x1a")
write("index-not-mdx.dbt", GOOD_DBT)
write("index-not-mdx.mdx", b"not a dBase IV index" * 40)
# Record lengths in the header that disagree with the fields: one short (the real stride is
# the fields' sum), or padded (the file size bears the header out).
PLAIN = [("NOMADRESS", "C", 10), ("VILLE", "C", 10)]
write("stride-one-short.dbf", header(version=0x03, fields=PLAIN, rlen=20, ldid=0)
      + b" Alpha     Metz      " + b" Beta      Lyon      " + b"\x1a")
write("stride-padded.dbf", header(version=0x03, fields=PLAIN, rlen=23, ldid=0)
      + b" Alpha     Metz      \0\0" + b" Beta      Lyon      \0\0" + b"\x1a")
# A memo header whose next-free block lies far past the end of the file.
write("memo-next-free-far.dbf", GOOD)
write("memo-next-free-far.dbt", dbt([memo_block(b"un texte")], next_free=0x7FFFFFF0))
