"""The end-to-end scenarios. Each one names a page in pages/ (served at "/") and drives the
program from outside: X11 requests, keys, signals; it asserts on what the page reported."""
import os
import re
import signal
import time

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
    check(seen["origin"] == "https://localhost:48443", f"origin {seen['origin']!r}")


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
    time.sleep(2)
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
    second = s.wait_report("loaded", count=2, timeout=40)
    check(second["loads"] == 2, f"load counter {second['loads']}")


def close_request_exits(s, check):
    s.launch()
    s.wait_report("loaded")
    s.request_close(s.window_id())
    status = s.wait_exit(30)
    check(status == 0, f"exit status {status}")


def close_prevented_by_listener(s, check):
    s.launch()
    listening = s.wait_report("listening")
    check(listening.get("ok") is True, f"listen failed: {listening}")
    s.request_close(s.window_id())
    s.wait_report("close-requested")
    time.sleep(2)
    check(s.alive(), "the window closed although the page listens for close requests")
    check(len(s.windows_named("^Corvanta$")) == 1, "the window is gone")
    s.signal_program(signal.SIGTERM)
    status = s.wait_exit(30)
    check(status == 0, f"SIGTERM ended the program with status {status}")


def quit_shortcut_exits(s, check):
    s.launch()
    listening = s.wait_report("listening")
    check(listening.get("ok") is True, f"listen failed: {listening}")
    s.press(s.window_id(), "ctrl+q")
    status = s.wait_exit(30)
    check(status == 0, f"exit status {status}")
    check(not s.reports("close-requested"), "the page saw a close request")


def storage_survives_restart(s, check):
    s.launch()
    first = s.wait_report("storage")
    check(first == {"cookie": None, "local": None}, f"fresh profile already has data: {first}")
    s.wait_report("stored")
    time.sleep(3)  # let WebKit write its stores before the quit
    s.press(s.window_id(), "ctrl+q")
    check(s.wait_exit(30) == 0, "the first run did not end with status 0")
    s.launch()
    second = s.wait_report("storage", count=2)
    check(second == {"cookie": "kept", "local": "kept"}, f"after a restart: {second}")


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
    check(seen["title"] == {"error": "Command title not found"}, f"title {seen['title']}")
    check(seen["tray"] == {"error": "plugin tray not found"}, f"tray {seen['tray']}")
    frame = s.wait_report("frame")
    check(frame == {"ipc": "undefined", "internals": "undefined", "isNuvet": "undefined"},
          f"a frame inside the page got the bridge: {frame}")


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
    s.launch(page_console=True)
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


ALL = {f.__name__: f for f in [
    window_title_and_size, query_kept, user_agent, nuvet_asset_missing, window_open_refused,
    content_process_reload, close_request_exits, close_prevented_by_listener, quit_shortcut_exits,
    storage_survives_restart, bridge_calls, remote_page_navigation, window_events, remote_studio_http,
    wrong_invoke_key, ipc_fallback,
]}
