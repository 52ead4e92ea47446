"""The end-to-end scenarios. Each one names a page in pages/ (served at "/") and drives the
program from outside: X11 requests, keys, signals; it asserts on what the page reported."""
import contextlib
import glob
import json
import os
import re
import signal
import sqlite3
import time

import load_scenarios
from fixture_server import known_bytes

USER_AGENT = ("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/120.0.0.0 Safari/537.36")


def window_title_and_size(s, check):
    s.launch()
    seen = s.wait_report("loaded")
    wid = s.window_id()
    check(s.window_name(wid) == "Corvanta", f"window name {s.window_name(wid)!r}")
    check(seen["title"] == "A page title that is not the window's", "the page did not load its own title")
    check((seen["innerWidth"], seen["innerHeight"]) == (800, 600),
          f"inner size {seen['innerWidth']}x{seen['innerHeight']}, expected 800x600")


def query_kept(s, check):
    s.launch()
    seen = s.wait_report("loaded")
    check(seen["search"] == "?v=3", f"query {seen['search']!r}")
    check(seen["pathname"] == "/", f"path {seen['pathname']!r}")
    check(seen["origin"] == s.studio_origin, f"origin {seen['origin']!r}, expected {s.studio_origin!r}")


def user_agent(s, check):
    s.launch()
    seen = s.wait_report("loaded")
    check(seen["userAgent"] == USER_AGENT, f"navigator.userAgent {seen['userAgent']!r}")
    sent = [r["user_agent"] for r in s.reports("loaded")]
    check(sent == [USER_AGENT], f"User-Agent header sent {sent!r}")


def nuvet_asset_missing(s, check):
    s.launch()
    seen = s.wait_report("fetched")
    check("error" not in seen, f"fetch failed: {seen.get('error')}")
    check(seen["status"] == 500, f"status {seen['status']}")
    check(seen["body"] == "asset not found: app.js", f"body {seen['body']!r}")
    check(seen["contentType"].startswith("text/plain"), f"content type {seen['contentType']!r}")


def window_open_refused(s, check):
    s.launch()
    s.wait_report("loaded")
    s.click(s.window_id(), 400, 300)
    seen = s.wait_report("opened")
    check(seen["named"] is True and seen["blank"] is True, f"window.open results {seen}")
    s.quiet_period(2, "a second window or a new page")
    check(len(s.windows_named("^Corvanta$")) == 1, "a second window appeared")
    check(len(s.reports("loaded")) == 1, "a new page was loaded")
    check(s.alive(), "the program ended")


def content_process_reload(s, check):
    s.launch()
    s.wait_report("loaded")
    victims = s.web_processes()
    check(victims, "no WebKit web content process found")
    for pid in victims:
        os.kill(pid, signal.SIGKILL)
    second = s.wait_report("loaded", count=2)
    check(second["loads"] == 2, f"load counter {second['loads']}")


# The reload after a content-process end waits 1 s, 2 s, 4 s ... when the page went down soon after
# its previous reload, and comes at once for a page that stayed up for the steady time (5 s).
STEADY_AFTER = 5


def kill_web_processes(s, check):
    victims = s.web_processes()
    check(victims, "no WebKit web content process found")
    for pid in victims:
        os.kill(pid, signal.SIGKILL)


# What the program's output may hold besides the page console of the test build: the session
# bus, the accessibility bus and the menu description of the test build. Anything else (GLib
# criticals, WebKit warnings, our own errors) is a fault.
NOISE = re.compile(r"^(dbus-daemon\[\d+\]: |corvanta-menu-probe |SpiRegistry daemon is running)")


def unexpected_output(output):
    return [line for line in output.splitlines()
            if line.strip() and not NOISE.match(line) and "CONSOLE " not in line]


def crash_reload_backoff(s, check):
    """The content process is killed each time the page reports it loaded, while a burst of its
    calls is in flight: the page comes back every time, later and later, and a page that then stays
    up is back at once after the next kill. Its calls all answer once it is left alone."""
    kills = 5
    s.launch()
    intervals = []
    for round_ in range(1, kills + 1):
        s.wait_report("loaded", count=round_)
        killed_at = time.monotonic()
        kill_web_processes(s, check)
        back = s.wait_report("loaded", count=round_ + 1)
        intervals.append(time.monotonic() - killed_at)
        check(back["loads"] == round_ + 1, f"load counter {back['loads']} after kill {round_}")
    print("reload after kill, seconds:", ", ".join(f"{t:.2f}" for t in intervals))
    # Lower bounds only: kill n >= 2 came within the steady time of the previous reload.
    for n, seconds in enumerate(intervals[1:], start=2):
        wait = 2 ** (n - 2)
        check(seconds >= wait * 0.9, f"kill {n} was followed by a reload after {seconds:.2f}s, expected >= {wait}s")
    burst = s.wait_for_report("burst", lambda b: b["loads"] == kills + 1)
    check(burst["answered"] == 200 and burst["failedCount"] == 0, f"the page left alone: {burst}")
    # Up for longer than the steady time: the next kill reloads at once, and so well before the
    # 16 s the next repeat would wait.
    s.quiet_period(STEADY_AFTER + 1, "the program ending")
    killed_at = time.monotonic()
    kill_web_processes(s, check)
    back = s.wait_report("loaded", count=kills + 2, timeout=12)
    print(f"reload after a kill of a steady page: {time.monotonic() - killed_at:.2f}s")
    check(back["loads"] == kills + 2, f"load counter {back['loads']}")
    check(s.alive(), "the program ended")
    extra = unexpected_output(s.program_output())
    check(not extra, f"unexpected output: {extra[:10]}")
    s.request_close(s.window_id())
    check(s.wait_exit() == 0, "the program did not end with status 0")


def host_unreachable(s, check):
    """Nothing listens at the studio's address when the program starts: the window stays, shows
    no error page, tries no second time, and still closes cleanly on a close request."""
    s.stop_fixture()
    s.launch()
    wid = s.window_id()
    s.wait_for(s.web_processes, "a web content process")
    s.quiet_period(3, "the program ending after the failed load")
    check(s.alive(), "the program ended after the failed load")
    # The listener takes each connection and drops it at once, so a program that tried again after
    # a failure would come back at once and again. On a loaded machine the first try itself may
    # still come while it listens: one connection is that, two are a retry.
    tries = s.count_connections(s.studio_port, 8, "a second try to reach the studio")
    print(f"connections to the studio's port while listening: {tries}")
    check(tries <= 1, f"the program tried the studio again ({tries} connections)")
    check(s.window_name(wid) == "Corvanta", f"window name {s.window_name(wid)!r}")
    page_lines = [line for line in s.program_output().splitlines() if "CONSOLE " in line]
    check(not page_lines, f"a page ran in the window: {page_lines[:5]}")
    extra = unexpected_output(s.program_output())
    check(not extra, f"unexpected output: {extra[:10]}")
    s.request_close(wid)
    check(s.wait_exit() == 0, "the program did not end with status 0")


def calls_racing_close(s, check):
    """A page keeps hundreds of calls in flight while the window is asked to close: the program
    ends with status 0 and writes nothing but its usual lines, run after run."""
    runs = 3
    for run in range(1, runs + 1):
        s.launch()
        firing = s.wait_report("firing", count=run)
        check(firing["sent"] - firing["answered"] > 0, f"no call was in flight: {firing}")
        s.request_close(s.window_id())
        status = s.wait_exit()
        check(status == 0, f"run {run}: exit status {status}")
        extra = unexpected_output(s.program_output())
        check(not extra, f"run {run}: unexpected output: {extra[:10]}")
        print(f"run {run}: {firing['sent']} calls sent, {firing['answered']} answered when the close came")


CALLBACK_WARNING = "Couldn't find callback id"


def answers_after_navigation(s, check):
    """Answers to calls of a document that went away reach the next document only as the unknown
    callback warning on its console: no error, no delivery to its own callbacks or listeners."""
    s.launch()
    second = s.wait_report("second")
    check(second["errors"] == [], f"the new page saw errors: {second['errors']}")
    check(second["delivered"] == 0, f"the new page's listener was called {second['delivered']} times")
    check(isinstance(second.get("name"), str), f"the new page's own call: {second}")
    lines = [line for line in s.program_output().splitlines() if "CONSOLE " in line]
    late = [line for line in lines if CALLBACK_WARNING in line]
    other = [line for line in lines if CALLBACK_WARNING not in line and FALLBACK_WARNING not in line
             and "CONSOLE SECURITY ERROR Refused to connect to ipc:" not in line]
    print(f"unknown callback warnings in the new page: {len(late)}")
    check(not other, f"other console lines: {other[:5]}")
    extra = unexpected_output(s.program_output())
    check(not extra, f"unexpected output: {extra[:10]}")


def close_request_exits(s, check):
    s.launch()
    s.wait_report("loaded")
    s.request_close(s.window_id())
    status = s.wait_exit()
    check(status == 0, f"exit status {status}")


