#!/usr/bin/python3
"""The dump of a card table by our `vorandel-admin dump` and by the general dBase readers
Debian ships, on the same tables, each run as a process with its output to a file; each
reader's median time printed as a ratio to ours (above 1: slower than ours).

Needs the Debian packages of the readers (a missing one is skipped and named):

    apt-get install pgdbf gdal-bin libdbd-xbase-perl python3-dbfread

Usage:
    /usr/bin/python3 bench/dump_peers.py --admin build-bench/tools/vorandel-admin/vorandel-admin \\
        [--before OLD/vorandel-admin] [--floor build-bench/bench/vorandel-dump-bench] \\
        [--runs 5] FOLDER...

Each FOLDER holds vorandel.dbf, .dbt and .mdx (`vorandel-admin demo FOLDER N` makes one).
Before every run the table files are evicted from the page cache, then read once, as the
benchmarks' settleTableFiles does. pgdbf writes no dBase IV memo, GDAL writes the memo fields'
block numbers, dbfread's memos are cut short or padded (see the peers' notes): they do less
than the dump, and their time is what it is.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from page_cache import settle_table

DBFREAD = (
    "import sys\n"
    "from dbfread import DBF\n"
    "w = sys.stdout.write\n"
    "for r in DBF(sys.argv[1], encoding='cp1252', char_decode_errors='replace'):\n"
    "    w('\\t'.join('' if v is None else str(v) for v in r.values()) + '\\n')\n"
)


def contestants(args, folder, out):
    dbf = os.path.join(folder, "vorandel.dbf")
    dbt = os.path.join(folder, "vorandel.dbt")
    csv = os.path.join(out, "gdal.csv")
    # (name, package, argv, file the reader writes itself or None for its standard output)
    c = [("vorandel-admin dump", None, [args.admin, "dump", folder], None)]
    if args.before:
        c.append(("older vorandel-admin dump", None, [args.before, "dump", folder], None))
    if args.floor:
        c.append(("dump floor", None, [args.floor, "--floor", "index", dbf], None))
    c += [
        ("pgdbf", "pgdbf", ["pgdbf", "-s", "cp1252", "-m", dbt, dbf], None),
        ("GDAL ogr2ogr -f CSV", "gdal-bin", ["ogr2ogr", "-f", "CSV", csv, dbf], csv),
        ("Perl XBase dbf_dump", "libdbd-xbase-perl", ["dbf_dump", "--fs", "\t", dbf], None),
        ("Python dbfread", "python3-dbfread", ["/usr/bin/python3", "-c", DBFREAD, dbf], None),
    ]
    kept = []
    for name, package, argv, own in c:
        if name == "pgdbf" and shutil.which("pgdbf"):
            argv[4] = pgdbf_memo(argv, out)
        if shutil.which(argv[0]) is None and not os.path.exists(argv[0]):
            print(f"  {name}: {argv[0]} not found, skipped (apt-get install {package})")
            continue
        if package == "python3-dbfread" and subprocess.run(
                [argv[0], "-c", "import dbfread"], stderr=subprocess.DEVNULL).returncode != 0:
            print(f"  {name}: module dbfread not found, skipped (apt-get install {package})")
            continue
        kept.append((name, argv, own))
    return kept


def pgdbf_memo(argv, out):
    """The memo file pgdbf can be given. pgdbf reads the first four bytes of the memo file
    (dBase's next free block, little-endian) as a big-endian number and gives up when that is
    negative; it then refuses the whole table. It is given a copy with those four bytes zero,
    the rest unchanged (it writes no dBase IV memo anyway)."""
    dbt = argv[4]
    ok = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    if ok:
        return dbt
    copy = os.path.join(out, "pgdbf-" + os.path.basename(os.path.dirname(dbt)) + ".dbt")
    shutil.copyfile(dbt, copy)
    with open(copy, "r+b") as f:
        f.write(b"\0\0\0\0")
    print("  pgdbf: refuses the memo file (its next free block read as a negative number); "
          "given a copy with that field zero")
    return copy


def run_once(argv, own, out_file):
    """Wall time in ms of one run; the output file is emptied (or removed) beforehand."""
    if own:
        if os.path.exists(own):
            os.remove(own)
        stdout = subprocess.DEVNULL
    else:
        stdout = open(out_file, "wb")
    try:
        t0 = time.perf_counter()
        rc = subprocess.run(argv, stdout=stdout, stderr=subprocess.DEVNULL).returncode
        ms = (time.perf_counter() - t0) * 1000
    finally:
        if not own:
            stdout.close()
    if rc != 0:
        raise RuntimeError(f"{argv[0]} failed (exit {rc})")
    return ms


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--admin", required=True, help="vorandel-admin to time")
    p.add_argument("--floor", help="vorandel-dump-bench, to show the dump floor beside them")
    p.add_argument("--before", help="an older vorandel-admin, timed beside ours")
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("folders", nargs="+")
    args = p.parse_args()
    out = tempfile.mkdtemp(prefix="vorandel-peers-", dir="/var/tmp")
    try:
        for folder in args.folders:
            print(f"{folder}: median of {args.runs} runs, taken in turn, each from the settled "
                  "page cache")
            c = contestants(args, folder, out)
            times = {name: [] for name, _, _ in c}
            sizes = {}
            for _ in range(args.runs):
                for name, argv, own in c:
                    settle_table(folder)
                    f = os.path.join(out, "out.txt")
                    times[name].append(run_once(argv, own, f))
                    sizes[name] = os.path.getsize(own or f)
            ours = statistics.median(times[c[0][0]])
            for name, _, _ in c:
                m = statistics.median(times[name])
                print(f"  {name:24s} {m:10.1f} ms  {m / ours:6.2f}x ours  "
                      f"({sizes[name]} bytes out)")
    finally:
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
