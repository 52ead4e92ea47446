#!/usr/bin/env python3
"""The bridge benchmark (not a test; bench/run.sh builds what it needs and runs it): the shell's
test build and a bare WebKitGTK program (bench/bare_webkit/bare_bridge.cpp) load the same fixture
page (tests/e2e/pages/bench_suite.js), one after the other, each on its own private Xvfb display,
and the page times the bridge while this script reads /proc. It prints every run's figures, then
one table: the median of each side and the ratio shell / bare.

Usage: bench/bridge_figures.py [--build build-bench] [--rounds 5] [--quick] [--json FILE]
It uses the build folder's fixture ports: not while that build folder's e2e tests run.
"""
import argparse
import json
import os
import statistics
import sys
import time
import traceback

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from run_scenario import SYSTEM_BUNDLE, build_ports, fixture_session  # noqa: E402

SIDES = ("bare", "shell")


def memory_kb(pid):
    """VmRSS and VmHWM of a process, in KiB (None once it has gone)."""
    values = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                name, _, rest = line.partition(":")
                if name in ("VmRSS", "VmHWM"):
                    values[name] = int(rest.split()[0])
    except OSError:
        return None
    return values


def read_memory(session):
    """The UI process's memory and that of its largest web content process."""
    ui = memory_kb(session.program_pid())
    web = [m for m in (memory_kb(pid) for pid in session.web_processes()) if m]
    return {"ui": ui, "web": max(web, key=lambda m: m["VmRSS"]) if web else None}


def launch(session, program, args):
    """Starts a program the way the e2e harness starts the shell: the fixture certificate trusted in
    a private mount namespace, a session bus of its own. Returns the wall-clock start in ms."""
    trust = 'mount --bind "$0" ' + SYSTEM_BUNDLE + ' && exec "$@"'
    argv = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c", trust, session.bundle,
            "dbus-run-session", "--", program, *args]
    session.program_path = program
    started = time.time() * 1000
    session.program = session.start("program", argv, env=session.env)
    return started


def checked(report, what):
    if isinstance(report, dict) and "error" in report:
        raise RuntimeError(f"{what}: {report['error']}")
    return report


def run_side(side, build, work, quick, timeout):
    scenario = "bench_suite_quick" if quick else "bench_suite"
    shell = os.path.join(build, "tests/e2e/corvanta-studio-e2e")
    bare = os.path.join(build, "bench/bench_bare_bridge")
    result = {"side": side}
    with fixture_session(work, scenario, build_ports(build), timeout=timeout) as session:
        if side == "shell":
            started = launch(session, shell, [])
        else:
            started = launch(session, bare, [session.studio_origin + "/?v=3"])
        load = session.wait_report("bench-load", timeout=timeout)
        result["startToLoadMs"] = load["loadedAtMs"] - started
        result["memoryAtLoad"] = read_memory(session)
        result["calls"] = checked(session.wait_report("bench-calls", timeout=timeout), "calls")
        result["memoryAfterCalls"] = read_memory(session)
        result["events"] = checked(session.wait_report("bench-events", timeout=timeout), "events")
        result["memoryAfterEvents"] = read_memory(session)
        result["timing"] = checked(session.wait_report("bench-timing", timeout=timeout), "timing")
        result["fallback"] = checked(session.wait_report("bench-fallback", timeout=timeout), "fallback")
    return result


def mib(kb):
    return None if kb is None else kb / 1024


def get(path):
    """A reader of one figure of a run (None when the run lacks it)."""
    def read(run):
        value = run
        for key in path:
            if not isinstance(value, dict) or key not in value or value[key] is None:
                return None
            value = value[key]
        return value
    return read


def growth(process, after):
    def read(run):
        at, later = get(("memoryAtLoad", process, "VmRSS"))(run), get((after, process, "VmRSS"))(run)
        return None if at is None or later is None else mib(later - at)
    return read


