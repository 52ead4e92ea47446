#!/usr/bin/env python3
"""Runs one end-to-end scenario: the fixture studio, a private X server and session bus, and the
test build of the program; the scenario's page reports what it saw and the scenario asserts on it.

Usage: run_scenario.py --program PATH --work DIR --ports STUDIO REMOTE [--deadline SECONDS]
                       [--drag-source PROGRAM] SCENARIO

Every wait is bounded by what is left of the deadline, and a watchdog ends whatever still runs
past it, so that a scenario that runs late still ends here, with its screenshot and logs.
"""
import argparse
import contextlib
import json
import math
import os
import select
import shutil
import signal
import socket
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


class Deadline:
    """The time a scenario has left (none given: no limit)."""

    def __init__(self, seconds=None):
        self.seconds = seconds
        self.end = None if seconds is None else time.monotonic() + seconds

    def left(self):
        return math.inf if self.end is None else max(0.0, self.end - time.monotonic())

    def bound(self, timeout=None):
        """A step's own timeout (None: no limit of its own) cut to what is left."""
        return min(self.left(), math.inf if timeout is None else timeout)


def finite(seconds):
    """A timeout as subprocess takes it."""
    return None if seconds == math.inf else seconds


def build_ports(build):
    """The fixture ports a build folder chose when it was configured: (studio, remote)."""
    values = {}
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            name, _, value = line.rstrip("\n").partition("=")
            values[name.partition(":")[0]] = value
    return int(values["CORVANTA_E2E_STUDIO_PORT"]), int(values["CORVANTA_E2E_REMOTE_PORT"])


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