def close_prevented_by_listener(s, check):
    s.launch()
    listening = s.wait_report("listening")
    check(listening.get("ok") is True, f"listen failed: {listening}")
    s.request_close(s.window_id())
    s.wait_report("close-requested")
    s.quiet_period(2, "the window closing")
    check(s.alive(), "the window closed although the page listens for close requests")
    check(len(s.windows_named("^Corvanta$")) == 1, "the window is gone")
    s.signal_program(signal.SIGTERM)
    status = s.wait_exit()
    check(status == 0, f"SIGTERM ended the program with status {status}")


def quit_shortcut_exits(s, check):
    s.launch()
    listening = s.wait_report("listening")
    check(listening.get("ok") is True, f"listen failed: {listening}")
    s.press(s.window_id(), "ctrl+q")
    status = s.wait_exit()
    check(status == 0, f"exit status {status}")
    check(not s.reports("close-requested"), "the page saw a close request")


def committed_local_storage(s, key):
    """The value the studio origin's local storage file holds for key, once WebKit committed it.
    WebKit commits local storage writes a moment after the page made them, and a quit in between
    loses them; nothing the page can see tells when, so the file is what shows it."""
    pattern = os.path.join(s.env["XDG_DATA_HOME"], "*", "localstorage", f"https_localhost_{s.studio_port}.localstorage")
    for path in glob.glob(pattern):
        try:
            with contextlib.closing(sqlite3.connect(f"file:{path}?mode=ro", uri=True)) as db:
                row = db.execute("SELECT value FROM ItemTable WHERE key = ?", (key,)).fetchone()
        except sqlite3.Error:
            continue  # not created or being written
        if row:
            return bytes(row[0]).decode("utf-16-le")
    return None


def storage_survives_restart(s, check):
    s.launch()
    first = s.wait_report("storage")
    check(first == {"cookie": None, "local": None, "indexed": None}, f"fresh profile already has data: {first}")
    # The page reports once its writes landed: the cookie came back to the fixture with this very
    # report, and the IndexedDB transaction sent after the local storage write completed.
    stored = s.wait_full_report("stored")
    check("error" not in (stored["data"] or {}), f"the page could not store: {stored['data']}")
    check("e2e=kept" in (stored["cookie"] or "").split("; "), f"the cookie did not come back: {stored['cookie']!r}")
    s.wait_for(lambda: committed_local_storage(s, "e2e") == "kept", "local storage committed to its file")
    s.press(s.window_id(), "ctrl+q")
    check(s.wait_exit() == 0, "the first run did not end with status 0")
    s.launch()
    second = s.wait_report("storage", count=2)
    check(second == {"cookie": "kept", "local": "kept", "indexed": "kept"}, f"after a restart: {second}")


# The ways the program ends that a user or the session can take right after the page stored
# something: the quit key, the window manager's close of the last window, a termination signal.
PROGRAM_ENDS = {
    "quit_key": lambda s: s.press(s.window_id(), "ctrl+q"),
    "window_close": lambda s: s.request_close(s.window_id()),
    "sigterm": lambda s: s.signal_program(signal.SIGTERM),
}


def stored_at_end(end, runs):
    """A scenario: each start of the program reads what the previous run stored (local storage,
    an IndexedDB transaction that completed, a cookie), writes a fresh value to all three and
    reports it; the program is ended that way at once, `runs` times in a row."""
    def scenario(s, check):
        expected = None
        for run in range(1, runs + 2):
            s.launch()
            seen = s.wait_report("storage", count=run)
            want = {"cookie": expected, "local": expected, "indexed": expected}
            check(seen == want, f"start {run} read {seen}, the run before stored {expected!r}")
            if run > runs:
                break
            stored = s.wait_full_report("stored", count=run)
            check("error" not in (stored["data"] or {}), f"run {run}: the page could not store: {stored['data']}")
            expected = stored["data"]["value"]
            check(f"e2e={expected}" in (stored["cookie"] or "").split("; "),
                  f"run {run}: the cookie did not come back: {stored['cookie']!r}")
            PROGRAM_ENDS[end](s)
            status = s.wait_exit()
            check(status == 0, f"run {run}: exit status {status}")
        s.press(s.window_id(), "ctrl+q")
        check(s.wait_exit() == 0, "the last start did not end with status 0")
    scenario.__name__ = f"stored_at_{end}" + ("" if runs == DEFAULT_STORED_RUNS else f"_x{runs}")
    scenario.page = "stored_at_end"
    return scenario


# A few runs in the default suite; twenty of each under the e2e-heavy label.
DEFAULT_STORED_RUNS = 3
STORED_AT_END = [stored_at_end(end, runs) for runs in (DEFAULT_STORED_RUNS, 20) for end in PROGRAM_ENDS]


def bridge_calls(s, check):
    s.launch()
    seen = s.wait_report("calls")
    check("error" not in seen, f"the bridge failed: {seen}")
    check(seen["isNuvet"] is True and seen["labels"] == ["main", "main"], f"globals {seen}")
    check(seen["quietEmit"] == {"value": None}, f"an emit nobody listens to answered {seen['quietEmit']}")
    listened = seen["listen"].get("value")
    check(isinstance(listened, int) and listened >= 0, f"listen answered {seen['listen']}")
    check(seen["emit"] == {"value": None}, f"emit answered {seen['emit']}")
    expected = {"id": listened, "event": "studio/round-trip", "payload": {"text": "h\u00e9llo", "list": [1, 2]}}
    check(seen["delivery"] == expected, f"the listener saw {seen['delivery']}, expected {expected}")
    refused = "Command plugin:window|set_title not allowed by ACL"
    check(seen["setTitle"] == {"error": refused}, f"set_title {seen['setTitle']}")
    check(seen["title"] == {"value": "Corvanta"}, f"title after a refused set_title {seen['title']}")
    check(seen["tray"] == {"error": "plugin tray not found"}, f"tray {seen['tray']}")
    check(seen["appName"] == {"value": "corvanta-studio"}, f"name {seen['appName']}")
    check(seen["appVersion"] == {"value": "1.0.7"}, f"version {seen['appVersion']}")
    hide_refused = {"error": "Command plugin:app|app_hide not allowed by ACL"}
    check(seen["appHide"] == hide_refused, f"app_hide {seen['appHide']}")
    unknown = {"error": "The resource id 4242 is invalid."}
    check(seen["closeUnknown"] == unknown, f"closing a handle the page never had: {seen['closeUnknown']}")
    check(seen["home"] == {"value": s.env["HOME"]}, f"the home directory answered {seen['home']}")
    app_config = os.path.join(s.env["XDG_CONFIG_HOME"], "com.corvanta.studio", "a/../b")
    check(seen["appConfig"] == {"value": app_config}, f"the app config directory answered {seen['appConfig']}")
    image = seen["image"]
    check(image["made"], f"image new answered {seen['image']}")
    check(image["size"] == {"value": {"width": 2, "height": 1}}, f"image size {image['size']}")
    check(image["rgba"] == {"value": [1, 2, 3, 4, 250, 251, 252, 253]}, f"image rgba {image['rgba']}")
    check(image["close"] == {"value": None}, f"closing the image {image['close']}")
    gone = {"error": f"The resource id {image['rid']} is invalid."}
    check(image["sizeAfterClose"] == gone, f"size of a closed image {image['sizeAfterClose']}")
    check(image["huge"].get("error", "").startswith("invalid icon: 0 bytes"),
          f"a 65536x16384 image without pixels {image['huge']}")
    check("from_bytes" in image["fromBytes"].get("error", "") and "PNG or ICO" in image["fromBytes"]["error"],
          f"from_bytes {image['fromBytes']}")
    frame = s.wait_report("frame")
    check(frame == {"ipc": "undefined", "internals": "undefined", "isNuvet": "undefined"},
          f"a frame inside the page got the bridge: {frame}")



def content_geometry(s, wid):
    """The window's content area as X11 and the menu probe show it: the client window less the
    menu bar above the web view, whose items' bottom edge is the content's top."""
    x, y, width, height = s.window_geometry(wid)
    wait_menu(s, "the menu bar", lambda m: m["menu"] == "bar" and m["items"])
    bar = [m for m in menu_probes(s) if m["menu"] == "bar"][-1]  # where the window now is
    top = max(item["y"] + item["height"] for item in bar["items"])
    return x, top, width, height - (top - y)


