// Writes the page scripts exactly as the program ships them, so the page-script tests run the real
// text. Usage: corvanta-render-scripts OUTPUT_DIR
//
// OUTPUT_DIR/manifest.json describes what was written: the test key, the ordered document-start
// script lists for a few settings, the separately rendered pieces, and the evaluated scripts with
// the values they were rendered from.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/json.hpp"

#include "page_scripts/page_scripts.hpp"
#include "page_scripts/script_source.hpp"
#include "page_scripts/template.hpp"

namespace fs = std::filesystem;
using json = corvanta::Json;
using namespace corvanta::page_scripts;

namespace {

// A fixed key with Z85's punctuation in it, so quoting faults show up in the tests.
constexpr const char* kTestKey = "Tst.Key:9+=^!/*?&<>@";

// Creates the parent folders first, so callers can pass nested names such as "page/zoom/03.js". A
// false result is handed up through each caller to main, which then exits with 1.
bool write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        std::cerr << "render-scripts: could not write " << path << "\n";
    return static_cast<bool>(out);
}

// A script the program would have failed to build stops the run: the tests must never see a
// stand-in for it.
bool rendered(const corvanta::Result<std::string>& script, const std::string& what, std::string& out) {
    // `what` only labels the message; `out` is left untouched on failure, and callers give up at
    // once.
    if (!script.ok()) {
        std::cerr << "render-scripts: " << what << ": " << script.error().message << "\n";
        return false;
    }
    out = *script;
    return true;
}

// One combination of settings whose script list is written; `name` becomes both the folder under
// "page/" and the key under "pages" in the manifest.
struct Variant {
    const char* name;
    bool zoom;
    bool freeze;
    bool https;
};

// Fills in the options for one variant, with the same labels and test key that main records in the
// manifest; the tests rely on the two agreeing.
bool options_for(const Variant& variant, PageScriptOptions& options) {
    options.window_label = "main";
    options.webview_label = "main";
    if (!rendered(render_invoke_script(kTestKey), "invoke script", options.invoke_script))
        return false;
    options.zoom_hotkeys = variant.zoom;
    options.freeze_prototype = variant.freeze;
    options.use_https_scheme = variant.https;
    for (const Family family : {Family::Path, Family::Event, Family::Window, Family::Webview}) {
        // emplace_back adds an empty string and returns a reference to it, which rendered() then
        // fills. The loop order is thus the order of family_scripts.
        if (!rendered(family_script(family), "family script", options.family_scripts.emplace_back()))
            return false;
    }
    return true;
}

// Builds the full document-start list for each variant and writes one file per script. The
// manifest array keeps the order of build_page_scripts, which is the order the scripts have to run
// in.
bool write_page_lists(const fs::path& dir, json& manifest) {
    // The third row switches on freeze_prototype and the https scheme together, so a difference
    // from "default" there can come from either.
    const Variant variants[] = {
        {"default", false, false, false}, {"zoom", true, false, false}, {"freeze", false, true, true}};
    for (const auto& variant : variants) {
        PageScriptOptions options;
        if (!options_for(variant, options))
            return false;
        auto scripts = build_page_scripts(options);
        if (!scripts.ok()) {
            std::cerr << "render-scripts: " << scripts.error().message << "\n";
            return false;
        }
        json list = json::array();
        for (std::size_t i = 0; i < scripts->size(); ++i) {
            // Pads the index to two digits, so index 3 of "zoom" gives "page/zoom/03.js" and index
            // 12 gives "page/zoom/12.js"; sorted by name, the files stay in running order up to
            // 99.
            const std::string file =
                std::string("page/") + variant.name + "/" + (i < 10 ? "0" : "") + std::to_string(i) + ".js";
            if (!write_file(dir / file, (*scripts)[i].source))
                return false;
            // The path is stored relative to the output folder, with the flag beside it, because
            // the flag cannot be seen in the script's text.
            list.push_back({{"file", file}, {"mainFrameOnly", (*scripts)[i].main_frame_only}});
        }
        manifest["pages"][variant.name] = list;
    }
    return true;
}

