"""A real editor component as the studio: CodeMirror 6 from npm, bundled at test time with
esbuild (pages/editor_component.js). The harness types and presses keys as a user would and
checks what the editor holds after each, so that a key handled twice (by the page and by a menu
item) or not at all shows as a wrong text."""
import os

import scenarios

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PAGES = os.path.join(REPO, "tests", "e2e", "pages")


def bundle_editor(s, check):
    """The editor page's script with CodeMirror in it, served by the fixture under /data/."""
    esbuild = os.path.join(REPO, "node_modules", ".bin", "esbuild")
    check(os.path.exists(esbuild), "esbuild is missing: scripts/setup.sh installs the npm packages")
    s.run([esbuild, os.path.join(PAGES, "editor_component.js"), "--bundle", "--format=iife",
           "--log-level=warning", "--outfile=" + os.path.join(s.data_dir, "editor_component.js")])


def editor_component(s, check):
    """Typing at start, each editing shortcut once, Ctrl+H keeping the window, saving through the
    save dialog, and WebKit's context menu without browser items, in a real editor."""
    s.start_window_manager()
    bundle_editor(s, check)
    s.launch()
    loaded = s.wait_report("loaded")
    check(loaded.get("focused") is True, f"the editor did not have the focus at start: {loaded}")
    wid = s.window_id()
    last = [0]  # the number of the editor's last report looked at

    def states():
        """The editor's reports after the last one looked at, in the order the page made them
        (their fetches may arrive in another)."""
        return sorted((r["data"] for r in s.reports("editor") if r["data"]["n"] > last[0]),
                      key=lambda d: d["n"])

    def editor_after(what, predicate):
        """The editor's first new state that satisfies the predicate."""
        def found():
            for state in states():
                if predicate(state):
                    return state
            return None
        state = s.wait_for(found, what)
        last[0] = state["n"]
        return state

    def press(keys, what, predicate):
        s.press(wid, keys)
        state = editor_after(what, predicate)
        # A key handled twice (by the page, then by a menu item) would change the editor again.
        s.quiet_period(0.6, f"a second effect of {keys}")
        check(not states(), f"{keys} acted again after {state['text']!r}: {states()}")
        return state

    # Typing goes to the editor without a click first.
    s.run(["xdotool", "type", "--delay", "20", "hello"])
    editor_after("the typed text", lambda r: r["text"] == "hello")
    s.quiet_period(0.6, "typing to settle into one undo step")
    last[0] = max([last[0]] + [d["n"] for d in states()])

    state = press("ctrl+a", "everything selected", lambda r: (r["from"], r["to"]) == (0, 5))
    s.press(wid, "ctrl+c")
    s.quiet_period(0.6, "Ctrl+C changing the text")
    check(not states(), f"Ctrl+C changed the editor: {states()}")
    state = press("End", "the caret at the end", lambda r: (r["from"], r["to"]) == (5, 5))
    state = press("ctrl+v", "the copy pasted", lambda r: r["text"] == "hellohello")
    state = press("ctrl+a", "everything selected", lambda r: (r["from"], r["to"]) == (0, 10))
    state = press("ctrl+x", "the text cut", lambda r: r["text"] == "")
    state = press("ctrl+z", "the cut undone", lambda r: r["text"] == "hellohello")
    state = press("shift+ctrl+z", "the cut redone", lambda r: r["text"] == "")
    state = press("ctrl+v", "the cut text pasted", lambda r: r["text"] == "hellohello")
    counts = state["keys"]
    check(counts == {"ctrl+a": 2, "ctrl+c": 1, "ctrl+v": 2, "ctrl+x": 1, "ctrl+z": 1, "shift+ctrl+z": 1},
          f"the page received the editing keys {counts} times")
    # The page took every one of them: none went on to the Edit menu's items.
    acted = scenarios.menu_activations(s)
    check(not acted, f"menu items acted on the editing keys: {acted}")

    # Ctrl+H is nobody's here: the window stays on screen.
    s.press(wid, "ctrl+h")
    s.quiet_period(1, "the window going")
    state_atoms = s.window_property(wid, "_NET_WM_STATE")
    check("_NET_WM_STATE_HIDDEN" not in state_atoms, f"Ctrl+H minimised the window: {state_atoms}")
    check("IsViewable" in s.run(["xwininfo", "-id", str(wid)]), "Ctrl+H unmapped the window")
    scenarios.save_screenshot(s, "editor.png")

    # Saving is a download: the save dialog asks, and Enter writes the text where it proposed.
    folder = scenarios.downloads_folder(s)
    s.signal_page("save1")
    dialog = s.window_id("Save File", timeout=20, visible=True)
    scenarios.save_screenshot(s, "editor-save-dialog.png")
    check(os.listdir(folder) == [], f"written before the user chose: {os.listdir(folder)}")
    s.press(dialog, "Return")
    scenarios.wait_saved(s, os.path.join(folder, "notes.txt"), b"hellohello")
    check(os.listdir(folder) == ["notes.txt"], f"the folder holds {os.listdir(folder)}")

    # WebKit's own menu over the editor: editing, no browser items.
    x, y, _, _ = scenarios.content_geometry(s, wid)
    s.focus(wid)
    shown = len(scenarios.menu_probes(s))
    s.xdotool("mousemove", "--sync", str(x + 200), str(y + 20), "click", "3")
    _, menu = scenarios.wait_menu(s, "WebKit's menu over the editor", lambda m: m["menu"] == "engine", after=shown)
    scenarios.save_screenshot(s, "editor-context-menu.png")
    actions = [i["action"] for i in scenarios.engine_items(menu)]
    check(not scenarios.ENGINE_REMOVED & set(actions), f"WebKit's menu over the editor holds {actions}")
    check("paste" in actions, f"WebKit's menu over the editor holds {actions}")
    s.xdotool("key", "Escape")


ALL = [editor_component]