def webview_calls(s, check):
    s.launch()
    seen = s.wait_report("webview")
    check("error" not in seen, f"the page failed: {seen}")
    check(seen["all"] == {"value": [{"window_label": "main", "label": "main"}]}, f"get_all_webviews {seen['all']}")
    before = seen["before"]
    pixels = {"width": round(before["width"] * before["ratio"]), "height": round(before["height"] * before["ratio"])}
    check(seen["size"] == {"value": pixels}, f"webview_size {seen['size']}, the page's viewport is {pixels}")
    _, _, width, height = content_geometry(s, s.window_id())
    check(seen["size"] == {"value": {"width": width, "height": height}},
          f"webview_size {seen['size']}, the window's content below its menu bar is {width}x{height}")
    # The web view's place in its window's content area, which it fills: not where the window is.
    check(seen["position"] == {"value": {"x": 0, "y": 0}}, f"webview_position {seen['position']}")
    check(seen["unknown"] == {"error": "webview not found"}, f"an unknown label {seen['unknown']}")

    def refused(command):
        return {"error": f"Command plugin:webview|{command} not allowed by ACL"}
    check(seen["zoom"] == refused("set_webview_zoom"), f"set_webview_zoom {seen['zoom']}")
    check(seen["after"] == before, f"the viewport changed from {before} to {seen['after']}")
    check(seen["reparent"] == refused("reparent"), f"reparent {seen['reparent']}")
    check(seen["child"] == refused("create_webview"), f"create_webview {seen['child']}")
    check(seen["devtools"] == {"error": "Command internal_toggle_devtools not found"},
          f"internal_toggle_devtools {seen['devtools']}")
    check(seen["print"] == refused("print"), f"window.print() {seen['print']}")

# Xvfb's one screen, as run_scenario.py starts it.
SCREEN = {"width": 1280, "height": 800}
MONITOR_MEMBERS = ["name", "size", "position", "workArea", "scaleFactor"]


def window_calls(s, check):
    """The window family from the studio page, against the real window: under a window manager,
    which maximising needs and which puts a frame around the window."""
    s.start_window_manager()
    # Where the pointer is when the page asks for it.
    s.xdotool("mousemove", "321", "234")
    s.launch()
    seen = s.wait_report("queries")
    check("error" not in seen, f"the page failed: {seen}")
    wid = s.window_id()

    def geometry_of_window():
        """What X11 says of the window: inner and outer position and size, as the page gets them."""
        x, y, width, height = s.window_geometry(wid)
        left, right, top, bottom = s.frame_extents(wid)
        inner_x, inner_y, inner_width, inner_height = content_geometry(s, wid)
        return {"innerPosition": {"x": inner_x, "y": inner_y},
                "innerSize": {"width": inner_width, "height": inner_height},
                "outerPosition": {"x": x - left, "y": y - top},
                "outerSize": {"width": width + left + right, "height": height + top + bottom}}

    def answered(report):
        names = ("innerPosition", "innerSize", "outerPosition", "outerSize")
        return {k: report[k].get("value", report[k]) for k in names}

    check(seen["title"] == {"value": "Corvanta"}, f"title {seen['title']}")
    check(seen["scale"] == {"value": 1}, f"scale_factor {seen['scale']}")
    check(seen["innerSize"] == {"value": {"width": 800, "height": 600}}, f"inner_size {seen['innerSize']}")
    placed = geometry_of_window()
    check(answered(seen) == placed, f"the page got {answered(seen)}, X11 has {placed}")
    check(placed["outerSize"] != placed["innerSize"], f"the window manager put no frame around the window: {placed}")

    monitors = seen["monitors"].get("value")
    check(isinstance(monitors, list) and len(monitors) == 1, f"available_monitors {seen['monitors']}")
    monitor = monitors[0]
    check(list(monitor) == MONITOR_MEMBERS, f"a monitor's members come as {list(monitor)}")
    check(monitor["name"] is None or isinstance(monitor["name"], str), f"monitor name {monitor['name']!r}")
    origin = {"x": 0, "y": 0}
    xvfb = {"name": monitor["name"], "size": SCREEN, "position": origin,
            "workArea": {"position": origin, "size": SCREEN}, "scaleFactor": 1}
    check(monitor == xvfb and list(monitor["workArea"]) == ["position", "size"],
          f"available_monitors {monitor}, Xvfb's screen is {xvfb}")
    check(seen["primary"] == {"value": xvfb}, f"primary_monitor {seen['primary']}")
    check(seen["current"] == {"value": xvfb}, f"current_monitor {seen['current']}")
    check(seen["inside"] == [{"value": xvfb}] * 2, f"monitor_from_point inside the screen {seen['inside']}")
    check(seen["outside"] == [{"value": None}] * 4, f"monitor_from_point outside every monitor {seen['outside']}")

    check(seen["all"] == {"value": ["main"]}, f"get_all_windows {seen['all']}")
    pointer = dict(line.split("=", 1) for line in s.run(["xdotool", "getmouselocation", "--shell"]).split())
    at = {"x": int(pointer["X"]), "y": int(pointer["Y"])}
    check(seen["cursor"] == {"value": at} and at == {"x": 321, "y": 234},
          f"cursor_position {seen['cursor']}, the pointer is at {at}")
    flags = {"resizable": True, "decorated": True, "visible": True, "maximized": False, "fullscreen": False,
             "minimized": False}
    check(seen["flags"] == {k: {"value": v} for k, v in flags.items()}, f"is_* answered {seen['flags']}")
    check(seen["unknown"] == [{"error": "window not found"}] * 2, f"a label that names no window {seen['unknown']}")
    refused = {"error": "Command plugin:window|set_title not allowed by ACL"}
    check(seen["setTitle"] == refused, f"set_title {seen['setTitle']}")
    check(seen["titleAfter"] == {"value": "Corvanta"} and s.window_name(wid) == "Corvanta",
          f"after a refused set_title the title is {seen['titleAfter']}, the X11 name {s.window_name(wid)!r}")

    # A click on the page's button has it maximise the window; it then waits for a double click.
    bar_height = content_geometry(s, wid)[1] - s.window_geometry(wid)[1]
    s.click(wid, 20, bar_height + 20)  # in the page, below the menu bar
    maxed = s.wait_report("maximized")
    check(maxed["toggle"] == {"value": None}, f"internal_toggle_maximize {maxed['toggle']}")
    check(maxed["maximized"] == {"value": True}, f"is_maximized after the toggle {maxed['maximized']}")
    check(len(maxed["resizes"]) > maxed["before"] and maxed["resizes"][-1] == maxed["innerSize"].get("value"),
          f"resize events {maxed['resizes'][maxed['before']:]}, inner_size {maxed['innerSize']}")
    state = s.window_property(wid, "_NET_WM_STATE")
    check("_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state,
          f"X11 state of the maximised window: {state}")
    filled = geometry_of_window()
    check(answered(maxed) == filled, f"maximised, the page got {answered(maxed)}, X11 has {filled}")
    check(filled["outerPosition"] == origin and filled["outerSize"] == SCREEN,
          f"the maximised window does not fill the screen: {filled}")

    # A double click on the drag region is the user's toggle: the page's script calls it again.
    s.xdotool("mousemove", "--window", str(wid), "400", "300", "click", "--repeat", "2", "--delay", "80", "1")
    back = s.wait_report("restored")
    check(back["maximized"] == {"value": False}, f"is_maximized after the second toggle {back['maximized']}")
    check(len(back["resizes"]) > back["before"] and back["resizes"][-1] == back["innerSize"].get("value"),
          f"resize events {back['resizes'][back['before']:]}, inner_size {back['innerSize']}")
    state = s.window_property(wid, "_NET_WM_STATE")
    check("MAXIMIZED" not in state, f"X11 state of the restored window: {state}")
    restored = geometry_of_window()
    check(answered(back) == restored, f"restored, the page got {answered(back)}, X11 has {restored}")
    check(restored == placed, f"the window came back as {restored}, it was {placed}")


def remote_page_navigation(s, check):
    s.launch()
    s.wait_report("studio")
    seen = s.wait_report("remote")
    check(seen["isNuvet"] is True, "the bridge scripts were not injected into the remote page")
    expected = {"error": "Command plugin:window|title not allowed by ACL"}
    check(seen["title"] == expected, f"a remote call got {seen['title']}")
    check(s.window_name(s.window_id()) == "Corvanta", "the window title changed")


def window_events(s, check):
    s.launch()
    listening = s.wait_report("listening")
    check(listening.get("ok") is True, f"listen failed: {listening}")
    wid = s.window_id()
    s.xdotool("windowsize", str(wid), "900", "700")
    resized = s.wait_for_report("resize", lambda r: r["payload"]["width"] == 900)
    check(resized["payload"]["width"] == round(resized["inner"][0] * resized["ratio"]) and
          resized["payload"]["height"] == round(resized["inner"][1] * resized["ratio"]),
          f"resize payload {resized['payload']} is not the page's inner size {resized['inner']}")
    anywhere = s.wait_for_report("resize-any", lambda r: r["width"] == 900)
    check(anywhere == resized["payload"], f"a listener for everything saw {anywhere}, the window's saw {resized['payload']}")
    s.xdotool("windowmove", str(wid), "100", "120")
    moved = s.wait_for_report("move", lambda r: r == {"x": 100, "y": 120})
    check(moved == {"x": 100, "y": 120}, f"move payload {moved}")
    check(not s.reports("resize-app"), f"a listener for the application got window events: {s.reports('resize-app')}")


