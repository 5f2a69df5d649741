#!/usr/bin/python3
"""The program's start-up seen from outside: from its launch to the first paint of its main
window on the X server (the first DAMAGE report on that window), for each data folder given,
run after run in turn so that every folder meets the same machine load.

    startup_paint.py [--runs N] PROGRAM FOLDER [FOLDER ...]

Needs an X server in DISPLAY (Xvfb will do) and python3-xlib. Before each launch the folder's
table files are put in one page-cache state, as the other benchmarks do: evicted, then read
once.
"""

import argparse
import os
import select
import signal
import statistics
import subprocess
import sys
import time

from Xlib import X, display
from Xlib.ext import damage

from page_cache import settle_table

MAIN_TITLE = "VORANDEL ( Version 2.0 )"


def first_paint(program, folder, timeout=60.0):
    """Milliseconds from the launch to the first damage of any window of the program (its
    splash window) and to that of its main window."""
    d = display.Display()
    if not d.has_extension("DAMAGE"):
        sys.exit("the X server has no DAMAGE extension")
    d.damage_query_version()
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()
    start = time.monotonic()
    child = subprocess.Popen([os.path.abspath(program), "--data-dir", folder], cwd=folder,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    damage_event = d.extension_event.DamageNotify
    watched = None
    first_any = None
    try:
        while time.monotonic() - start < timeout:
            if not d.pending_events():
                select.select([d.fileno()], [], [], 0.05)
                if child.poll() is not None:
                    sys.exit(f"the program ended before painting ({folder})")
                continue
            ev = d.next_event()
            if ev.type == X.MapNotify:
                try:
                    title = ev.window.get_wm_name()
                except Exception:
                    title = None
                if title == MAIN_TITLE and watched is None:
                    watched = ev.window
                ev.window.damage_create(damage.DamageReportNonEmpty)
                d.sync()
            elif ev.type == damage_event:
                now = (time.monotonic() - start) * 1000.0
                if first_any is None:
                    first_any = now
                if watched is not None and ev.drawable.id == watched.id:
                    return first_any, now
        sys.exit(f"no paint of the main window within {timeout} s ({folder})")
    finally:
        child.send_signal(signal.SIGTERM)
        try:
            child.wait(10)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
        d.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("program")
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    firsts = {f: [] for f in args.folders}
    mains = {f: [] for f in args.folders}
    for _ in range(args.runs):
        for folder in args.folders:
            settle_table(folder)
            first, main_window = first_paint(args.program, os.path.abspath(folder))
            firsts[folder].append(first)
            mains[folder].append(main_window)
    print(f"Launch to the first paint on the X server (damage), median of {args.runs} runs, ms")
    print(f"  {'data folder':<40} {'first window':>12} {'main window':>12} {'main: min-max':>16}")
    for folder in args.folders:
        v = sorted(mains[folder])
        print(f"  {folder:<40} {statistics.median(firsts[folder]):12.1f} "
              f"{statistics.median(v):12.1f} {v[0]:8.1f}-{v[-1]:.1f}")


if __name__ == "__main__":
    main()
