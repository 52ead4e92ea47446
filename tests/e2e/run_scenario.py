#!/usr/bin/env python3
"""Runs one end-to-end scenario: the fixture studio, a private X server and session bus, and the
test build of the program; the scenario's page reports what it saw and the scenario asserts on it.

Usage: run_scenario.py --program PATH --work DIR [--drag-source PROGRAM] SCENARIO
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenarios  # noqa: E402
from x11_close import request_close  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"


class Failure(Exception):
    pass


def make_certificate(tls_dir):
    """A throwaway self-signed certificate for localhost, and a CA bundle that trusts it."""
    os.makedirs(tls_dir, exist_ok=True)
    cert, key = os.path.join(tls_dir, "cert.pem"), os.path.join(tls_dir, "key.pem")
    bundle = os.path.join(tls_dir, "bundle.crt")
    fresh = os.path.exists(bundle) and time.time() - os.path.getmtime(cert) < 86400
    if not fresh:
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3",
             "-keyout", key, "-out", cert, "-subj", "/CN=localhost",
             "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
             "-addext", "basicConstraints=critical,CA:FALSE"],
            check=True, capture_output=True)
        with open(bundle, "w") as out:
            with open(SYSTEM_BUNDLE) as system:
                out.write(system.read())
            with open(cert) as own:
                out.write("\n" + own.read())
    return cert, key, bundle


def lock_is_stale(lock):
    """A display lock whose server is gone (a run that was killed) frees its number."""
    try:
        with open(lock) as f:
            pid = int(f.read().strip())
        os.kill(pid, 0)
        return False
    except ProcessLookupError:
        return True
    except (OSError, ValueError):
        return False


def free_display():
    for n in range(90, 200):
        lock, socket = f"/tmp/.X{n}-lock", f"/tmp/.X11-unix/X{n}"
        if os.path.exists(lock) and lock_is_stale(lock):
            for path in (lock, socket):
                try:
                    os.remove(path)
                except OSError:
                    pass
        if not os.path.exists(lock) and not os.path.exists(socket):
            return n
    raise Failure("no free X display number")


def wait_for(predicate, timeout, what):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise Failure(f"timed out after {timeout}s waiting for {what}")


class Session:
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(args.work)
        self.scenario = args.scenario
        self.reports_path = os.path.join(self.work, "reports.jsonl")
        self.children = []  # (name, Popen) started here, killed at the end
        self.program = None
        self.program_runs = 0

    # --- set-up ---------------------------------------------------------------------------
    def prepare(self):
        shutil.rmtree(self.work, ignore_errors=True)
        home = os.path.join(self.work, "home")
        for sub in ("", ".local/share", ".cache", ".config", "run"):
            os.makedirs(os.path.join(home, sub), exist_ok=True)
        os.chmod(os.path.join(home, "run"), 0o700)
        open(self.reports_path, "w").close()
        self.cert, self.key, self.bundle = make_certificate(os.path.join(self.work, "..", "tls"))
        self.env = dict(os.environ)
        self.env.update({
            "HOME": home,
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_RUNTIME_DIR": os.path.join(home, "run"),
            "GDK_BACKEND": "x11",
            "NO_AT_BRIDGE": "1",
        })
        # WebKit's rendering workarounds for a virtual X server: tests only, never over the user's.
        self.env.setdefault("WEBKIT_DISABLE_COMPOSITING_MODE", "1")
        self.env.setdefault("WEBKIT_DISABLE_DMABUF_RENDERER", "1")

    def start(self, name, argv, **kwargs):
        log = open(os.path.join(self.work, name + ".log"), "ab")
        proc = subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                start_new_session=True, **kwargs)
        self.children.append((name, proc))
        return proc

    def start_display(self):
        n = free_display()
        self.display = f":{n}"
        self.start("xvfb", ["Xvfb", self.display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"])
        wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{n}"), 15, "the X server")
        self.env["DISPLAY"] = self.display

    def start_fixture(self):
        proc = self.start("fixture", [sys.executable, os.path.join(HERE, "fixture_server.py"),
                                      "--scenario", self.scenario, "--reports", self.reports_path,
                                      "--cert", self.cert, "--key", self.key])
        log = os.path.join(self.work, "fixture.log")

        def ready():
            if proc.poll() is not None:
                raise Failure("fixture server ended: " + open(log).read()[-2000:])
            return "ready" in open(log).read()
        wait_for(ready, 15, "the fixture server")

    # --- the program ----------------------------------------------------------------------
    def launch(self, page_console=False):
        """Starts the program with the fixture certificate trusted in a private mount namespace.
        The test build always copies page console messages to its output; page_console only
        documents that a scenario reads them."""
        self.program_runs += 1
        env = dict(self.env)
        trust = 'mount --bind "$0" ' + SYSTEM_BUNDLE + ' && exec "$@"'
        argv = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c", trust, self.bundle,
                "dbus-run-session", "--", self.args.program]
        self.program = self.start(f"program-{self.program_runs}", argv, env=env)
        return self.program

    def program_output(self):
        """What the current run of the program (and its WebKit processes) wrote so far."""
        with open(os.path.join(self.work, f"program-{self.program_runs}.log"), errors="replace") as f:
            return f.read()

    def wait_exit(self, timeout=20):
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout}s")

    def alive(self):
        return self.program is not None and self.program.poll() is None

    def window_id(self, title="Corvanta", timeout=30):
        def find():
            r = subprocess.run(["xdotool", "search", "--name", f"^{title}$"], env=self.env,
                               capture_output=True, text=True)
            ids = r.stdout.split()
            return ids[0] if ids else None
        return int(wait_for(find, timeout, f"a window named {title!r}"))

    def window_name(self, wid):
        r = subprocess.run(["xdotool", "getwindowname", str(wid)], env=self.env, capture_output=True, text=True)
        return r.stdout.rstrip("\n")

    def windows_named(self, pattern):
        r = subprocess.run(["xdotool", "search", "--name", pattern], env=self.env, capture_output=True, text=True)
        return r.stdout.split()

    def request_close(self, wid):
        request_close(self.display, wid)

    def press(self, wid, keys):
        subprocess.run(["xdotool", "windowfocus", str(wid)], env=self.env, check=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", keys], env=self.env, check=True)

    def click(self, wid, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", str(wid), str(x), str(y), "click", "1"],
                       env=self.env, check=True)

    def descendants(self):
        """(pid, name) of every process below the launched chain (unshare, dbus-run-session)."""
        children = {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    stat = f.read()
            except OSError:
                continue
            name = stat[stat.index("(") + 1:stat.rindex(")")]
            ppid = int(stat[stat.rindex(")") + 2:].split()[1])
            children.setdefault(ppid, []).append((int(entry), name))
        found, stack = [], [self.program.pid]
        while stack:
            for pid, name in children.get(stack.pop(), []):
                stack.append(pid)
                found.append((pid, name))
        return found

    def web_processes(self):
        """Pids of WebKit's web content processes started below the current program."""
        return [pid for pid, name in self.descendants() if name.startswith("WebKitWebProces")]

    def program_pid(self):
        """The program's own process, not the wrappers it was started through."""
        target = os.path.realpath(self.args.program)
        for pid, _ in self.descendants():
            try:
                if os.path.realpath(f"/proc/{pid}/exe") == target:
                    return pid
            except OSError:
                continue
        raise Failure("the program's process was not found")

    def signal_program(self, signum):
        os.kill(self.program_pid(), signum)

    # --- reports from the page ------------------------------------------------------------
    def reports(self, kind=None):
        with open(self.reports_path) as f:
            items = [json.loads(line) for line in f if line.strip()]
        return [r for r in items if kind is None or r.get("kind") == kind]

    def wait_report(self, kind, count=1, timeout=30):
        def enough():
            if self.program is not None and self.program.poll() is not None:
                raise Failure(f"the program ended (status {self.program.returncode}) before report {kind!r}")
            found = self.reports(kind)
            return found if len(found) >= count else None
        return wait_for(enough, timeout, f"{count} report(s) {kind!r} from the page")[count - 1]["data"]

    def wait_for_report(self, kind, predicate, timeout=30):
        """The data of the first report of this kind that satisfies the predicate."""
        def match():
            if not self.alive():
                raise Failure(f"the program ended before a matching report {kind!r}")
            for report in self.reports(kind):
                if predicate(report["data"]):
                    return [report["data"]]
            return None
        try:
            return wait_for(match, timeout, f"a matching report {kind!r}")[0]
        except Failure as failure:
            raise Failure(f"{failure}; reports seen: {[r['data'] for r in self.reports(kind)]}")

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def drag_file(self, path, wid, x, y):
        """Drags the file at `path` with the pointer from a small source window onto window `wid`,
        dropping it at (x, y) in the window, and returns what the source window said about it."""
        if not self.args.drag_source:
            raise Failure("this scenario needs --drag-source")
        log = os.path.join(self.work, "drag-source.log")
        self.start("drag-source", [os.path.abspath(self.args.drag_source), path, "1050", "80"], env=self.env)
        source = self.window_id("drag-source", timeout=15)
        wait_for(lambda: "ready" in open(log).read(), 15, "the drag source")
        time.sleep(0.5)
        sx, sy, sw, sh = self.window_geometry(source)
        tx, ty, _, _ = self.window_geometry(wid)
        start, end = (sx + sw // 2, sy + sh // 2), (tx + x, ty + y)
        self.xdotool("mousemove", str(start[0]), str(start[1]))
        time.sleep(0.3)
        self.xdotool("mousedown", "1")
        # Small steps: the drag starts past GTK's threshold and the target hears of each move.
        for i in range(1, 31):
            px = start[0] + (end[0] - start[0]) * i // 30
            py = start[1] + (end[1] - start[1]) * i // 30
            self.xdotool("mousemove", str(px), str(py))
            time.sleep(0.05)
        for dx in (1, 2, 3):
            self.xdotool("mousemove", str(end[0] + dx), str(end[1]))
            time.sleep(0.3)
        time.sleep(1)
        self.xdotool("mouseup", "1")
        wait_for(lambda: "drag-end" in open(log).read(), 15, "the end of the drag")
        return open(log).read()

    def window_geometry(self, wid):
        """(x, y, width, height) of a window as the X server has it."""
        r = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(wid)], env=self.env,
                           capture_output=True, text=True, check=True)
        values = dict(line.split("=", 1) for line in r.stdout.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def window_property(self, wid, name):
        """A property of a window as xprop prints it ("name:  not found." when unset)."""
        r = subprocess.run(["xprop", "-id", str(wid), name], env=self.env, capture_output=True, text=True)
        return r.stdout.strip()

    # --- tear-down ------------------------------------------------------------------------
    def screenshot(self):
        path = os.path.join(self.work, "failure.png")
        if getattr(self, "display", None):
            subprocess.run(["import", "-display", self.display, "-window", "root", path],
                           capture_output=True, timeout=20)
            print("screenshot:", path)

    def dump_logs(self):
        for name, _ in self.children:
            path = os.path.join(self.work, name + ".log")
            if os.path.exists(path):
                text = open(path, errors="replace").read()
                print(f"----- {name} output (last 4000 characters) -----\n{text[-4000:]}")
        print("----- reports -----")
        print(open(self.reports_path).read())

    def stop_all(self):
        # Each child leads a session of its own; the group may outlive its leader (the session
        # bus of a program that has ended), so the whole group goes either way.
        for name, proc in reversed(self.children):
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                print(f"{name} (pid {proc.pid}) did not end")


def check(condition, message):
    if not condition:
        raise Failure(message)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--drag-source", help="the window that offers a file for dragging")
    parser.add_argument("scenario", choices=sorted(scenarios.ALL))
    args = parser.parse_args()
    session = Session(args)
    ok = False
    try:
        session.prepare()
        session.start_display()
        session.start_fixture()
        scenarios.ALL[args.scenario](session, check)
        ok = True
    except Exception as error:  # noqa: BLE001 - every failure is reported the same way
        print(f"FAILED {args.scenario}: {error}")
        if not isinstance(error, Failure):
            traceback.print_exc()
        session.screenshot()
        session.dump_logs()
    finally:
        session.stop_all()
    print(("PASSED " if ok else "FAILED ") + args.scenario)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