def remote_studio_http(s, check):
    s.launch()
    studio = s.wait_report("studio")
    check(studio == {"emit": {"value": None}}, f"the studio's own emit got {studio}")
    refused = {"error": "Command plugin:event|emit not allowed by ACL"}
    remote = s.wait_report("remote")
    check(remote == {"isNuvet": True, "emit": refused}, f"the studio host over http got {remote}")
    fallback = s.wait_report("remote-fallback")
    check(fallback["blockedUri"].startswith("ipc"), f"the ipc fetch was not blocked: {fallback}")
    check(fallback["emit"] == refused, f"over the message handler the studio host over http got {fallback['emit']}")


# Z85 text as long as an invoke key: a line holding one may be printing a key.
KEY_LIKE = re.compile(r"[0-9A-Za-z.\-:+=^!/*?&<>()\[\]{}@%$#]{20,}")


def wrong_invoke_key(s, check):
    s.launch()
    seen = s.wait_report("forged")
    # Refused from its headers alone: a network failure at once, no answer, nothing kept.
    check(seen["outcome"].startswith("failed: "), f"the call with a made-up key got {seen['outcome']}")
    check(seen["genuine"] == {"value": None}, f"the page's own call after it got {seen['genuine']}")
    lines = [line for line in s.program_output().splitlines() if "dropped" in line.lower()]
    check(len(lines) == 1, f"expected one line about a dropped call, got {lines}")
    check(seen["key"] not in lines[0], f"the line shows the made-up key: {lines[0]!r}")
    check(not KEY_LIKE.search(lines[0]), f"the line holds something shaped like a key: {lines[0]!r}")


FALLBACK_WARNING = "IPC custom protocol failed, Nuvet will now use the postMessage interface instead"


def ipc_fallback(s, check):
    s.launch()
    seen = s.wait_report("fallback")
    check(seen["blockedUri"] and seen["blockedUri"].startswith("ipc"), f"the ipc fetch was not blocked: {seen}")
    check(seen["first"] == {"value": None}, f"the first call, failed over, got {seen['first']}")
    check(seen["violations"] == [1, 1], f"later calls still tried the custom scheme: {seen['violations']}")
    listened = seen["listen"].get("value")
    check(isinstance(listened, int), f"listen over the fallback got {seen['listen']}")
    check(seen["emit"] == {"value": None}, f"emit over the fallback got {seen['emit']}")
    check(seen["delivery"] == {"id": listened, "payload": [1, "two"]}, f"delivery {seen['delivery']}")
    refused = "Command plugin:window|set_title not allowed by ACL"
    check(seen["refused"] == {"error": refused}, f"an ungranted call over the fallback got {seen['refused']}")
    warnings = [line for line in s.program_output().splitlines() if FALLBACK_WARNING in line]
    check(len(warnings) == 1, f"expected the fallback warning once on the page console, got {warnings}")


def installed_package(s, check):
    """The program unpacked from a package (scripts/package.sh): its marker says "deb", it loads
    its web process extension from the installed layout, and its window is the one the installed
    desktop entry names."""
    prefix = os.path.dirname(os.path.dirname(os.path.abspath(s.program_path)))
    s.launch()
    for kind, path in (("scheme", "custom scheme"), ("fallback", "message fallback")):
        seen = s.wait_report(kind)
        check(seen["bundleType"] == {"value": "deb"}, f"bundle_type over the {path} answered {seen['bundleType']}")
        check(seen["name"] == {"value": "corvanta-studio"}, f"name over the {path} answered {seen['name']}")
    check(seen["violations"] >= 1, "the second page's calls did not take the message fallback")
    extensions = set()
    for pid in s.web_processes():
        with open(f"/proc/{pid}/maps") as f:
            extensions |= {line.split()[-1] for line in f if "libcorvanta_web_extension" in line}
    check(extensions and all(path.startswith(prefix + "/") for path in extensions),
          f"the web processes loaded the extension from {sorted(extensions)}, expected below {prefix}")
    entry = os.path.join(prefix, "share", "applications", "com.corvanta.studio.desktop")
    with open(entry) as f:
        wm_class = next(line.split("=", 1)[1].strip() for line in f if line.startswith("StartupWMClass="))
    said = s.window_property(s.window_id(), "WM_CLASS")
    classes = re.findall(r'"([^"]*)"', said)
    check(len(classes) == 2 and classes[1] == wm_class,
          f"the window's WM_CLASS is {said!r}; the desktop entry names {wm_class!r}")


# --- attacks on the bridge -----------------------------------------------------------------------

REFUSED_EMIT = {"error": "Command plugin:event|emit not allowed by ACL"}


def remote_redirect_pending(s, check):
    """A remote page's calls are the remote page's, also while its navigation to the studio is
    pending and after it was cancelled."""
    s.launch()
    s.wait_report("studio")
    done = s.wait_report("done")
    check(s.reports("fixture-slow"), "the page's redirect to the studio was not followed: nothing was pending")
    # The page stops the navigation 5 s after it began: it was pending all that time.
    cancelled = s.reports("fixture-slow-cancelled")
    check(cancelled and cancelled[0]["data"]["afterSeconds"] >= 3,
          f"the navigation to the studio did not stay pending until the page stopped it: {cancelled}")
    check([r["data"]["path"] for r in s.reports("studio")] == ["/"], "the cancelled navigation reached the studio")
    for phase, outcomes in done["tally"].items():
        count = sum(outcomes.values())
        check(count >= 5, f"only {count} calls sent {phase} the pending navigation were answered")
        wrong = {text: n for text, n in outcomes.items() if json.loads(text) != REFUSED_EMIT}
        check(not wrong, f"of {count} calls sent {phase} the pending navigation, these got other answers than"
              f" the refusal: {wrong}")
    check(done["answered"] == done["sent"], f"{done['sent'] - done['answered']} of {done['sent']} calls got no answer")


# Hooks that must be in place for key_hooks to mean anything.
KEY_HOOKS = ["Headers.prototype[Symbol.iterator]", "Headers.prototype.entries", "Headers.prototype.forEach",
             "Headers.prototype.set", "Headers.prototype.append", "Array.prototype[Symbol.iterator]",
             "JSON.stringify", "setter Nuvet-Invoke-Key", "setter nuvet-invoke-key", "getter headers",
             "getter body", "getter method", "getter signal", "getter window", "Object.prototype.toJSON",
             "fetch", "new Request", "new Response", "new Headers", "XMLHttpRequest.prototype.send",
             "XMLHttpRequest.prototype.setRequestHeader", "getter Request.prototype.headers",
             "getter Response.prototype.headers", "Response.prototype.json", "JSON.parse",
             "Object.defineProperty", "Object.assign", "Object.keys", "Array.prototype.push", "Array.prototype.map",
             "Array.prototype.join", "Array.from", "Promise.prototype.then", "Promise.resolve", "new Promise",
             "Crypto.prototype.getRandomValues", "TextEncoder.prototype.encode", "new Uint8Array",
             "String.prototype.split", "String.prototype.slice", "String.prototype.toLowerCase",
             "String.prototype[Symbol.iterator]", "Function.prototype.call", "Function.prototype.apply",
             "Reflect.apply", "Map.prototype.set", "window.encodeURIComponent", "setter cmd", "setter payload",
             "setter Content-Type"]


def key_hooks(s, check):
    """Nothing page script can replace sees the invoke key, on either path."""
    s.launch()
    for count, path in enumerate(("scheme", "fallback"), start=1):
        seen = s.wait_report("hooked", count=count)
        check("error" not in seen, f"the {path} run failed: {seen}")
        check(seen["path"] == path, f"run {count} took the {seen['path']} path")
        missing = [hook for hook in KEY_HOOKS if hook not in seen["installed"]]
        check(not missing, f"the page could not install {missing}")
        check(seen["calls"] == [{"value": None}] * 3, f"with the hooks in place, calls ({path}) got {seen['calls']}")
        check(len(seen["errors"]) == 14 and not [e for e in seen["errors"] if e.startswith("answered")],
              f"calls meant to fail ({path}) got {seen['errors']}")
        check(not seen["candidates"], f"values shaped like an invoke key reached the page's hooks or its error"
              f" texts ({path}): {seen['candidates']}")


def iframe_envelope(s, check):
    """A foreign frame's envelope is never a call of the studio page. The frame holds whatever key
    the studio page could catch with its hooks (a real one while the key leaks) and a made-up one:
    with a real key, an envelope taken for the studio's gets a success answer and delivers its
    event; classified by its own origin it gets the ACL refusal; with no valid key, no answer."""
    s.launch()
    seen = s.wait_report("iframe")
    check("error" not in seen, f"the page failed: {seen}")
    check(isinstance(seen["listen"].get("value"), int), f"the studio page's own listen got {seen['listen']}")
    check(isinstance(seen["frame"].get("envelopes"), int), f"the frame did not post: {seen['frame']}")
    successes = [a for a in seen["answers"] if a["callback"] == "success"]
    check(not successes, f"the frame's envelopes were answered as the studio's calls: {successes}"
          f" (the page caught {seen['stolenKeys']} key(s) for it)")
    check(not seen["deliveries"], f"the frame's event reached the studio page: {seen['deliveries']}")
    others = [a for a in seen["answers"] if a["value"] != REFUSED_EMIT["error"]]
    check(not others, f"the frame's envelopes got answers other than the refusal: {others}")


