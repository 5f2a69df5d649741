#!/usr/bin/env python3
"""Backup and purge of a demo card table against `cp` of its three files.

Each figure is the median of --runs runs; before each timed run the source files are put in one
page-cache state (synced, evicted, read once), as the other benchmarks do. `cp` copies the three
files without syncing them, so the figure with `sync` of the copies is given too: the backup
syncs every file it writes, as a backup must.

Usage: bench/backup_bench.py --admin build/release/tools/vorandel-admin/vorandel-admin
                             [--cards 100000] [--runs 5] [--dir /var/tmp/vorandel-backup-bench]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import time

from page_cache import settle_table

NAMES = ("vorandel.dbf", "vorandel.dbt", "vorandel.mdx")


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--admin", required=True)
    p.add_argument("--cards", type=int, default=100000)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--dir", default="/var/tmp/vorandel-backup-bench")
    a = p.parse_args()

    master = os.path.join(a.dir, f"master-{a.cards}")
    if not os.path.exists(os.path.join(master, "vorandel.dbf")):
        shutil.rmtree(master, ignore_errors=True)
        subprocess.run([a.admin, "demo", master, str(a.cards)], check=True,
                       stdout=subprocess.DEVNULL)
    size = sum(os.path.getsize(os.path.join(master, n)) for n in NAMES)
    copy, dest, purged = (os.path.join(a.dir, n) for n in ("cp", "dest", "purge"))
    figures = {"cp": [], "cp + sync": [], "backup": [], "purge": []}
    for _ in range(a.runs):
        fresh(copy)
        settle_table(master)
        figures["cp"].append(timed(["cp"] + [os.path.join(master, n) for n in NAMES] + [copy]))
        fresh(copy)
        settle_table(master)
        start = time.perf_counter()
        subprocess.run(["cp"] + [os.path.join(master, n) for n in NAMES] + [copy], check=True)
        subprocess.run(["sync"] + [os.path.join(copy, n) for n in NAMES], check=True)
        figures["cp + sync"].append(time.perf_counter() - start)

        shutil.rmtree(dest, ignore_errors=True)
        settle_table(master)
        figures["backup"].append(timed([a.admin, "backup", "--keep", "1", master, dest]))

        fresh(purged)
        for n in NAMES:
            shutil.copyfile(os.path.join(master, n), os.path.join(purged, n))
        settle_table(purged)
        figures["purge"].append(timed([a.admin, "purge", purged]))

    med = {k: statistics.median(v) for k, v in figures.items()}
    print(f"{a.cards} cards, {size / 1e6:.0f} MB in the three files, median of {a.runs} runs")
    for k, v in med.items():
        print(f"  {k:10s} {v * 1000:8.0f} ms")
    for k in ("backup", "purge"):
        print(f"  {k} / cp = {med[k] / med['cp']:.2f}   {k} / (cp + sync) = "
              f"{med[k] / med['cp + sync']:.2f}")


if __name__ == "__main__":
    main()
