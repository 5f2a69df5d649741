#!/usr/bin/python3
"""Two writers flat out on one table: our engine renaming cards as fast as it can while the
dBase component's peer (tools/peers/tdbf_peer.pas) appends cards in one open table.

Each run makes a fresh demo table, starts the renamer (bench/rename_flat_out.cpp), then the
peer's "appendmany", waits for the peer (killed by its pid past the time limit: a hang), stops
the renamer, and then counts:
  - an inconsistent index: `vorandel-admin check` fails (it writes nothing);
  - a peer crash: the peer ended with an error or a signal;
  - a peer hang: the peer ran past the time limit;
  - cards lost: a card of the demo table whose last returned rename the file does not hold, or
    a card the peer reported appended that is missing (the .dbf read byte by byte);
  - peer cards stored twice (the peer retries a post that failed after writing its record).

Usage: two_writers.py BUILD_DIR [--runs 40] [--cards 500] [--appends 150] [--timeout 60]
       two_writers.py BUILD_DIR --growth SECONDS [--cards N]   (the renamer alone: index growth)
       two_writers.py BUILD_DIR --readers [--runs N] [--walks W] [--cards N]
                                             (the peer only walking the tag while we rename)
BUILD_DIR is a build folder of the project (a Release build for figures); run from anywhere.
"""
import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time



