#!/usr/bin/env python3
"""Calls per second and round trips of a cheap granted command (plugin:event|emit, small payload,
no listeners) through the shell's custom scheme and its fallback, beside a bare WebKitGTK scheme
handler answering the same bytes. Everything runs on a private Xvfb display against the e2e fixture.

Usage: bench/ipc_roundtrip.py [--build build] [--rounds 1]
"""
import argparse
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from run_scenario import build_ports, fixture_session  # noqa: E402


def shell_round(build, work):
    with fixture_session(work, "bench_ipc", build_ports(build),
                         program=os.path.join(build, "tests/e2e/corvanta-studio-e2e")) as session:
        session.launch()
        scheme = session.wait_report("bench-scheme", timeout=180)
        fallback = session.wait_report("bench-fallback", timeout=180)
        return [scheme, fallback]


def bare_round(build, work):
    with fixture_session(work, "bench_bare", build_ports(build)) as session:
        session.program = session.start("bare", ["dbus-run-session", "--",
                                                 os.path.join(build, "bench/bench_bare_ipc_scheme"),
                                                 session.remote_origin + "/bench_bare.html?isolate"], env=session.env)
        return [session.wait_report("bench-bare", timeout=180)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--work", default=None)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    work = args.work or os.path.join(build, "bench", "ipc_roundtrip")
    results = []
    for n in range(args.rounds):
        results += bare_round(build, os.path.join(work, f"bare-{n}"))
        results += shell_round(build, os.path.join(work, f"shell-{n}"))
    print(f"{'path':34} {'calls':>6} {'calls/s':>9} {'median ms':>10} {'p99 ms':>8} {'timer ms':>9}")
    for r in results:
        print(f"{r['label']:34} {r['calls']:6d} {r['callsPerSecond']:9.0f} {r['medianMs']:10.3f} {r['p99Ms']:8.3f}"
              f" {r['tickMs']:9.3f}")
    bare = [r["callsPerSecond"] for r in results if r["label"].startswith("bare")]
    scheme = [r["callsPerSecond"] for r in results if r["label"] == "shell, custom scheme"]
    if bare and scheme:
        ratio = (sum(scheme) / len(scheme)) / (sum(bare) / len(bare))
        print(f"custom scheme rate / bare handler rate: {ratio * 100:.0f} %")


if __name__ == "__main__":
    main()