// Writes single scripts for tests that load only part of the bridge. Plain sources are copied as
// they are; those that need rendering are filled in afterwards.
bool write_pieces(const fs::path& dir, json& manifest) {
    // The core script alone, for tests that need the bridge without `ipc` (the call queue).
    auto core = render_template(script_source(ScriptName::Core),
                                TemplateValues().value("os_name", "macos").value("protocol_scheme", "http"));
    // The empty texts at positions 2, 3 and 5 are filled below by index, so adding or moving a row
    // means changing those indices too.
    std::vector<std::pair<std::string, std::string>> pieces = {
        {"ipc_port", std::string(script_source(ScriptName::IpcPort))},
        {"bootstrap", std::string(script_source(ScriptName::Bootstrap))},
        {"invoke", {}},
        {"core", {}},
        {"ipc", std::string(script_source(ScriptName::Ipc))},
        {"event", {}},
    };
    std::string event;
    if (!rendered(render_invoke_script(kTestKey), "invoke script", pieces[2].second) ||
        !rendered(core, "core script", pieces[3].second) ||
        !rendered(family_script(Family::Event), "event script", event))
        return false;
    // The function wrapper keeps the event script's own declarations out of the global scope when
    // the piece is run alone.
    pieces[5].second = "(function () { " + event + " })();";
    for (const auto& [name, text] : pieces) {
        if (!write_file(dir / ("pieces/" + name + ".js"), text))
            return false;
        manifest["pieces"][name] = "pieces/" + name + ".js";
    }
    return true;
}

