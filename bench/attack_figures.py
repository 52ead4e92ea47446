#!/usr/bin/env python3
"""What two attacks on the bridge cost the program (not a test): the pages of the e2e scenarios
wrong_key_flood (100 000 calls of the custom scheme with a made-up key) and huge_bodies (a 200 MB
body with a made-up key and a 100 MB envelope without a key, from frames of another origin; then
each of the two alone),
against the e2e fixture on a private Xvfb display. It samples the resident memory of the program's
own process (the UI process; VmRSS and VmHWM of /proc/<pid>/status) and prints it beside what the
studio page measured: the longest wait between two answers to its own calls during the attack.

Usage: bench/attack_figures.py [--build build] [--rounds 1]
It uses the build folder's fixture ports: not while that build folder's e2e tests run.
"""
import argparse
import os
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from run_scenario import build_ports, fixture_session  # noqa: E402


def memory_kb(pid):
    """(VmRSS, VmHWM) of a process in KiB."""
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            name, _, rest = line.partition(":")
            if name in ("VmRSS", "VmHWM"):
                values[name] = int(rest.split()[0])
    return values["VmRSS"], values["VmHWM"]


class Sampler(threading.Thread):
    """Samples a process's resident memory every 20 ms until stopped."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.samples, self.running = pid, [], True

    def run(self):
        while self.running:
            try:
                self.samples.append((time.monotonic(), *memory_kb(self.pid)))
            except (OSError, KeyError):
                return
            time.sleep(0.02)

    def peak_rss(self, since, until):
        inside = [rss for at, rss, _ in self.samples if since <= at <= until]
        return max(inside) if inside else None


def mib(kb):
    return "-" if kb is None else f"{kb / 1024:.0f}"


def run_page(build, work, scenario, marks, final, timeout):
    """Runs one page; returns its final report, the monotonic time each mark report arrived, the
    memory at each mark, and the sampler."""
    program = os.path.join(build, "tests", "e2e", "corvanta-studio-e2e")
    with fixture_session(work, scenario, build_ports(build), program=program) as session:
        session.launch()
        pid = session.wait_program_pid(timeout=30)
        sampler = Sampler(pid)
        sampler.start()
        at, memory = {}, {}
        for mark in marks:
            session.wait_report(mark, timeout=timeout)
            at[mark] = time.monotonic()
            memory[mark] = memory_kb(pid)
        report = session.wait_report(final, timeout=timeout)
        at[final] = time.monotonic()
        memory[final] = memory_kb(pid)
        sampler.running = False
        sampler.join()
        return report, at, memory, sampler


def flood_round(build, work):
    report, at, memory, sampler = run_page(build, work, "wrong_key_flood", ["flood-start", "flood-end"], "flood",
                                           180)
    print(f"wrong-key flood: {report['sent']} requests sent in {report['sendMs']} ms;"
          f" refused {report['failed']}, answered {report['answered']}, still open {report['pending']}"
          f" ({report['settleMs']} ms later)")
    print(f"  UI process RSS MiB: before {mib(memory['flood-start'][0])}, after {mib(memory['flood-end'][0])},"
          f" peak sampled {mib(sampler.peak_rss(at['flood-start'], at['flood-end']))},"
          f" VmHWM {mib(memory['flood'][1])}")
    print(f"  studio calls: {report['during']['answered']} answered during the flood"
          f" ({report['answeredWhileSending']} while it was being sent), longest wait"
          f" {report['during']['longestGapMs']} ms; after it: {report['after']}")


def huge_round(build, work, page, label):
    report, at, memory, sampler = run_page(build, work, page, ["attack-start", "attack-end"], "huge", 180)
    frames = report["frames"]
    print(f"{label}: 200 MB body {frames.get('body')}; 100 MB envelope {frames.get('envelope')}")
    print(f"  UI process RSS MiB: at the start {mib(memory['attack-start'][0])},"
          f" peak sampled during the attack {mib(sampler.peak_rss(at['attack-start'], at['attack-end']))},"
          f" after {mib(memory['huge'][0])}, VmHWM {mib(memory['huge'][1])}")
    print(f"  studio calls: {report['during']['answered']} answered during the attack, longest wait between"
          f" two answers {report['during']['longestGapMs']} ms; after it: {report['after']}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--work", default=None)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    work = args.work or os.path.join(build, "bench", "attack_figures")
    for n in range(args.rounds):
        flood_round(build, os.path.join(work, f"flood-{n}"))
        huge_round(build, os.path.join(work, f"huge-{n}"), "huge_bodies", "huge bodies, both frames")
        huge_round(build, os.path.join(work, f"huge-body-{n}"), "bench_huge_body", "the 200 MB body alone")
        huge_round(build, os.path.join(work, f"huge-envelope-{n}"), "bench_huge_envelope",
                   "the 100 MB envelope alone")


if __name__ == "__main__":
    main()