def wrong_key_flood(s, check):
    """Calls with a made-up key are refused, not left open, and do not starve the studio's calls."""
    s.launch()
    seen = s.wait_report("flood")
    check("error" not in seen, f"the page failed: {seen}")
    counts = {k: seen[k] for k in ("sent", "failed", "answered", "pending")}
    check(seen["answered"] == 0, f"forged calls were answered: {counts}")
    check(seen["pending"] == 0, f"forged calls were left open: {counts}")
    check(seen["answeredWhileSending"] > 0, f"the page's own calls got no answer during the flood: {seen['during']}")
    check(not seen["during"]["odd"], f"the page's own calls got {seen['during']['odd']}")
    check(seen["after"] == {"value": None}, f"the page's own call after the flood got {seen['after']}")
    check(s.alive(), "the program ended")


def huge_bodies(s, check):
    """Oversized keyless traffic from foreign frames is refused and never reaches the studio page; the
    studio's calls keep being answered (the longest wait is printed, not asserted)."""
    s.launch()
    seen = s.wait_report("huge")
    check("error" not in seen, f"the page failed: {seen}")
    print(f"longest wait between two answers of the studio page: {seen['during']['longestGapMs']} ms")
    body = seen["frames"].get("body")
    check(body is not None, f"the frame with the 200 MB body never finished sending: {seen['frames']}")
    check(body["outcome"] == "failed", f"the 200 MB call with a made-up key was not refused: {body}")
    check(not seen["consoleErrors"], f"the studio page heard about the frame's envelope: {seen['consoleErrors']}")
    check(seen["during"]["answered"] > 0 and not seen["during"]["odd"],
          f"the page's own calls during the attack: {seen['during']}")
    check(seen["after"] == {"value": None}, f"the page's own call after the attack got {seen['after']}")
    check(s.alive(), "the program ended")


def wrong_key_stderr(s, check):
    """A flood of calls with a made-up key writes a bounded number of lines."""
    s.launch()
    lines = lambda: len(s.program_output().splitlines())  # noqa: E731
    s.wait_report("flood-start")
    before = lines()
    scheme = s.wait_report("flood-done")
    check(scheme["answered"] == 0, f"forged calls were answered: {scheme}")
    fallback = s.wait_report("flood-start", count=2)
    scheme_lines = lines() - before
    before = lines()
    done = s.wait_report("flood-done", count=2)
    s.quiet_period(3, "lines the flood writes late")
    fallback_lines = lines() - before
    check(scheme_lines < 50 and fallback_lines < 50,
          f"20 000 calls with a made-up key through the custom scheme wrote {scheme_lines} lines;"
          f" {done['posted']} envelopes with a made-up key through {fallback['posters']} wrote {fallback_lines}")
    check(s.alive(), "the program ended")


def fullscreen_pointer_lock(s, check):
    """A remote page cannot take the pointer or the screen. (Under a bare Xvfb no window manager
    acts on a full-screen request, so the page's own view of it is what shows a change.)"""
    s.launch()
    ready = s.wait_report("remote-ready")
    wid = s.window_id()
    geometry = s.window_geometry(wid)
    s.focus(wid)
    s.click(wid, 400, 300)
    locked = s.wait_report("pointer-lock")
    # Pointer lock is refused to a page without focus anyway; only a refusal with focus counts.
    check(locked["focused"] is True, f"the page did not have focus when it asked for pointer lock: {locked}")
    s.focus(wid)
    s.click(wid, 400, 300)
    fullscreen = s.wait_report("fullscreen")
    after = s.window_geometry(wid), s.window_property(wid, "_NET_WM_STATE")
    print(f"pointer lock: {locked}; full screen: {fullscreen}")
    changed = []
    if locked["element"] is not None:
        changed.append(f"the page locked the pointer: {locked}")
    if fullscreen["element"] is not None or fullscreen["inner"] != ready["inner"]:
        changed.append(f"the page went full screen: {fullscreen}, it was {ready}")
    if after[0] != geometry or "FULLSCREEN" in after[1]:
        changed.append(f"the window went from {geometry} to {after[0]}, {after[1]}")
    check(not changed, "; ".join(changed))


def listeners_after_navigation(s, check):
    """Listeners of a document that is gone neither leak window events to the next page nor keep the
    window from closing."""
    dragged = os.path.join(s.work, "studio secrets.txt")
    with open(dragged, "w") as f:
        f.write("dragged onto the window\n")
    s.launch()
    listening = s.wait_report("listening")
    check(listening.get("ok") is True, f"the studio page could not listen: {listening}")
    s.wait_report("remote-ready")
    wid = s.window_id()
    drag = s.drag_file(dragged, wid, 400, 300)
    s.xdotool("windowsize", str(wid), "900", "700")
    try:
        s.wait_for(lambda: s.window_geometry(wid)[2:] == (900, 700), "the window's new size", timeout=10)
    except Exception:  # noqa: BLE001 - reported below with the rest
        pass
    resized = s.window_geometry(wid)[2:]
    s.quiet_period(3, "window events reaching the remote page")
    stolen = [r["data"] for r in s.reports("stolen")]
    s.request_close(wid)
    try:
        status = s.wait_exit(15)
    except Exception:  # noqa: BLE001 - reported below with the rest
        status = "still running"
    check("drag-end dropped" in drag, f"the window did not take the dropped file: {drag!r}")
    check(resized == (900, 700), f"the window was not resized: {resized}")
    check(not stolen and status == 0, f"the remote page received {stolen}; after a close request the program"
          f" ended with {status!r}")


def side_mouse_buttons(s, check):
    """Side buttons over the page: each press and release reaches the page once, as button 3 or 4;
    a release nobody prevented moves the history, a prevented one does not."""
    s.launch()
    s.wait_for_report("page", lambda d: d["page"] == "b")
    wid = s.window_id()
    events = ("mousedown", "mouseup")

    def side_click(button):
        s.xdotool("mousemove", "--window", str(wid), "200", "150", "click", str(button))

    # Back, from b: b's listeners see the press and the release, then a comes back.
    side_click(8)
    back = s.wait_for_report("page", lambda d: d["page"] == "a" and d["visit"] == 2)
    check(s.reports("page")[0]["data"]["page"] == "a", "page a did not report its first visit")
    seen_on_b = [e for e in back["log"] if e["page"] == "b"]
    check([(e["type"], e["button"]) for e in seen_on_b] == [(t, 3) for t in events],
          f"page b saw {seen_on_b}, expected one mousedown and one mouseup of button 3 and nothing else")
    down, up = (seen_on_b + [{}, {}])[:2]
    check(down.get("buttons") == 8 and up.get("buttons") == 0,
          f"buttons held: {down.get('buttons')} at the press, {up.get('buttons')} at the release")
    for e in seen_on_b:
        check(e["target"] == "pad" and e["bubbles"] and e["cancelable"] and e["detail"] == 1,
              f"not a bubbling, cancelable single click at the element under the pointer: {e}")
        check(e["clientX"] == 200 and 0 < e["clientY"] <= 150, f"not where the pointer was: {e}")
        check(not any(e[k] for k in ("ctrlKey", "metaKey", "shiftKey", "altKey")), f"a modifier was set: {e}")

    # Forward, from a: its listener prevents the first release, so a stays.
    side_click(9)
    prevented = s.wait_for_report("mouse", lambda d: d["page"] == "a" and d["type"] == "mouseup")
    check(prevented["button"] == 4 and prevented["prevented"], f"the forward release on a: {prevented}")
    s.quiet_period(3, "a history move after a prevented release")
    on_a = [(r["data"]["type"], r["data"]["button"]) for r in s.reports("mouse") if r["data"]["page"] == "a"]
    check(on_a == [(t, 4) for t in events], f"page a saw {on_a}, expected one mousedown and one mouseup of button 4")
    check(len(s.reports("page")) == 3, f"the page moved after a prevented release: {s.reports('page')}")

    # Forward again, not prevented this time: b comes back.
    side_click(9)
    s.wait_for_report("page", lambda d: d["page"] == "b" and d["visit"] == 2)


def granted_commands(s):
    """The commands the program's permission table grants, as its build wrote them down."""
    path = os.path.join(s.data_dir, "granted_commands.json")
    if not os.path.isfile(path):
        raise AssertionError(f"{path} is missing: build the corvanta-granted-commands target")
    with open(path) as f:
        return json.load(f)


