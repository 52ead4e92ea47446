#!/usr/bin/env python3
"""How long the end of the program takes (not a test): the time from a quit to the end of the
program's process, now that the end waits for WebKit to write what pages stored. The studio page of
the e2e scenarios stored_at_* (tests/e2e/pages/stored_at_end.html) writes a fresh value to local
storage, IndexedDB and a cookie and reports it; the program is then ended at once by Ctrl+Q, a
window manager's close of its window or SIGTERM, and the next start reads the three values back.
For each way of ending it prints the median and the maximum, over the runs, of the time from the
quit to the end of the program's own process and to the end of WebKit's network process, and in
how many runs the next start read all three values.

Usage: bench/shut_down_figures.py [--build build] [--runs 20] [--ends quit_key window_close sigterm]
It uses the build folder's fixture ports: not while that build folder's e2e tests run.
"""
import argparse
import os
import select
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from run_scenario import build_ports, fixture_session  # noqa: E402
from scenarios import PROGRAM_ENDS  # noqa: E402


def end_times(pidfds, since, timeout):
    """Seconds from `since` to the end of each process behind the pidfds, watched together (None:
    still running after the timeout)."""
    ended, waiting = {}, set(pidfds)
    limit = since + timeout
    while waiting and time.monotonic() < limit:
        ready, _, _ = select.select(list(waiting), [], [], limit - time.monotonic())
        for fd in ready:
            ended[fd] = time.monotonic() - since
            waiting.discard(fd)
    return [ended.get(fd) for fd in pidfds]


def network_process(session):
    for pid, name in session.descendants():
        if name.startswith("WebKitNetwork"):
            return pid
    return None


def measure(session, end, runs, timeout):
    """One program start per run plus one to read the last run's values back."""
    to_end, to_network, kept = [], [], 0
    expected = None
    for run in range(1, runs + 2):
        session.launch()
        seen = session.wait_report("storage", count=run, timeout=timeout)
        if expected is not None and seen == {"cookie": expected, "local": expected, "indexed": expected}:
            kept += 1
        if run > runs:
            break
        expected = session.wait_report("stored", count=run, timeout=timeout)["value"]
        program = os.pidfd_open(session.wait_program_pid(timeout=timeout))
        network_pid = network_process(session)
        network = os.pidfd_open(network_pid) if network_pid else None
        quit_at = time.monotonic()
        PROGRAM_ENDS[end](session)
        watched = [program] + ([network] if network is not None else [])
        times = end_times(watched, quit_at, timeout)
        to_end.append(times[0])
        to_network.extend(times[1:])
        for fd in watched:
            os.close(fd)
        session.wait_exit(timeout=timeout)
    session.press(session.window_id(), "ctrl+q")
    session.wait_exit(timeout=timeout)
    return to_end, to_network, kept


def ms(values):
    done = [v for v in values if v is not None]
    if not done:
        return "-", "-"
    median, most = statistics.median(done) * 1000, max(done) * 1000
    late = len(values) - len(done)
    return f"{median:.0f}", f"{most:.0f}" + (f" ({late} did not end)" if late else "")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--ends", nargs="+", choices=sorted(PROGRAM_ENDS), default=list(PROGRAM_ENDS))
    parser.add_argument("--timeout", type=float, default=30, help="seconds any one step may take")
    args = parser.parse_args()
    program = os.path.join(args.build, "tests/e2e/corvanta-studio-e2e")
    rows = []
    for end in args.ends:
        work = os.path.join(args.build, "bench-runs", f"shut_down_{end}")
        with fixture_session(work, "stored_at_end", build_ports(args.build), program=program) as session:
            to_end, to_network, kept = measure(session, end, args.runs, args.timeout)
        rows.append((end, *ms(to_end), *ms(to_network), f"{kept}/{args.runs}"))
        print(f"{end}: quit to program end (ms) {[round(v * 1000) if v else v for v in to_end]}", flush=True)
    print()
    print("| end | program end: median ms | max ms | network process end: median ms | max ms | next start read all |")
    print("|---|--:|--:|--:|--:|--:|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