def rows(runs):
    """(label, unit, reader of the shell's runs, reader of the bare runs)."""
    calls = get(("calls", "calls"))(runs[0]) if runs else None
    seconds = "30 s" if not runs or not runs[0].get("quick") else "5 s"
    table = [
        ("start to first load", "ms", get(("startToLoadMs",)), None),
        ("UI process peak memory at load (VmHWM)", "MiB", lambda r: mib(get(("memoryAtLoad", "ui", "VmHWM"))(r)), None),
        ("web process peak memory at load (VmHWM)", "MiB", lambda r: mib(get(("memoryAtLoad", "web", "VmHWM"))(r)), None),
    ]
    paths = [
        ("custom scheme", ("timing", "scheme"), ("timing", "scheme"), "same request"),
        ("custom scheme", ("timing", "scheme"), ("timing", "minimal"), "minimal fetch"),
        ("fallback", ("fallback", "fallback"), ("fallback", "fallback"), "bare message handler"),
    ]
    for name, shell_path, bare_path, against in paths:
        for mode, mode_name in (("Sequential", "sequential"), ("Concurrent", "2 000 concurrent")):
            for figure, label, unit in (("callsPerSecond", "calls/s", "1/s"), ("medianMs", "median round trip", "ms"),
                                        ("p99Ms", "p99 round trip", "ms")):
                table.append((f"{name}, {mode_name}, {label} (bare: {against})", unit,
                              get((shell_path[0], shell_path[1] + mode, figure)),
                              get((bare_path[0], bare_path[1] + mode, figure))))
    table.append(("event deliveries to a page listener", "1/s", get(("timing", "events", "eventsPerSecond")), None))
    stream = get(("timing", "bulk", "stream", "bytes"))(runs[0]) if runs else None
    for key, label in (("up", "10 MiB up as an ArrayBuffer payload, echoed back"), ("down", "10 MiB down as a raw answer"),
                       ("stream", f"channel streaming {int(stream / 2**20) if stream else 100} MiB")):
        table.append((f"bulk: {label}", "MiB/s", get(("timing", "bulk", key, "mibPerSecond")), None))
    for process, name in (("ui", "UI"), ("web", "web")):
        table.append((f"{name} process memory at load (VmRSS)", "MiB",
                      lambda r, p=process: mib(get(("memoryAtLoad", p, "VmRSS"))(r)), None))
        table.append((f"{name} process growth after {calls or 10000} calls (VmRSS)", "MiB",
                      growth(process, "memoryAfterCalls"), None))
        table.append((f"{name} process growth after {seconds} of events (VmRSS)", "MiB",
                      growth(process, "memoryAfterEvents"), None))
    return table


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(value):
    if value is None:
        return "-"
    return f"{value:.0f}" if abs(value) >= 100 else f"{value:.3g}" if abs(value) >= 0.01 else f"{value:.2g}"


def print_table(results, out=sys.stdout):
    shell = [r for r in results if r["side"] == "shell" and "error" not in r]
    bare = [r for r in results if r["side"] == "bare" and "error" not in r]
    width = 78
    print(f"\n{'figure':{width}} {'unit':>4} {'bare':>9} {'shell':>9} {'shell/bare':>10}", file=out)
    for label, unit, shell_read, bare_read in rows(shell or bare):
        s = median(shell_read(r) for r in shell) if shell else None
        b = median((bare_read or shell_read)(r) for r in bare) if bare else None
        ratio = s / b if s is not None and b not in (None, 0) else None
        print(f"{label:{width}} {unit:>4} {fmt(b):>9} {fmt(s):>9} {fmt(ratio):>10}", file=out)
    print(f"(medians of {len(bare)} bare and {len(shell)} shell runs)", file=out)
    missing = {get(("timing", "bulk", "error"))(r) for r in shell + bare} - {None}
    if missing:
        print("bulk rows missing (the shell's test build needs the loadtest command family): "
              + "; ".join(sorted(missing)), file=out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--rounds", type=int, default=None, help="runs of each side (default 5, --quick 2)")
    parser.add_argument("--quick", action="store_true", help="fewer calls and shorter phases: a smoke run")
    parser.add_argument("--timeout", type=float, default=900, help="seconds one run may take")
    parser.add_argument("--json", help="also write every run's figures to this file")
    parser.add_argument("--side", choices=SIDES, help="run only this side (trying the command out)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    rounds = args.rounds or (2 if args.quick else 5)
    work = os.path.join(build, "bench", "bridge_figures")
    results = []
    for n in range(rounds):
        for side in [args.side] if args.side else SIDES:
            began = time.monotonic()
            try:
                result = run_side(side, build, os.path.join(work, f"{side}-{n}"), args.quick, args.timeout)
            except Exception as error:  # noqa: BLE001 - one failed run leaves the others standing
                traceback.print_exc()
                result = {"side": side, "error": str(error)}
            result["round"], result["quick"] = n, args.quick
            result["seconds"] = round(time.monotonic() - began, 1)
            results.append(result)
            print(f"run {n} {side}: {json.dumps(result, sort_keys=True)}", flush=True)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    print_table(results)
    failed = [r for r in results if "error" in r]
    if failed:
        print(f"{len(failed)} run(s) failed: " + "; ".join(f"{r['side']} {r['round']}: {r['error']}" for r in failed))
    return 1 if len(failed) == len(results) else 0


if __name__ == "__main__":
    sys.exit(main())