def remote_every_grant(s, check):
    """A remote page is refused every command the permission table grants, through the custom
    scheme and through the message handler; among them its listen for the window's close request
    and its emits of the shell's own events, which change nothing: a close request still closes."""
    granted = granted_commands(s)
    commands = [g["command"] for g in granted]
    check(len(commands) >= 50 and "plugin:event|emit" in commands and "plugin:window|title" in commands,
          f"the program's granted commands look wrong: {commands}")
    remote_grants = [g["command"] for g in granted if g["remote"]]
    check(not remote_grants, f"grants that apply to remote pages need their own expectations here: {remote_grants}")
    s.launch()
    s.wait_report("studio")
    for count, path in enumerate(("scheme", "fallback"), start=1):
        seen = s.wait_report("every-grant", count=count)
        check("error" not in seen, f"the remote page failed ({path}): {seen}")
        check(seen["path"] == path and seen["isNuvet"] is True and seen["origin"] == s.remote_origin,
              f"run {count}: path {seen['path']}, bridge {seen['isNuvet']}, origin {seen['origin']}")
        check(list(seen["answers"]) == commands, f"the page tried {list(seen['answers'])}, the table grants {commands}")
        wrong = {c: a for c, a in seen["answers"].items() if a != {"error": f"Command {c} not allowed by ACL"}}
        check(not wrong, f"{len(wrong)} of {len(commands)} granted commands were not refused to the remote page"
              f" ({path}): {wrong}")
        if path == "fallback":
            check(seen["violations"] >= 1, "the calls did not take the message-handler path")
    check(not s.reports("remote-listener-called"), f"a remote listener was called: {s.reports('remote-listener-called')}")
    wid = s.window_id()
    check(s.window_name(wid) == "Corvanta", f"the window title is {s.window_name(wid)!r}")
    s.request_close(wid)
    status = s.wait_exit(15)
    check(status == 0, f"after a close request the program ended with {status}")


def delivered_as_data(s, check):
    """Values that look like script, and members named "__proto__", arrive as data in answers and
    event payloads on both paths; resolve_directory below the resource folder stays inside it; the
    page gets no window; the shell's own event names emitted by the page move nothing."""
    s.launch()
    runs = {}
    for count, path in enumerate(("scheme", "fallback"), start=1):
        seen = s.wait_report("delivered", count=count)
        check("error" not in seen, f"the page failed ({path}): {seen}")
        check(seen["path"] == path, f"run {count} took the {seen['path']} path")
        runs[path] = seen
        check(isinstance(seen["listened"].get("value"), int), f"listen ({path}) got {seen['listened']}")
        check(seen["emitted"] == [{"value": None}] * len(seen["expected"]), f"emits ({path}) got {seen['emitted']}")
        check(seen["deliveries"] == seen["expected"], f"({path}) the listener got {seen['deliveries']},"
              f" the page sent {seen['expected']}")
        check(not seen["ran"] and seen["prototypePolluted"] is None,
              f"({path}) script in the data ran: {seen['ran']}, Object.prototype.polluted {seen['prototypePolluted']}")
        odd = [a for a in seen["answers"] if "value" not in a["got"] or not isinstance(a["got"]["value"], str)]
        check(not odd, f"({path}) path joins of the page's texts got {odd}")

        base = seen["resourceBase"].get("value")
        check(isinstance(base, str) and base.startswith("/"), f"resolve_directory Resource ({path}) got {seen['resourceBase']}")
        for case in seen["resources"]:
            answer = case["answer"].get("value")
            inside = isinstance(answer, str) and (answer == base or answer.startswith(base + "/"))
            parts = answer[len(base):].split("/") if inside else []
            check(inside and ".." not in parts and "." not in parts,
                  f"resolve_directory Resource with {case['path']!r} ({path}) answered {case['answer']}, outside {base}")

        for attempt in seen["windows"]:
            check(attempt["answer"] == {"error": f"Command {attempt['command']} not allowed by ACL"},
                  f"({path}) {attempt['command']} answered {attempt['answer']}")
        check(seen["opened"] == [True, True], f"({path}) window.open did not answer null: {seen['opened']}")
        check(seen["allWindows"] == {"value": ["main"]}, f"({path}) windows after the attempts: {seen['allWindows']}")
        check(seen["allWebviews"] == {"value": [{"window_label": "main", "label": "main"}]},
              f"({path}) web views after the attempts: {seen['allWebviews']}")

        for emitted in seen["shellEmits"]:
            check(emitted["emit"] == {"value": None} and emitted["emitTo"] == {"value": None},
                  f"({path}) the studio page's emit of {emitted['event']} got {emitted}")
        check(seen["after"] == seen["before"], f"({path}) the page's emits of the shell's events changed the window"
              f" from {seen['before']} to {seen['after']}")
    # The fallback's answers are evaluated scripts: they must carry exactly what the scheme's did.
    check(runs["fallback"]["answers"] == runs["scheme"]["answers"],
          f"answers differ between the paths: {runs['scheme']['answers']} and {runs['fallback']['answers']}")
    check(s.alive() and len(s.windows_named("^Corvanta$")) == 1, "the window went away or another one came")
    s.request_close(s.window_id())
    status = s.wait_exit(15)
    check(status == 0, f"after a close request the program ended with {status}")


def remote_to_shell_assets(s, check):
    """A remote page cannot take the window, or a frame, to the shell's asset address, where a
    document would count as local: it stays where it was, and its calls stay refused."""
    s.launch()
    s.wait_report("studio")
    try:
        stayed = s.wait_report("stayed", timeout=40)
    except Exception:  # noqa: BLE001 - reported below
        attempts = [r["data"]["name"] for r in s.reports("attempt")]
        raise AssertionError(f"the remote page went away after trying {attempts[-1:]} (tried {attempts})")
    check(stayed["href"].startswith(s.remote_origin + "/"), f"the page is now at {stayed['href']}")
    check(stayed["frameAt"] == "about:blank", f"the frame went to {stayed['frameAt']}")
    check(stayed["title"] == {"error": "Command plugin:window|title not allowed by ACL"},
          f"the remote page's call got {stayed['title']}")
    check(len(s.reports("stayed")) == 1 and len(s.reports("studio")) == 1, "a page loaded twice")


MENU_PROBE = "corvanta-menu-probe "


def menu_probes(s):
    """Every menu the program showed so far, as its test build printed them."""
    return [json.loads(line[len(MENU_PROBE):]) for line in s.program_output().splitlines()
            if line.startswith(MENU_PROBE)]


def wait_menu(s, what, predicate, after=0):
    """The first menu shown after the first `after` ones that satisfies the predicate; its index."""
    def found():
        probes = menu_probes(s)
        for index in range(after, len(probes)):
            if predicate(probes[index]):
                return index, probes[index]
        return None
    return s.wait_for(found, what)


def click_item(s, item):
    x, y = item["x"] + item["width"] // 2, item["y"] + item["height"] // 2
    s.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")


def item_with(menu, **fields):
    return next(i for i in menu["items"] if all(i.get(k) == v for k, v in fields.items()))


def save_screenshot(s, name):
    path = os.path.join(s.work, name)
    s.run(["import", "-display", s.display, "-window", "root", path], check=False)
    print("screenshot:", path)


def page_menu_click(s, check):
    s.launch()
    installed = s.wait_report("menu-installed")
    check(installed.get("replaced") is not None, f"installing did not hand back the default menu: {installed}")
    at, bar = wait_menu(s, "the page's menu in the menu bar",
                        lambda m: m["menu"] == "bar" and [i["text"] for i in m["items"]] == ["Studio"])
    s.focus(s.window_id())
    chosen = []
    for number, text in enumerate(["Say hello", "Wrap lines", "Wrap lines"], start=1):
        click_item(s, bar["items"][0])
        at, submenu = wait_menu(s, "the Studio menu open", lambda m: m["menu"] == "submenu" and any(
            i["text"] == text for i in m["items"]), after=at + 1)
        if number == 1:
            save_screenshot(s, "page-menu.png")
        click_item(s, item_with(submenu, text=text))
        chosen.append(s.wait_report("chosen", count=number))
    check(chosen == [{"id": "hello", "checked": False}, {"id": "wrap", "checked": True},
                     {"id": "wrap", "checked": False}],
          f"the page heard {chosen}: each click once, the check item flipped before the page heard")


DEFAULT_MENUS = ["Corvanta", "File", "Edit", "View", "Window", "Help"]


