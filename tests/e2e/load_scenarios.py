"""Load on the bridge from the studio page (pages/load.js, the test build's "loadtest" family):
calls at once, a stream of events, a long channel stream. Each step must deliver everything
exactly once; the resident memory of the UI process and of the web content process is sampled
before, during and after each step and printed, never asserted."""
import json
import os
import threading
import time


def status_kib(pid, field):
    """A /proc/PID/status figure in KiB (VmRSS, VmHWM), or None once the process is gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class MemorySampler:
    """Samples the resident memory of the program and of its web content processes (summed) on a
    thread of its own; `mark` takes a sample now and names it, `peak` is the highest seen since
    the last `reset_peak`."""

    def __init__(self, session, ui_pid, interval=0.2):
        self.session = session
        self.ui_pid = ui_pid
        self.interval = interval
        self.lock = threading.Lock()
        self.peak_ui = self.peak_web = 0
        self.running = True
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def sample(self):
        ui = status_kib(self.ui_pid, "VmRSS") or 0
        web = sum(status_kib(pid, "VmRSS") or 0 for pid in self.session.web_processes())
        with self.lock:
            self.peak_ui = max(self.peak_ui, ui)
            self.peak_web = max(self.peak_web, web)
        return ui, web

    def run(self):
        while self.running:
            try:
                self.sample()
            except Exception:  # noqa: BLE001 - a process between two reads of /proc
                pass
            time.sleep(self.interval)

    def reset_peak(self):
        with self.lock:
            self.peak_ui = self.peak_web = 0

    def peak(self):
        self.sample()
        with self.lock:
            return self.peak_ui, self.peak_web

    def high_water(self):
        """VmHWM of the program and the largest of its web processes'."""
        web = [status_kib(pid, "VmHWM") or 0 for pid in self.session.web_processes()]
        return status_kib(self.ui_pid, "VmHWM"), max(web, default=0)

    def stop(self):
        self.running = False
        self.thread.join()


def mib(kib):
    return f"{kib / 1024:.1f}"


def check_invokes(seen, check):
    count = seen["count"]
    refusals = len(range(4, count, 5))
    summary = {k: seen[k] for k in ("resolved", "rejected", "expectedRejections", "settledTwice", "unsettled")}
    check(seen["unsettled"] == 0 and seen["settledTwice"] == 0, f"calls not answered exactly once: {summary}")
    check(seen["resolved"] == count - refusals and seen["expectedRejections"] == refusals,
          f"{count} calls, {refusals} of them to be refused: {summary}")
    check(not seen["wrong"], f"calls answered with what another call asked for, or wrongly: {seen['wrong']}")
    return (f"{count} calls at once: {seen['resolved']} answered, {seen['rejected']} refused as asked, "
            f"all within {seen['ms']} ms (sent in {seen['sentMs']} ms)")


def check_events(seen, check):
    total = seen["total"]
    check(seen["emits"] == {"answered": total, "refused": 0, "reasons": []},
          f"the emits were not all answered: {seen['emits']}")
    for n, listener in enumerate(seen["listeners"]):
        check(listener == {"count": total, "outOfOrder": 0, "duplicates": 0, "missing": 0},
              f"listener {n} of {total} events: {listener}")
    return (f"{total} events emitted in {seen['emitMs']} ms, each delivered once and in order to both "
            f"listeners ({2 * total} deliveries) within {seen['ms']} ms")


def check_stream(seen, check):
    total, chunk = seen["total"], seen["chunk"]
    chunks = -(-total // chunk)
    check(seen["outcome"] == "ended", f"the stream did not end: {seen}")
    check(seen["bytes"] == total and seen["chunks"] == chunks and seen["endCount"] == chunks,
          f"{total} bytes in {chunks} chunks expected, got {seen['bytes']} in {seen['chunks']}, "
          f"end after {seen['endCount']}")
    check(seen["mismatches"] == 0, f"{seen['mismatches']} bytes differ, the first at offset {seen['firstMismatch']}")
    check(seen["checksum"] == seen["expectedChecksum"], f"checksum {seen['checksum']}, expected {seen['expectedChecksum']}")
    check(seen["parkedAfter"] == 0, f"{seen['parkedAfter']} values still parked once the page fetched every chunk")
    return (f"{total / 2**20:.0f} MiB in {chunks} chunks of {chunk / 2**10:.0f} KiB within {seen['ms']} ms, "
            f"content checked; parked at most {seen['parkedPeak']} seen, {seen['parkedAfter']} after")


CHECKS = {"invokes": check_invokes, "events": check_events, "stream": check_stream, "stream_again": check_stream}


def run_load(s, check, steps, step_timeout):
    """Runs the page's steps one at a time, memory sampled around each; prints the figures and
    keeps them in figures.json in the scenario's folder."""
    s.launch()
    ui_pid = s.wait_program_pid()
    ready = s.wait_report("load-ready")
    check(ready == {"parked": 0}, f"the page could not start: {ready}")
    memory = MemorySampler(s, ui_pid)
    figures = {"steps": []}
    try:
        start_ui, start_web = memory.sample()
        figures["load"] = {"ui_kib": start_ui, "web_kib": start_web}
        for name in steps:
            before = memory.sample()
            memory.reset_peak()
            s.signal_page("go_" + name)
            seen = s.wait_report(name, timeout=step_timeout)
            check("error" not in seen, f"step {name} failed in the page: {seen}")
            peak = memory.peak()
            after = memory.sample()
            # The figures first: a step that fails its checks still shows what it cost.
            print(f"{name}: memory (MiB) UI {mib(before[0])} before, {mib(peak[0])} peak, {mib(after[0])} after; "
                  f"web process {mib(before[1])} before, {mib(peak[1])} peak, {mib(after[1])} after")
            figures["steps"].append({"step": name, "page": seen,
                                     "before_kib": before, "peak_kib": peak, "after_kib": after})
            summary = CHECKS[name](seen, check)
            figures["steps"][-1]["summary"] = summary
            print(f"{name}: {summary}")
        end_ui, end_web = memory.sample()
        hwm_ui, hwm_web = memory.high_water()
        figures["end"] = {"ui_kib": end_ui, "web_kib": end_web, "ui_hwm_kib": hwm_ui, "web_hwm_kib": hwm_web}
        print(f"memory (MiB): UI {mib(start_ui)} at load, {mib(end_ui)} at the end, high-water {mib(hwm_ui)}; "
              f"web process {mib(start_web)} at load, {mib(end_web)} at the end, high-water {mib(hwm_web)}")
    finally:
        memory.stop()
        with open(os.path.join(s.work, "figures.json"), "w") as f:
            json.dump(figures, f, indent=1)
    broken = [line for line in s.program_output().splitlines() if line.startswith("invariant broken")]
    check(not broken, f"the program broke its own rules: {broken[:5]}")
    check(s.alive(), "the program ended")


def load_smoke(s, check):
    """A few seconds of each load step: calls, events, two streams."""
    run_load(s, check, ["invokes", "events", "stream", "stream_again"], step_timeout=60)


def load_invokes(s, check):
    """10 000 calls at once from one page, each answered exactly once with its own answer."""
    run_load(s, check, ["invokes"], step_timeout=300)


def load_events(s, check):
    """1 000 events a second for 30 seconds to two listeners, each seeing all of them in order."""
    run_load(s, check, ["events"], step_timeout=300)


def load_stream(s, check):
    """100 MiB on a channel in parked chunks, twice; the parked table is empty after each."""
    run_load(s, check, ["stream", "stream_again"], step_timeout=300)


ALL = [load_smoke, load_invokes, load_events, load_stream]
