"""An independent reader of our table file: Debian's python3-dbfread (run with /usr/bin/python3).

It misreads dBase IV memo lengths, so it is asked only for the fields and the live or deleted
state: a line "fields" with NAME:TYPE of every field, then one line per record: "*" if deleted
(else a blank), then every non-memo field (UTF-8).
Usage: dbfread_peer.py DBF
"""
import sys

from dbfread import DBF


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: dbfread_peer.py DBF")
    table = DBF(sys.argv[1], encoding="cp1252", load=True, ignore_missing_memofile=True,
                char_decode_errors="strict")
    kinds = {f.name: f.type for f in table.fields}
    names = [f.name for f in table.fields if f.type not in "MBG"]
    out = sys.stdout.buffer
    out.write(("fields\t" + "\t".join(f"{n}:{t}" for n, t in kinds.items()) + "\n").encode())
    # dbfread keeps live and deleted records apart: live ones first, then deleted, each in file
    # order.
    for rows, mark in ((table.records, " "), (table.deleted, "*")):
        for record in rows:
            values = (str(record[n] if record[n] is not None else "").rstrip() for n in names)
            out.write((mark + "\t" + "\t".join(values) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