def default_menu_bar(s, check):
    """The window shows the application's standard menus, the application menu first."""
    s.launch()
    s.wait_report("loaded")
    at, bar = wait_menu(s, "the menu bar", lambda m: m["menu"] == "bar")
    check([i["text"] for i in bar["items"]] == DEFAULT_MENUS, f"the bar shows {[i['text'] for i in bar['items']]}")
    check(all(i["kind"] == "submenu" and i["sensitive"] for i in bar["items"]), f"bar items: {bar['items']}")
    s.focus(s.window_id())
    click_item(s, item_with(bar, text="Edit"))
    at, edit = wait_menu(s, "the Edit menu open", lambda m: m["menu"] == "submenu" and m["handle"] == item_with(
        bar, text="Edit")["handle"], after=at + 1)
    save_screenshot(s, "default-menu-bar.png")
    shown = [(i["text"], i["accel"]) for i in edit["items"] if i["kind"] != "separator"]
    check(shown == [("Undo", "Ctrl+Z"), ("Redo", "Shift+Ctrl+Z"), ("Cut", "Ctrl+X"), ("Copy", "Ctrl+C"),
                    ("Paste", "Ctrl+V"), ("Select All", "Ctrl+A")], f"the Edit menu shows {shown}")
    # The application menu names the program as the desktop entry does, not by its package name.
    application = item_with(bar, text="Corvanta")
    click_item(s, application)
    at, opened = wait_menu(s, "the application menu open", lambda m: m["menu"] == "submenu" and
                           m["handle"] == application["handle"], after=at + 1)
    shown = [(i["text"], i["accel"]) for i in opened["items"] if i["kind"] != "separator"]
    check(shown == [("About Corvanta", ""), ("Services", ""), ("Hide Corvanta", "Ctrl+H"),
                    ("Hide Others", "Ctrl+Alt+H"), ("Quit Corvanta", "Ctrl+Q")],
          f"the application menu shows {shown}")


def close_window_shortcut(s, check):
    """Ctrl+W goes through the close sequence: the listening page hears one close request and
    keeps its window."""
    s.launch()
    listening = s.wait_report("listening")
    check(listening.get("ok") is True, f"listen failed: {listening}")
    s.press(s.window_id(), "ctrl+w")
    s.wait_report("close-requested")
    s.quiet_period(2, "the window closing")
    check(s.alive(), "the window closed although the page listens for close requests")
    check(len(s.reports("close-requested")) == 1, f"close requests: {s.reports('close-requested')}")
    s.signal_program(signal.SIGTERM)
    check(s.wait_exit() == 0, "SIGTERM did not end the program with status 0")


def close_window_menu_click(s, check):
    """A real click on File, then on Close Window, closes the only window and so ends the program."""
    s.launch()
    s.wait_report("loaded")
    at, bar = wait_menu(s, "the menu bar", lambda m: m["menu"] == "bar")
    s.focus(s.window_id())
    file_menu = item_with(bar, text="File")
    click_item(s, file_menu)
    at, opened = wait_menu(s, "the File menu open", lambda m: m["menu"] == "submenu" and
                           m["handle"] == file_menu["handle"], after=at + 1)
    close = item_with(opened, text="Close Window")
    check(close["accel"] == "Ctrl+W" and close["sensitive"], f"the Close Window item: {close}")
    click_item(s, close)
    status = s.wait_exit()
    check(status == 0, f"exit status {status}")


def popup_menu_click(s, check):
    """A page's context menu opens at the point it gave, in its content area, and a real click on
    an item reaches the page."""
    s.launch()
    popped = s.wait_report("popped-up")
    check(popped.get("ok") is True, f"popup failed: {popped}")
    at, popup = wait_menu(s, "the popup menu", lambda m: m["menu"] == "popup")
    check([i["text"] for i in popup["items"]] == ["Inspect", "Rename"], f"the popup shows {popup['items']}")
    x, y, _, _ = content_geometry(s, s.window_id())
    first = popup["items"][0]
    # The first item sits at the asked point, inside the menu's own border.
    check(0 <= first["x"] - (x + 100) <= 12 and 0 <= first["y"] - (y + 50) <= 12,
          f"the first item is at {(first['x'], first['y'])}, the content area at {(x, y)}")
    save_screenshot(s, "popup-menu.png")
    click_item(s, item_with(popup, text="Rename"))
    chosen = s.wait_report("chosen")
    check(chosen == {"id": "rename"}, f"the page heard {chosen}")
    s.quiet_period(1, "a second report of the same click")
    check(len(s.reports("chosen")) == 1, f"the page heard {s.reports('chosen')}")


def open_item(s, bar, top, text, after):
    """Clicks `top` in the bar, then the item called `text` in the menu it opens; the probe index."""
    click_item(s, item_with(bar, text=top))
    at, opened = wait_menu(s, f"the {top} menu open", lambda m: m["menu"] == "submenu" and any(
        i["text"] == text for i in m["items"]), after=after)
    click_item(s, item_with(opened, text=text))
    return at


def menus_after_navigation(s, check):
    """A studio menu left on screen after the studio navigated away calls into no other page: a
    remote page that planted a Proxy under the callback registry hears nothing of the item, by its
    shortcut or by a click, while the studio itself heard both."""
    s.launch()
    installed = s.wait_report("menu-installed")
    check(installed.get("ok") is True, f"the menu was not installed: {installed}")
    at, bar = wait_menu(s, "the page's menu in the bar", lambda m: m["menu"] == "bar" and
                        [i["text"] for i in m["items"]] == ["Studio"])
    wid = s.window_id()
    s.focus(wid)
    s.press(wid, "ctrl+shift+k")
    s.wait_report("chosen", count=1)
    at = open_item(s, bar, "Studio", "Save doc", at + 1)
    s.wait_report("chosen", count=2)
    s.signal_page("leave")
    ready = s.wait_report("remote-ready")
    check(ready.get("planted") is True, f"the remote page could not plant its spy: {ready}")
    s.focus(wid)
    s.press(wid, "ctrl+shift+k")
    opened = open_item(s, bar, "Studio", "Save doc", at + 1)
    check(opened > at, "the studio's menu did not open over the remote page")
    s.quiet_period(3, "the activations reaching the remote page")
    check(s.reports("stolen") == [], f"the remote page received {s.reports('stolen')}")
    check([r["data"] for r in s.reports("chosen")] == [{"id": "save-doc"}] * 2,
          f"the studio heard {s.reports('chosen')}")
    check(s.alive(), "the program ended")


def colour_count(s, path, x, y, width, height, colour):
    """How many pixels of the rectangle in the screenshot at `path` have exactly `colour` (#RRGGBB)."""
    text = s.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "txt:-"])
    return sum(1 for line in text.splitlines() if f" {colour}" in line.upper())


def menu_attacks(s, check):
    """The menu and image families attacked by the studio page itself: pictures whose bytes do not
    add up are refused on every path, trees too deep or too wide are refused while other calls are
    still answered, handles of another kind are invalid, a menu cannot hold itself, points at the
    ends of the number line harm nothing. A solid picture shows its colour; an installed menu
    whose handles the page closed still works."""
    s.launch()
    icons = s.wait_report("icons")
    for name, size in [("short", "4 bytes of RGBA data for a 64x64 image, which needs 16384"),
                       ("empty", "0 bytes of RGBA data for a 65536x16384 image, which needs 4294967296"),
                       ("three", "3 bytes of RGBA data for a 1x1 image, which needs 4")]:
        paths = icons.get(name, {})
        check(len(paths) == 10, f"{name}: {paths}")
        for path, outcome in paths.items():
            check(outcome == "invalid icon: " + size, f"{name} through {path}: {outcome}")
    check(icons.get("left") == 0, f"refused items stayed in the menu: {icons.get('left')}")

    bounds = s.wait_report("bounds")
    check(bounds.get("deep", {}).get("outcome") == "menu error: a menu tree may be at most 64 levels deep",
          f"the deep chain: {bounds}")
    check(bounds["popped"] == {"accepted": None}, f"the deepest accepted submenu did not pop up: {bounds['popped']}")
    too_many = "menu error: a menu tree may hold at most 50000 elements"
    for step in ["level2", "level3", "appended"]:
        check(bounds[step]["outcome"] == too_many, f"{step}: {bounds[step]}")
    for step in ["deep", "level2", "level3", "appended"]:
        print(f"{step}: a call sent meanwhile was answered after {bounds[step]['cheapMs']:.0f} ms")
        check(bounds[step]["cheapMs"] < 1000, f"{step}: the loop stalled {bounds[step]['cheapMs']} ms")

    attacks = s.wait_report("attacks")
    invalid = f"The resource id {attacks.get('image')} is invalid."
    for command, outcome in attacks["otherKind"].items():
        expected = invalid
        if command == "is_checked" or command == "icon":
            continue
        check(outcome == expected, f"{command} with an image's handle: {outcome}")
    check(attacks["otherKind"]["icon"].endswith("is invalid."), f"a menu as an icon: {attacks['otherKind']['icon']}")
    check(attacks["otherKind"]["is_checked"].endswith("is invalid."), f"is_checked on a menu: {attacks['otherKind']}")
    check(attacks["loop"] == "menu error: a menu cannot contain itself" and attacks["stillOne"] == 1,
          f"a menu inside its own chain: {attacks['loop']}, {attacks['stillOne']} items left")
    for name, outcome in attacks["points"].items():
        check(outcome == {"accepted": None} or "invalid args" in str(outcome), f"popup at {name}: {outcome}")
    check(attacks.get("alive") == "Corvanta", f"the program after the attacks: {attacks.get('alive')}")

    s.wait_report("magenta")
    at, popup = wait_menu(s, "the magenta popup", lambda m: m["menu"] == "popup" and
                          [i["text"] for i in m["items"]] == ["Magenta"])
    item = popup["items"][0]
    path = os.path.join(s.work, "magenta-popup.png")

    def magenta_pixels():
        s.run(["import", "-display", s.display, "-window", "root", path])
        return colour_count(s, path, item["x"], item["y"], item["width"], item["height"], "#FF00FF")
    s.wait_for(magenta_pixels, "the magenta icon on screen", timeout=10)
    count = magenta_pixels()
    print("magenta pixels in the popup's item:", count, "screenshot:", path)
    check(count >= 16 * 16, f"the icon shows {count} magenta pixels")
    s.xdotool("key", "Escape")

    s.signal_page("installed")
    s.wait_report("closed-installed")
    at, bar = wait_menu(s, "the Tools menu in the bar", lambda m: m["menu"] == "bar" and
                        [i["text"] for i in m["items"]] == ["Tools"], after=at + 1)
    s.focus(s.window_id())
    open_item(s, bar, "Tools", "Ping", at + 1)
    check(s.wait_report("pinged") == {"id": "ping"}, "the closed handles' menu did not reach its page")
    check(s.alive(), "the program ended")