// Writes the scripts that are evaluated in a running page. Listen scripts come first and are
// recorded with their inputs; emit, channel and answer scripts follow, recorded by file name, with
// the larger inputs under "answerValues" and "hostileValue".
bool write_evaluated(const fs::path& dir, json& manifest) {
    // The same ids as the two resize listeners below, so emitResize addresses both of them;
    // listenOther has id 8 and is left out.
    const std::uint32_t ids[] = {7, 9};
    const std::uint8_t bytes[] = {1, 2, 255};
    const json cases = {
        {"listenResizeAny",
         {{"event", "nuvet://resize"}, {"eventId", 7}, {"target", {{"kind", "Any"}}}, {"handler", 1001}}},
        {"listenResizeMain",
         {{"event", "nuvet://resize"},
          {"eventId", 9},
          {"target", {{"kind", "Window"}, {"label", "main"}}},
          {"handler", 1002}}},
        {"listenOther",
         {{"event", "other-event"}, {"eventId", 8}, {"target", {{"kind", "App"}}}, {"handler", 1003}}},
    };
    for (const auto& [name, c] : cases.items()) {
        std::string script;
        // The target goes in as JSON text, while the event name and the two numbers are passed as
        // values.
        if (!rendered(render_listen_script(c["event"].get<std::string>(), c["eventId"].get<std::uint32_t>(),
                                           c["target"].dump(), c["handler"].get<std::uint32_t>()),
                      name, script))
            return false;
        const std::string file = "evaluated/" + name + ".js";
        if (!write_file(dir / file, script))
            return false;
        manifest["evaluated"][name] = c;
        // Has to follow the assignment of `c`, which would otherwise replace the entry and lose
        // the file name.
        manifest["evaluated"][name]["file"] = file;
    }
    // Fallback answers around the JSON.parse switch: an object just over the threshold, and a
    // string of the same size, which stays a literal.
    const std::string large_object = json{{"text", std::string(10240, 'x') + "'\\"}}.dump();
    // With its quotes this is 20002 bytes of JSON, while the object above comes to 10254: 10240
    // letters, 3 bytes for the quote and the escaped backslash, and 11 for the braces, key and
    // string quotes.
    const std::string large_string = json(std::string(20000, 'y')).dump();
    manifest["answerValues"] = {{"large", large_object}, {"largeString", large_string}};
    // Page data that looks like script, with a member named "__proto__": it must arrive as data.
    const std::string hostile =
        json::parse(R"({"__proto__":{"polluted":true},"texts":["</script><script>window.ran=1</script>",)"
                    R"("${window.ran=1}","`+(window.ran=1)+`","\u2028\u2029","');window.ran=1;('",)"
                    R"("\"+(window.ran=1)+\""]})")
            .dump();
    // Stored as a string of JSON text, the same text that the three "Hostile" scripts below are
    // rendered from, so a test can compare what arrived with what was sent.
    manifest["hostileValue"] = hostile;
    // All of these are rendered while the list is built; a failure is only noticed when the loop
    // reaches its row. The four channel scripts for 1101 end in 0, 1, 2 and 3, so they can be run
    // as one sequence.
    const std::vector<std::pair<std::string, corvanta::Result<std::string>>> scripts = {
        {"emitResize",
         render_emit_script(kListenersFunctionName, "nuvet://resize", R"({"width":800,"height":600})", ids)},
        {"channelMessage", render_channel_message_script(1101, R"({"id":"quit"})", 0)},
        {"channelBytes", render_channel_bytes_script(1101, bytes, 1)},
        {"channelEnd", render_channel_end_script(1101, 2)},
        {"channelFetch", render_channel_fetch_script(1101, 42, 3)},
        {"answerSmall", render_answer_script(1201, R"({"it's":"a \"quoted\" \\ value"})")},
        {"answerLarge", render_answer_script(1202, large_object)},
        {"answerLargeString", render_answer_script(1203, large_string)},
        {"emitHostile", render_emit_script(kListenersFunctionName, "studio/data", hostile, ids)},
        {"answerHostile", render_answer_script(1204, hostile)},
        {"channelHostile", render_channel_message_script(1205, hostile, 0)},
    };
    for (const auto& [name, script] : scripts) {
        std::string text;
        if (!rendered(script, name, text))
            return false;
        const std::string file = "evaluated/" + name + ".js";
        if (!write_file(dir / file, text))
            return false;
        // Replaces any entry of that name, so the names here must differ from those of the listen
        // cases.
        manifest["evaluated"][name] = {{"file", file}};
    }
    return true;
}

// The side-button dispatch, each with the event it was rendered from (as the page should see it).
bool write_side_buttons(const fs::path& dir, json& manifest) {
    using corvanta::native::SideButton;
    using corvanta::native::SideButtonEvent;
    SideButtonEvent down;
    down.button = SideButton::Back;
    down.pressed = true;
    down.position = {30.5, 40};
    // Expected as `buttons` 9: the DOM's bit 1 for the primary button plus 8 for the back button,
    // which counts as held while it goes down.
    down.held = {true, false, false, true, false};
    down.click_count = 2;
    down.modifiers = {true, false, true, false};
    SideButtonEvent up;
    up.button = SideButton::Forward;
    up.pressed = false;
    up.position = {300, 120};
    // Expected as `buttons` 6, that is 2 + 4; the forward button's 16 is absent because it has
    // just been released.
    up.held = {false, true, true, false, false};
    up.click_count = 1;
    up.modifiers = {false, true, false, true};
    // The page sees coordinates divided by the zoom: 300 / 1.5 = 200 and 120 / 1.5 = 80. The first
    // event leaves the zoom at its default and expects its position unchanged.
    up.page_zoom = 1.5;
    // The expected values are written out by hand rather than computed, so they check the renderer
    // independently.
    const std::vector<std::pair<std::string, std::pair<SideButtonEvent, json>>> cases = {
        {"sideBackDown",
         {down,
          {{"type", "mousedown"},
           {"button", 3},
           {"buttons", 9},
           {"clientX", 30.5},
           {"clientY", 40},
           {"detail", 2},
           {"ctrlKey", true},
           {"metaKey", false},
           {"shiftKey", true},
           {"altKey", false}}}},
        {"sideForwardUp",
         {up,
          {{"type", "mouseup"},
           {"button", 4},
           {"buttons", 6},
           {"clientX", 200},
           {"clientY", 80},
           {"detail", 1},
           {"ctrlKey", false},
           {"metaKey", true},
           {"shiftKey", false},
           {"altKey", true}}}},
    };
    for (const auto& [name, c] : cases) {
        std::string text;
        if (!rendered(render_side_button_script(c.first), name, text))
            return false;
        const std::string file = "evaluated/" + name + ".js";
        if (!write_file(dir / file, text))
            return false;
        manifest["evaluated"][name] = {{"file", file}, {"expected", c.second}};
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: corvanta-render-scripts OUTPUT_DIR\n";
        return 2;
    }
    const fs::path dir = argv[1];
    std::error_code ignored;
    // Deletes the whole output folder, so scripts from an earlier run cannot linger; OUTPUT_DIR
    // must therefore hold nothing else. The error code keeps a failure from throwing.
    fs::remove_all(dir, ignored);
    json manifest = {{"invokeKey", kTestKey}, {"windowLabel", "main"}, {"webviewLabel", "main"}};
    // The order matters: each step adds its part to the manifest, and || evaluates the final dump
    // only after all four have succeeded. A failed run leaves no new manifest behind.
    if (!write_page_lists(dir, manifest) || !write_pieces(dir, manifest) || !write_evaluated(dir, manifest) ||
        !write_side_buttons(dir, manifest) || !write_file(dir / "manifest.json", manifest.dump(2)))
        return 1;
    return 0;
}