def read_surnames(dbf_path):
    """Surnames by record number (deleted records included), read straight from the .dbf."""
    with open(dbf_path, "rb") as f:
        data = f.read()
    header_len = int.from_bytes(data[8:10], "little")
    rec_len = int.from_bytes(data[10:12], "little")
    count = min(int.from_bytes(data[4:8], "little"), (len(data) - header_len) // rec_len)
    offset, at = 1, 32
    while data[at] != 0x0D:
        name = data[at:at + 11].split(b"\0")[0].decode("ascii")
        length = data[at + 16]
        if name == "NOMADRESS":
            break
        offset += length
        at += 32
    rows = {}
    for i in range(count):
        start = header_len + i * rec_len + offset
        rows[i + 1] = data[start:start + length].decode("cp1252").rstrip()
    return rows


def one_run(args, run, tools):
    admin, renamer, peer = tools
    with tempfile.TemporaryDirectory(prefix="vorandel-two-writers-") as folder:
        subprocess.run([admin, "demo", folder, str(args.cards)], check=True,
                       stdout=subprocess.DEVNULL)
        dbf = os.path.join(folder, "vorandel.dbf")
        mdx = os.path.join(folder, "vorandel.mdx")
        stop = os.path.join(folder, "stop")
        size_before = os.path.getsize(mdx)
        # Its lines go to a file: a full pipe would hold the renamer back.
        ren_out = open(os.path.join(folder, "renames.txt"), "w+")
        ren = subprocess.Popen([renamer, dbf, stop, str(run)], stdout=ren_out,
                               stderr=subprocess.PIPE, text=True)
        time.sleep(0.05)  # the renamer has the table open and is renaming
        start = time.monotonic()
        p = subprocess.Popen([peer, "appendmany", dbf, "Pair", str(args.appends)],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        hang = False
        try:
            p_out, p_err = p.communicate(timeout=args.timeout)
        except subprocess.TimeoutExpired:
            hang = True
            os.kill(p.pid, signal.SIGKILL)
            p_out, p_err = p.communicate()
        elapsed = time.monotonic() - start
        open(stop, "w").close()
        try:
            _, r_err = ren.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            os.kill(ren.pid, signal.SIGKILL)
            _, r_err = ren.communicate()
        ren_out.seek(0)
        r_out = ren_out.read()
        ren_out.close()
        crash = not hang and p.returncode != 0

        check = subprocess.run([admin, "check", folder], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
        inconsistent = check.returncode != 0

        renamed = {}
        renames = 0
        for line in r_out.splitlines():
            recno, name = line.split(" ", 1)
            renamed[int(recno)] = name
            renames += 1
        surnames = read_surnames(dbf)
        lost = sum(1 for recno, name in renamed.items() if surnames.get(recno) != name)
        appended = sorted(s for s in surnames.values() if s.startswith("Pair "))
        if p.returncode == 0:
            want = ["Pair %04d" % i for i in range(1, args.appends + 1)]
            lost += sum(1 for w in want if w not in set(appended))
        duplicated = len(appended) - len(set(appended))
        return {
            "inconsistent": inconsistent, "crash": crash, "hang": hang, "lost": lost,
            "duplicated": duplicated, "renames": renames, "appended": len(appended),
            "seconds": elapsed, "mdx_growth": os.path.getsize(mdx) - size_before,
            "renamer_ok": ren.returncode == 0,
            "check": (check.stdout + check.stderr).strip().splitlines()[:2],
            "peer_error": p_err.strip().splitlines()[-1:] if crash else [],
            "renamer_error": r_err.strip().splitlines()[-2:] if ren.returncode != 0 else [],
        }


def growth(args, tools):
    """The renamer alone for args.growth seconds: the index size before and after."""
    admin, renamer, _ = tools
    with tempfile.TemporaryDirectory(prefix="vorandel-growth-") as folder:
        subprocess.run([admin, "demo", folder, str(args.cards)], check=True,
                       stdout=subprocess.DEVNULL)
        dbf = os.path.join(folder, "vorandel.dbf")
        mdx = os.path.join(folder, "vorandel.mdx")
        stop = os.path.join(folder, "stop")
        before = os.path.getsize(mdx)
        with open(os.path.join(folder, "renames.txt"), "w+") as ren_out:
            ren = subprocess.Popen([renamer, dbf, stop, "1"], stdout=ren_out,
                                   stderr=subprocess.DEVNULL)
            time.sleep(args.growth)
            open(stop, "w").close()
            ren.wait(timeout=60)
            ren_out.seek(0)
            out = ren_out.read()
        after = os.path.getsize(mdx)
        check = subprocess.run([admin, "check", folder], stdout=subprocess.DEVNULL)
        print("%d cards, %d renames in %g s: index %d -> %d bytes (%.1f bytes a rename)%s"
              % (args.cards, len(out.splitlines()), args.growth, before, after,
                 (after - before) / max(1, len(out.splitlines())),
                 "" if check.returncode == 0 else ", INCONSISTENT"))


def readers(args, tools):
    """The peer only reading: `walk` of the tag, again and again, while the renamer runs. A
    walk may miss a card or meet it twice (a rename is a removal, then an insertion); what
    counts is a walk that crashes or hangs. The peer also stops a walk longer than the table
    (its guard against an index that goes round in circles), which renames ahead of the walk
    trigger too: those are counted apart, as "walks cut"."""
    admin, renamer, peer = tools
    totals = dict(walks=0, crash=0, cut=0, hang=0)
    for run in range(1, args.runs + 1):
        with tempfile.TemporaryDirectory(prefix="vorandel-readers-") as folder:
            subprocess.run([admin, "demo", folder, str(args.cards)], check=True,
                           stdout=subprocess.DEVNULL)
            dbf = os.path.join(folder, "vorandel.dbf")
            stop = os.path.join(folder, "stop")
            with open(os.path.join(folder, "renames.txt"), "w") as ren_out:
                ren = subprocess.Popen([renamer, dbf, stop, str(run)], stdout=ren_out,
                                       stderr=subprocess.DEVNULL)
                time.sleep(0.05)
                for _ in range(args.walks):
                    p = subprocess.Popen([peer, "walk", dbf, "NOMADRESS"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                         text=True)
                    totals["walks"] += 1
                    try:
                        _, err = p.communicate(timeout=args.timeout)
                    except subprocess.TimeoutExpired:
                        os.kill(p.pid, signal.SIGKILL)
                        p.communicate()
                        totals["hang"] += 1
                        continue
                    if p.returncode == 3:
                        totals["cut"] += 1
                    elif p.returncode != 0:
                        totals["crash"] += 1
                open(stop, "w").close()
                ren.wait(timeout=60)
    print("%d runs, %d walks while renaming: %d crashes, %d hangs, %d walks cut"
          % (args.runs, totals["walks"], totals["crash"], totals["hang"], totals["cut"]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--cards", type=int, default=500)
    parser.add_argument("--appends", type=int, default=150)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--readers", action="store_true",
                        help="instead: the peer only walks the tag while the renamer runs")
    parser.add_argument("--walks", type=int, default=20, help="walks a run, with --readers")
    parser.add_argument("--growth", type=float, default=0,
                        help="instead: rename alone for this many seconds, print the index size")
    args = parser.parse_args()
    tools = (os.path.join(args.build, "tools/vorandel-admin/vorandel-admin"),
             os.path.join(args.build, "bench/vorandel-rename-flat-out"),
             os.path.join(args.build, "tests/tools/peers/tdbf_peer"))
    for t in tools:
        if not os.access(t, os.X_OK):
            sys.exit("missing %s: build the project (and the TDbf peer) first" % t)
    if args.growth:
        growth(args, tools)
        return
    if args.readers:
        readers(args, tools)
        return
    totals = dict(inconsistent=0, crash=0, hang=0, lost=0, duplicated=0, renames=0)
    for run in range(1, args.runs + 1):
        r = one_run(args, run, tools)
        for k in totals:
            totals[k] += int(r[k])
        notes = " ".join(r["check"] + r["peer_error"] + r["renamer_error"])
        print("run %2d: %s%s%s lost %d, %d renames, %d appended in %.1f s, index +%d bytes %s"
              % (run, "INCONSISTENT " if r["inconsistent"] else "",
                 "PEER-CRASH " if r["crash"] else "", "PEER-HANG " if r["hang"] else "",
                 r["lost"], r["renames"], r["appended"], r["seconds"], r["mdx_growth"],
                 notes[:300]), flush=True)
    print("%d runs: %d inconsistent indexes, %d peer crashes, %d peer hangs, %d cards lost, "
          "%d duplicated, %d renames in all"
          % (args.runs, totals["inconsistent"], totals["crash"], totals["hang"], totals["lost"],
             totals["duplicated"], totals["renames"]))


if __name__ == "__main__":
    main()