# --- downloads -----------------------------------------------------------------------------------
# The pages' links fetch the fixture's /bytes (known_bytes) or /broken; the save dialog starts in the
# private home's Download folder and is answered with real keys.
SAVE_TITLE = "^Save File$"
DOWNLOAD_SIZE = 300000


def downloads_folder(s):
    folder = os.path.join(s.env["HOME"], "Downloads")
    os.makedirs(folder, exist_ok=True)
    return folder


def start_download(s):
    """Launches the program and clicks the page's link for real; the save dialog's window."""
    s.launch()
    s.wait_report("loaded")
    s.click(s.window_id(), 400, 300)
    # No wait for the page's "clicked": a link to an attachment is a navigation, which stops the
    # page's report on its way.
    return s.window_id("Save File", timeout=20, visible=True)


def visible_windows(s):
    found = s.run(["xdotool", "search", "--onlyvisible", "--name", ""], check=False).split()
    return [int(w) for w in s.without_client_leader(found)]


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def wait_saved(s, path, expected):
    s.wait_for(lambda: os.path.isfile(path) and file_bytes(path) == expected, f"{path} written in full", timeout=20)


def download_saved(s, check):
    """A download link saved through the dialog with Enter: the file holds the bytes served."""
    folder = downloads_folder(s)
    dialog = start_download(s)
    save_screenshot(s, "save-dialog.png")
    check(os.listdir(folder) == [], f"written before the user chose: {os.listdir(folder)}")
    s.press(dialog, "Return")
    target = os.path.join(folder, "report.bin")
    wait_saved(s, target, known_bytes(DOWNLOAD_SIZE))
    s.quiet_period(1, "more files or dialogs")
    check(os.listdir(folder) == ["report.bin"], f"the folder holds {os.listdir(folder)}")
    check(dialog not in visible_windows(s), "the save dialog stayed")
    check(s.alive(), "the program ended")


def download_cancelled(s, check):
    """Escape cancels: nothing is written, and the window may ask again."""
    folder = downloads_folder(s)
    dialog = start_download(s)
    s.press(dialog, "Escape")
    s.wait_for(lambda: dialog not in visible_windows(s), "the save dialog to close")
    s.quiet_period(2, "a file being written")
    check(os.listdir(folder) == [], f"the folder holds {os.listdir(folder)}")
    # The window's question is over, so the next download asks again.
    s.click(s.window_id(), 400, 300)
    again = s.window_id("Save File", timeout=20, visible=True)
    s.press(again, "Escape")
    s.wait_for(lambda: again not in visible_windows(s), "the second save dialog to close")
    s.quiet_period(1, "a file being written")
    check(os.listdir(folder) == [], f"the folder holds {os.listdir(folder)}")
    check(s.alive(), "the program ended")


def download_second(s, check):
    """A second download asked for while the first one's dialog is open is dropped; the first
    dialog still saves its own file."""
    folder = downloads_folder(s)
    dialog = start_download(s)
    s.wait_report("second-asked")
    s.quiet_period(2, "a second save dialog")
    shown = [int(w) for w in s.windows_named(SAVE_TITLE) if int(w) in visible_windows(s)]
    check(shown == [dialog], f"save dialogs on screen: {shown}")
    s.press(dialog, "Return")
    wait_saved(s, os.path.join(folder, "report.bin"), known_bytes(DOWNLOAD_SIZE))
    s.quiet_period(2, "the second file")
    check(os.listdir(folder) == ["report.bin"], f"the folder holds {os.listdir(folder)}")


def download_attachment(s, check):
    """A response that asks to be saved becomes a download; the page stays."""
    folder = downloads_folder(s)
    dialog = start_download(s)
    s.press(dialog, "Return")
    wait_saved(s, os.path.join(folder, "attached.bin"), known_bytes(DOWNLOAD_SIZE))
    s.quiet_period(1, "the page being replaced")
    check(len(s.reports("loaded")) == 1, "the page was loaded again")
    check(os.listdir(folder) == ["attached.bin"], f"the folder holds {os.listdir(folder)}")


def download_replace(s, check):
    """An existing file is replaced only once GTK's replace question is answered."""
    folder = downloads_folder(s)
    target = os.path.join(folder, "report.bin")
    with open(target, "wb") as f:
        f.write(b"the user's own file")
    dialog = start_download(s)
    before = set(visible_windows(s))
    s.press(dialog, "Return")
    confirm = s.wait_for(lambda: next(iter(set(visible_windows(s)) - before), None), "the replace question")
    save_screenshot(s, "replace-question.png")
    s.quiet_period(1, "the file being replaced")
    check(file_bytes(target) == b"the user's own file", "the file changed before the user said to replace it")
    s.press(confirm, "Return")
    wait_saved(s, target, known_bytes(DOWNLOAD_SIZE))
    check(os.listdir(folder) == ["report.bin"], f"the folder holds {os.listdir(folder)}")


download_replace.page = "download_saved"


def download_broken(s, check):
    """The connection breaks halfway: the error dialog names the file, nothing is left on disk."""
    folder = downloads_folder(s)
    dialog = start_download(s)
    s.press(dialog, "Return")
    alert = s.window_id("“broken.bin” could not be saved", timeout=20, visible=True)
    save_screenshot(s, "error-dialog.png")
    s.quiet_period(1, "the partial file going")
    check(os.listdir(folder) == [], f"the folder holds {os.listdir(folder)}")
    s.press(alert, "Return")
    s.wait_for(lambda: alert not in visible_windows(s), "the error dialog to close")
    check(s.alive(), "the program ended")


download_cancelled.page = "download_saved"
DOWNLOAD_SCENARIOS = [download_saved, download_cancelled, download_second, download_attachment, download_replace,
                      download_broken]


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))


def menu_memory_reloads(s, check):
    """Ten reloads that each build a 20 000-item menu with a handler per item and a handle per item:
    what a gone load held goes with it, so the program's memory after the tenth reload stays
    within 10 % of what it was after the first (the first load, before any reload, is smaller: the
    engine keeps what a reload needs from then on)."""
    s.launch()
    pid = s.wait_program_pid()
    sizes = []
    for round_number in range(1, 12):
        built = s.wait_for_report("built", lambda d, n=round_number: isinstance(d, dict) and d.get("round") == n,
                                  timeout=30)
        check(built.get("items") == 20000, f"round {round_number}: {built}")
        sizes.append(resident_kib(pid))
        s.signal_page(f"measured{round_number}")
    print("UI process resident memory after each load (MiB):", [round(k / 1024) for k in sizes])
    check(sizes[-1] <= sizes[1] * 1.10, f"memory grew from {sizes[1]} KiB to {sizes[-1]} KiB over ten reloads")


ALL = {f.__name__: f for f in [
    window_title_and_size, query_kept, user_agent, nuvet_asset_missing, window_open_refused,
    content_process_reload, crash_reload_backoff, host_unreachable, calls_racing_close,
    answers_after_navigation, close_request_exits, close_prevented_by_listener, quit_shortcut_exits,
    storage_survives_restart, bridge_calls, remote_page_navigation, window_events, remote_studio_http,
    wrong_invoke_key, ipc_fallback,
    remote_redirect_pending, key_hooks, iframe_envelope, wrong_key_flood,
    huge_bodies, wrong_key_stderr, fullscreen_pointer_lock,
    listeners_after_navigation, remote_every_grant, delivered_as_data, remote_to_shell_assets,
    webview_calls, window_calls, page_menu_click, default_menu_bar, close_window_shortcut,
    close_window_menu_click, popup_menu_click, installed_package, side_mouse_buttons,
    menus_after_navigation, menu_attacks, menu_memory_reloads,
] + DOWNLOAD_SCENARIOS + STORED_AT_END + load_scenarios.ALL}