class Session:
    def __init__(self, work, scenario, ports, program=None, deadline=None, drag_source=None):
        self.work = os.path.abspath(work)
        self.scenario = scenario
        self.studio_port, self.remote_port = ports
        self.program_path = program
        self.deadline = Deadline(deadline)
        self.drag_source = drag_source
        self.reports_path = os.path.join(self.work, "reports.jsonl")
        self.children = []  # (name, Popen) started here, killed at the end
        self.program = None
        self.program_runs = 0

    @property
    def page(self):
        """The page served at "/": the scenario's own, unless it shares another's."""
        return getattr(scenarios.ALL.get(self.scenario), "page", self.scenario)

    @property
    def studio_origin(self):
        return f"https://localhost:{self.studio_port}"

    @property
    def remote_origin(self):
        return f"http://127.0.0.1:{self.remote_port}"

    # --- waiting --------------------------------------------------------------------------
    def wait_for(self, predicate, what, timeout=None):
        """Polls until the predicate returns something true and returns that; the step's own
        timeout, if it has one, is cut to what is left of the deadline."""
        limit = self.deadline.bound(timeout)
        end = time.monotonic() + limit
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() >= end:
                if limit < (math.inf if timeout is None else timeout):
                    raise Failure(f"the scenario's deadline ({self.deadline.seconds}s) passed waiting for {what}")
                raise Failure(f"timed out after {timeout}s waiting for {what}")
            time.sleep(0.1)

    def quiet_period(self, seconds, what):
        """Waits out a period in which something must not happen (a negative check); the whole
        period has to fit before the deadline, or the check would mean nothing."""
        if seconds > self.deadline.left():
            raise Failure(f"no time left before the deadline to watch for {what}")
        time.sleep(seconds)

    def run(self, argv, check=True):
        """Runs a short command against the display; its output is returned (text)."""
        try:
            result = subprocess.run(argv, env=self.env, capture_output=True, text=True,
                                    timeout=finite(self.deadline.bound()))
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(argv)} did not end before the scenario's deadline")
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed ({result.returncode}): {result.stderr.strip()}")
        return result.stdout

    # --- set-up ---------------------------------------------------------------------------
    def prepare(self):
        shutil.rmtree(self.work, ignore_errors=True)
        home = os.path.join(self.work, "home")
        for sub in ("", ".local/share", ".cache", ".config", "run"):
            os.makedirs(os.path.join(home, sub), exist_ok=True)
        os.chmod(os.path.join(home, "run"), 0o700)
        open(self.reports_path, "w").close()
        # Facts about the program for the pages, served by the fixture under /data/.
        self.data_dir = os.path.join(self.work, "data")
        os.makedirs(self.data_dir, exist_ok=True)
        granted = os.path.join(os.path.dirname(os.path.abspath(self.program_path or ".")), "granted_commands.json")
        if os.path.isfile(granted):
            shutil.copy(granted, self.data_dir)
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
        """A private X server on a display number it picks itself: it writes the number on the
        descriptor it is given once it accepts clients."""
        announce, announced = os.pipe()
        try:
            proc = self.start("xvfb", ["Xvfb", "-displayfd", str(announced), "-screen", "0", "1280x800x24",
                                       "-nolisten", "tcp"], pass_fds=(announced,))
        finally:
            os.close(announced)
        text = b""

        def number():
            nonlocal text
            if select.select([announce], [], [], 0)[0]:
                chunk = os.read(announce, 64)
                if not chunk:
                    raise Failure("the X server ended: " + open(os.path.join(self.work, "xvfb.log")).read()[-2000:])
                text += chunk
            return text.endswith(b"\n") and proc.poll() is None
        try:
            self.wait_for(number, "the X server", timeout=30)
        finally:
            os.close(announce)
        self.display = ":" + text.decode().strip()
        self.env["DISPLAY"] = self.display

    def start_fixture(self):
        proc = self.start("fixture", [sys.executable, os.path.join(HERE, "fixture_server.py"),
                                      "--page", self.page, "--reports", self.reports_path,
                                      "--cert", self.cert, "--key", self.key,
                                      "--https-port", str(self.studio_port), "--http-port", str(self.remote_port),
                                      "--data", self.data_dir])
        log = os.path.join(self.work, "fixture.log")

        def ready():
            if proc.poll() is not None:
                raise Failure("fixture server ended: " + open(log).read()[-2000:])
            return "ready" in open(log).read()
        self.wait_for(ready, "the fixture server", timeout=30)

    def stop_fixture(self):
        """Ends the fixture studio: nothing listens on its ports any more."""
        for name, proc in self.children:
            if name == "fixture" and proc.poll() is None:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait(finite(self.deadline.bound(10)))

    def count_connections(self, port, seconds, what):
        """Listens on the port for the given time (a negative check, like quiet_period) and
        returns how many connections came."""
        if seconds > self.deadline.left():
            raise Failure(f"no time left before the deadline to watch for {what}")
        count = 0
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as server:
            server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            server.bind(("127.0.0.1", port))
            server.listen(16)
            end = time.monotonic() + seconds
            while (left := end - time.monotonic()) > 0:
                server.settimeout(left)
                try:
                    conn, _ = server.accept()
                except socket.timeout:
                    break
                conn.close()
                count += 1
        return count

    def start_window_manager(self):
        """Openbox on the session's display, for scenarios that need a window manager (maximising,
        frames); the others run on the bare X server, where nothing answers such requests. Ready
        once it has named its supporting window on the root window, which it does after taking
        over the management of new windows."""
        proc = self.start("openbox", ["openbox", "--sm-disable"], env=self.env)
        log = os.path.join(self.work, "openbox.log")

        def ready():
            if proc.poll() is not None:
                raise Failure("the window manager ended: " + open(log, errors="replace").read()[-2000:])
            said = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
            return "window id #" in said
        self.wait_for(ready, "the window manager", timeout=30)

    def set_up(self):
        """A fresh work folder, the X server and the fixture studio."""
        self.prepare()
        self.start_display()
        self.start_fixture()

    # --- the program ----------------------------------------------------------------------
    def launch(self):
        """Starts the program with the fixture certificate trusted in a private mount namespace.
        The test build copies every page's console messages to its output."""
        self.program_runs += 1
        env = dict(self.env)
        trust = 'mount --bind "$0" ' + SYSTEM_BUNDLE + ' && exec "$@"'
        argv = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c", trust, self.bundle,
                "dbus-run-session", "--", self.program_path]
        self.program = self.start(f"program-{self.program_runs}", argv, env=env)
        return self.program

    def program_output(self):
        """What the current run of the program (and its WebKit processes) wrote so far."""
        with open(os.path.join(self.work, f"program-{self.program_runs}.log"), errors="replace") as f:
            return f.read()

    def wait_exit(self, timeout=None):
        limit = self.deadline.bound(timeout)
        try:
            return self.program.wait(finite(limit))
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {limit:.0f}s")

    def alive(self):
        return self.program is not None and self.program.poll() is None

    def window_id(self, title="Corvanta", timeout=None, visible=False):
        search = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", f"^{title}$"]

        def find():
            ids = self.without_client_leader(self.run(search, check=False).split())
            return ids[0] if ids else None
        return int(self.wait_for(find, f"a {'visible ' if visible else ''}window named {title!r}", timeout))

    def window_name(self, wid):
        return self.run(["xdotool", "getwindowname", str(wid)], check=False).rstrip("\n")

    def windows_named(self, pattern):
        return self.without_client_leader(self.run(["xdotool", "search", "--name", pattern], check=False).split())

    def without_client_leader(self, ids):
        """GTK's client leader, a window never shown that is its own WM_CLIENT_LEADER, carries the
        application's name, which is also the main window's title: it is no window of the program's."""
        def leads_itself(wid):
            said = self.run(["xprop", "-id", str(wid), "WM_CLIENT_LEADER"], check=False)
            leader = said.rsplit("#", 1)[-1].strip() if "window id #" in said else ""
            return leader.startswith("0x") and int(leader, 16) == int(wid)
        return [wid for wid in ids if not leads_itself(wid)]

    def request_close(self, wid):
        request_close(self.display, wid)

    def focus(self, wid):
        """Gives the window the input focus and returns once the X server says it has it."""
        self.run(["xdotool", "windowfocus", "--sync", str(wid)])

    def press(self, wid, keys):
        self.focus(wid)
        self.run(["xdotool", "key", keys])

    def click(self, wid, x, y):
        self.run(["xdotool", "mousemove", "--window", str(wid), str(x), str(y), "click", "1"])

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
        target = os.path.realpath(self.program_path)
        for pid, _ in self.descendants():
            try:
                if os.path.realpath(f"/proc/{pid}/exe") == target:
                    return pid
            except OSError:
                continue
        raise Failure("the program's process was not found")

    def wait_program_pid(self, timeout=None):
        """The program's own process, once the wrappers it is started through have started it."""
        def found():
            try:
                return self.program_pid()
            except Failure:
                if not self.alive():
                    raise
                return None
        return self.wait_for(found, "the program's process", timeout)

    def signal_program(self, signum):
        os.kill(self.program_pid(), signum)

    def signal_page(self, name):
        """Raises a signal the page polls for at the fixture's "/signal?name=NAME"."""
        folder = os.path.join(self.work, "signals")
        os.makedirs(folder, exist_ok=True)
        open(os.path.join(folder, name), "w").close()

    # --- reports from the page ------------------------------------------------------------
    def reports(self, kind=None):
        with open(self.reports_path) as f:
            items = [json.loads(line) for line in f if line.strip()]
        return [r for r in items if kind is None or r.get("kind") == kind]

    def wait_report(self, kind, count=1, timeout=None):
        return self.wait_full_report(kind, count, timeout)["data"]

    def wait_full_report(self, kind, count=1, timeout=None):
        """The count-th report of this kind with what the fixture added to it (origin, headers)."""
        def enough():
            if self.program is not None and self.program.poll() is not None:
                raise Failure(f"the program ended (status {self.program.returncode}) before report {kind!r}")
            found = self.reports(kind)
            return found if len(found) >= count else None
        return self.wait_for(enough, f"{count} report(s) {kind!r} from the page", timeout)[count - 1]

    def wait_for_report(self, kind, predicate, timeout=None):
        """The data of the first report of this kind that satisfies the predicate."""
        def match():
            if not self.alive():
                raise Failure(f"the program ended before a matching report {kind!r}")
            for report in self.reports(kind):
                if predicate(report["data"]):
                    return [report["data"]]
            return None
        try:
            return self.wait_for(match, f"a matching report {kind!r}", timeout)[0]
        except Failure as failure:
            raise Failure(f"{failure}; reports seen: {[r['data'] for r in self.reports(kind)]}")

    def xdotool(self, *args):
        self.run(["xdotool", *args])

    def drag_file(self, path, wid, x, y):
        """Drags the file at `path` with the pointer from a small source window onto window `wid`,
        dropping it at (x, y) in the window, and returns what the source window said about it."""
        if not self.drag_source:
            raise Failure("this scenario needs --drag-source")
        log = os.path.join(self.work, "drag-source.log")
        said = lambda line: line in open(log).read()  # noqa: E731
        self.start("drag-source", [os.path.abspath(self.drag_source), path, "1050", "80"], env=self.env)
        source = self.window_id("drag-source", visible=True)
        self.wait_for(lambda: said("ready"), "the drag source")
        sx, sy, sw, sh = self.window_geometry(source)
        tx, ty, _, _ = self.window_geometry(wid)
        start, end = (sx + sw // 2, sy + sh // 2), (tx + x, ty + y)
        self.xdotool("mousemove", "--sync", str(start[0]), str(start[1]))
        self.xdotool("mousedown", "1")
        # Small steps: the drag starts past GTK's threshold and the target hears of each move.
        for i in range(1, 31):
            px = start[0] + (end[0] - start[0]) * i // 30
            py = start[1] + (end[1] - start[1]) * i // 30
            self.xdotool("mousemove", str(px), str(py))
        self.wait_for(lambda: said("drag-begin"), "the start of the drag")
        # Each nudge is a new position for the target; the drop waits until the target took one.
        nudges = iter(range(1, 1000))

        def accepted():
            if said("drag-action copy"):
                return True
            self.xdotool("mousemove", str(end[0] + next(nudges) % 4), str(end[1]))
            return False
        self.wait_for(accepted, "the window to accept the drag")
        self.xdotool("mouseup", "1")
        self.wait_for(lambda: said("drag-end"), "the end of the drag")
        return open(log).read()

    def window_geometry(self, wid):
        """(x, y, width, height) of a window as the X server has it, x and y on the screen. (Not
        xdotool's: it counts the offset of a window in a window manager's frame twice.)"""
        said = self.run(["xwininfo", "-id", str(wid)])
        values = dict(line.strip().split(":", 1) for line in said.splitlines() if line.count(":") == 1)
        names = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        return tuple(int(values[k]) for k in names)

    def frame_extents(self, wid):
        """(left, right, top, bottom) of the frame the window manager put around a window."""
        said = self.window_property(wid, "_NET_FRAME_EXTENTS")
        if "=" not in said:
            raise Failure(f"the window has no frame extents: {said!r}")
        left, right, top, bottom = (int(v) for v in said.split("=", 1)[1].split(","))
        return left, right, top, bottom

    def window_property(self, wid, name):
        """A property of a window as xprop prints it ("name:  not found." when unset)."""
        return self.run(["xprop", "-id", str(wid), name], check=False).strip()

    # --- tear-down ------------------------------------------------------------------------
    def screenshot(self):
        path = os.path.join(self.work, "failure.png")
        if getattr(self, "display", None):
            try:
                subprocess.run(["import", "-display", self.display, "-window", "root", path],
                               capture_output=True, timeout=8)
                print("screenshot:", path)
            except subprocess.TimeoutExpired:
                print("no screenshot: import did not end within 8s")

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
        end = time.monotonic() + 10
        for name, proc in reversed(self.children):
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            try:
                proc.wait(max(0.1, end - time.monotonic()))
            except subprocess.TimeoutExpired:
                print(f"{name} (pid {proc.pid}) did not end")


@contextlib.contextmanager
def fixture_session(work, scenario, ports, program=None, timeout=None):
    """A session with its X server and fixture studio up, for callers that start the program (or
    a stand-in for it) themselves; whatever it started ends on leaving."""
    session = Session(work, scenario, ports, program=program, deadline=timeout)
    try:
        session.set_up()
        yield session
    finally:
        session.stop_all()


def check(condition, message):
    if not condition:
        raise Failure(message)


class Overdue(BaseException):
    """Raised by the watchdog: like an interrupt, no handler for ordinary errors swallows it."""


def watchdog(seconds):
    """Raises Overdue in whatever runs a little after the deadline (a step that no wait bounds, its
    traceback shows where); the bounded waits report first, with what they waited for."""
    def overdue(signum, frame):
        raise Overdue(f"the scenario's deadline ({seconds}s) passed")
    signal.signal(signal.SIGALRM, overdue)
    signal.setitimer(signal.ITIMER_REAL, seconds + 2)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--ports", nargs=2, type=int, required=True, metavar=("STUDIO", "REMOTE"),
                        help="the fixture's https port (the studio address built into the program) and http port")
    parser.add_argument("--deadline", type=float, help="seconds the scenario may take, set-up included")
    parser.add_argument("--drag-source", help="the window that offers a file for dragging")
    parser.add_argument("scenario", choices=sorted(scenarios.ALL))
    args = parser.parse_args()
    if args.deadline:
        watchdog(args.deadline)
    session = Session(args.work, args.scenario, args.ports, program=args.program, deadline=args.deadline,
                      drag_source=args.drag_source)
    ok = False
    try:
        try:
            session.set_up()
            scenarios.ALL[args.scenario](session, check)
            ok = True
        finally:
            signal.setitimer(signal.ITIMER_REAL, 0)
    except (Exception, Overdue) as error:  # noqa: BLE001 - every failure is reported the same way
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
