/*
 * Builds the script texts the shell runs in its pages by filling in templates built into the
 * program. build_page_scripts assembles the ordered set for a page, while the other public
 * functions each return one script, such as an answer, an event or a channel message. Callback
 * values of several kinds all end in render_run_callback_script. Values passed with raw() are
 * already script text, so quoting or escaping has to happen before that call. A failure at any
 * step comes back as an error in place of a script.
 */
#include "page_scripts/page_scripts.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "support/json.hpp"

#include "page_scripts/protocol_names.hpp"
#include "page_scripts/script_literal.hpp"
#include "page_scripts/script_source.hpp"
#include "page_scripts/template.hpp"
#include "support/invoke_key.hpp"

namespace corvanta::page_scripts {

namespace {

// Above this many bytes an answer that is an object or array is written as JSON.parse('…')...
constexpr std::size_t kJsonParseThreshold = 10240;
// ...unless that expression would be this long or longer.
constexpr std::size_t kMaxJsonParseExpression = (std::size_t(1) << 30) - 2;

Json text(std::string_view s) {
    return Json(std::string(s));
}

// A script as built into the program. A missing one is an error, never an empty script.
Result<std::string_view> source(ScriptName name) {
    // An empty view is the sign of a missing script, so a file that is built in but empty is
    // reported the same way.
    const std::string_view text = script_source(name);
    if (text.empty())
        return Error::internal("page script `" + std::string(script_file_name(name)) + "` is not built in");
    return text;
}

// Evaluated scripts are one expression; a file's final newline is no part of it.
std::string without_final_newline(std::string_view text) {
    // Removes every newline and carriage return at the end, not just one; other trailing
    // whitespace stays.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return std::string(text);
}

Result<std::string> render(ScriptName name, const TemplateValues& values) {
    return without_final_newline(TRY(render_template(TRY(source(name)), values)));
}

// Proves to the page that a listener registration comes from the shell. Drawn once per run, on
// first use, like the invoke key; the core bundle and every listen script of the run carry it.
Result<std::string> registration_key() {
    // The static holds the whole result, so a failed draw is kept too and each later call returns
    // the same error.
    static const Result<std::string> key = generate_invoke_key();
    if (!key.ok())
        return key.error();
    return key.value();
}

Result<std::string> render_metadata(const PageScriptOptions& options) {
    return render(ScriptName::Metadata, TemplateValues()
                                            .value("window_label", text(options.window_label))
                                            .value("webview_label", text(options.webview_label)));
}

// The inner scripts are rendered first and then placed into the bundle as finished text. The ipc
// script goes in as it stands, with no values filled in. The bundle itself skips render(), so a
// newline at its end is kept.
Result<std::string> render_core_bundle(const PageScriptOptions& options) {
    const Json pattern = {{"pattern", "brownfield"}};
    const std::string pattern_script =
        TRY(render(ScriptName::Pattern, TemplateValues().value("pattern", pattern)));
    const std::string core_script = TRY(
        render(ScriptName::Core, TemplateValues()
                                     .value("os_name", text(kOsName))
                                     .value("protocol_scheme", options.use_https_scheme ? "https" : "http")));
    const std::string delivery_script =
        TRY(render(ScriptName::EventDelivery, TemplateValues()
                                                  .value("function_name", text(kListenersFunctionName))
                                                  .value("registration_key", text(TRY(registration_key())))));
    TemplateValues parts;
    // A slot that is switched off still gets a value, the empty text.
    parts.raw("freeze_prototype", options.freeze_prototype ? "Object.freeze(Object.prototype)" : "")
        .raw("pattern", pattern_script)
        .raw("ipc", std::string(TRY(source(ScriptName::Ipc))))
        .raw("core", core_script)
        .raw("event_delivery", delivery_script);
    return render_template(TRY(source(ScriptName::CoreBundle)), parts);
}

// The function gives each family script a scope of its own, so its declarations cannot clash with
// another's. The closing part follows on the same line, so a body must not end in a line comment.
std::string wrap_family_script(std::string_view body) {
    return "(function () { " + std::string(body) + " })();";
}

// Event names are checked before they get here; escaping keeps the quoted literal whole anyway.
std::string single_quoted_content(std::string_view s) {
    // The text it's becomes it\'s. A line break is written as an escape of two characters, because
    // a real one would end the literal early.
    std::string out;
    for (const char c : s) {
        if (c == '\\' || c == '\'')
            out.push_back('\\');
        if (c == '\n' || c == '\r') {
            out.append(c == '\n' ? "\\n" : "\\r");
            continue;
        }
        out.push_back(c);
    }
    return out;
}

// The answer's JSON text as a script expression.
std::string answer_value(std::string_view json) {
    // The size is tested first, so front() is never read on empty text. Short texts, and long ones
    // that are a string or another scalar, stay plain literals.
    if (json.size() <= kJsonParseThreshold || (json.front() != '{' && json.front() != '['))
        return script_literal(json);
    // The 14 is the 12 characters before the text and the 2 after it.
    std::size_t length = json.size() + 14; // JSON.parse('…')
    // Each of these characters takes one more byte once escaped. {"a":"it's"} has 12 bytes and one
    // quote to escape, so it counts as 12 + 14 + 1 = 27. Counting ahead avoids building a huge
    // expression only to discard it.
    for (const char c : json)
        length += c == '\\' || c == '\'' || c == '\n' || c == '\r';
    return length >= kMaxJsonParseExpression ? script_literal(json) : json_parse_expression(json);
}

} // namespace

// The call encoder is a script in its own right and goes in as source text, while the names and
// the key go in as JSON values.
Result<std::string> render_invoke_script(std::string_view invoke_key) {
    TemplateValues values;
    values.raw("call_encoder", without_final_newline(TRY(source(ScriptName::CallEncoder))))
        .value("os_name", text(kOsName))
        .value("fetch_channel_data_command", text(kChannelFetchCommand))
        .value("invoke_key", text(invoke_key));
    return render(ScriptName::Invoke, values);
}

// The order of the calls is the order of the returned list: port, bootstrap, invoke, metadata,
// core bundle, family scripts, extra scripts, zoom. The first failure ends the build, so a caller
// never receives a partial list.
Result<std::vector<native::UserScript>> build_page_scripts(const PageScriptOptions& options) {
    std::vector<native::UserScript> scripts;
    // Scripts added this way all carry `true` in their second field; the extra scripts below are
    // copied whole and keep their own setting.
    const auto add = [&scripts](std::string source) { scripts.push_back({std::move(source), true}); };
    add(std::string(TRY(source(ScriptName::IpcPort))));
    add(std::string(TRY(source(ScriptName::Bootstrap))));
    add(options.invoke_script);
    add(TRY(render_metadata(options)));
    add(TRY(render_core_bundle(options)));
    for (const auto& body : options.family_scripts)
        add(wrap_family_script(body));
    for (const auto& extra : options.extra_scripts)
        scripts.push_back(extra);
    if (options.zoom_hotkeys)
        add(TRY(render(ScriptName::Zoom, TemplateValues().value("os_name", text(kOsName)))));
    return scripts;
}

// Path is the one family whose values are fixed here, as "/" and ":". The return after the switch
// is reached only by a value that is none of the listed families.
Result<std::string> family_script(Family family) {
    switch (family) {
    case Family::Path:
        return render(ScriptName::Path, TemplateValues().value("sep", "/").value("delimiter", ":"));
    case Family::Event:
        return render(ScriptName::Event, TemplateValues());
    case Family::Window:
        return render(ScriptName::DragRegion, TemplateValues().value("os_name", text(kOsName)));
    case Family::Webview:
        return render(ScriptName::Print, TemplateValues());
    }
    return Error::internal("unknown command family script");
}

Result<std::string> render_listen_script(std::string_view event, std::uint32_t event_id,
                                         std::string_view target_json, std::uint32_t handler_id) {
    // Parsing without exceptions turns bad text into a discarded value, which becomes an ordinary
    // error. The target is then written out again from the parsed value, so only well-formed JSON
    // gets into the script.
    const Json target = Json::parse(target_json, nullptr, false);
    if (target.is_discarded())
        return Error::internal("a listener target must be JSON text");
    // Literals rather than JSON.parse('…'): by the time this runs, page script may have replaced
    // JSON.parse and would see (or choose) what is registered.
    TemplateValues values;
    // This must be the same key the core bundle carries, and both get it from registration_key().
    values.raw("key", json_text(text(TRY(registration_key()))))
        .raw("event", json_text(text(event)))
        .raw("event_id", std::to_string(event_id))
        .raw("target", json_text(target))
        .raw("handler", std::to_string(handler_id));
    return render(ScriptName::Listen, values);
}

// The two names are escaped for a single-quoted literal, and an empty payload is sent as null. The
// ids become an array, so 3 and 7 are written as [3,7].
Result<std::string> render_emit_script(std::string_view function_name, std::string_view event,
                                       std::string_view payload_json, std::span<const std::uint32_t> ids) {
    TemplateValues values;
    values.raw("function_name", single_quoted_content(function_name))
        .raw("event", single_quoted_content(event))
        .raw("payload", payload_json.empty() ? "null" : script_literal(payload_json))
        .raw("ids", Json(std::vector<std::uint32_t>(ids.begin(), ids.end())).dump());
    return render(ScriptName::DeliverEvent, values);
}

// `value_expression` is inserted as code, so callers must pass a complete script expression and
// turn data into a literal first. An empty one is refused because it would leave the script
// without a value.
Result<std::string> render_run_callback_script(std::uint32_t callback_id, std::string_view value_expression) {
    if (value_expression.empty())
        return Error::internal("a callback needs a value");
    TemplateValues values;
    values.raw("id", std::to_string(callback_id)).raw("value", std::string(value_expression));
    return render(ScriptName::RunCallback, values);
}

namespace {

// A number as a script literal; anything that is not a finite number becomes 0, so the text can
// only ever be a number.
std::string number_literal(double value) {
    // Infinity and NaN would otherwise be printed as words and read by the script as identifiers.
    if (!std::isfinite(value))
        return "0";
    char buffer[32];
    // to_chars ignores the locale, so the decimal mark is always a point, and the shortest form of
    // a double fits the 32 bytes.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : "0";
}

std::string bool_literal(bool value) {
    return value ? "true" : "false";
}

// The bits of MouseEvent.buttons.
int buttons_mask(const native::MouseButtons& held) {
    // Primary and back held together give 1 | 8 = 9.
    return (held.primary ? 1 : 0) | (held.secondary ? 2 : 0) | (held.auxiliary ? 4 : 0) |
           (held.back ? 8 : 0) | (held.forward ? 16 : 0);
}

} // namespace

Result<std::string> render_side_button_script(const native::SideButtonEvent& event) {
    // A zoom that is zero, negative or not finite counts as 1, which keeps the divisions below
    // meaningful. At zoom 1.5 a position of 300 becomes 200 in the page's own units.
    const double zoom = std::isfinite(event.page_zoom) && event.page_zoom > 0 ? event.page_zoom : 1;
    TemplateValues values;
    // `button` and `buttons` number things differently: Back is 3 in the first but bit 8 in the
    // second, and Forward is 4 and bit 16. A negative click count is sent as 0.
    values.raw("type", event.pressed ? "mousedown" : "mouseup")
        .raw("x", number_literal(event.position.x / zoom))
        .raw("y", number_literal(event.position.y / zoom))
        .raw("detail", std::to_string(std::max(event.click_count, 0)))
        .raw("button", event.button == native::SideButton::Back ? "3" : "4")
        .raw("buttons", std::to_string(buttons_mask(event.held)))
        .raw("ctrl", bool_literal(event.modifiers.control))
        .raw("meta", bool_literal(event.modifiers.command))
        .raw("shift", bool_literal(event.modifiers.shift))
        .raw("alt", bool_literal(event.modifiers.option));
    return render(ScriptName::SideButton, values);
}

// Large objects and arrays may go out as a JSON.parse expression; answer_value makes that choice.
Result<std::string> render_answer_script(std::uint32_t callback_id, std::string_view json_text) {
    if (json_text.empty())
        return Error::internal("an answer needs a JSON text");
    return render_run_callback_script(callback_id, answer_value(json_text));
}

// Message and index travel together in one object. Unlike an answer, the message goes through
// script_literal whatever its size.
Result<std::string> render_channel_message_script(std::uint32_t callback_id, std::string_view json_text,
                                                  std::uint64_t index) {
    if (json_text.empty())
        return Error::internal("a channel message needs a JSON text");
    return render_run_callback_script(callback_id, "{message: " + script_literal(json_text) +
                                                       ", index: " + std::to_string(index) + "}");
}

// The bytes 1 and 2 at index 0 give {message: new Uint8Array([1,2]).buffer, index: 0}. An empty
// span is no error and gives an empty buffer.
Result<std::string> render_channel_bytes_script(std::uint32_t callback_id,
                                                std::span<const std::uint8_t> bytes, std::uint64_t index) {
    const std::string array = Json(std::vector<std::uint8_t>(bytes.begin(), bytes.end())).dump();
    return render_run_callback_script(callback_id, "{message: new Uint8Array(" + array +
                                                       ").buffer, index: " + std::to_string(index) + "}");
}

// The end uses the same `index` field as the messages, holding the count: 3 gives {end: true,
// index: 3}.
Result<std::string> render_channel_end_script(std::uint32_t callback_id, std::uint64_t count) {
    return render_run_callback_script(callback_id, "{end: true, index: " + std::to_string(count) + "}");
}

// The script carries the id of the data and not the data itself. That id goes in as a JSON string,
// while the callback id and the index are bare numbers.
Result<std::string> render_channel_fetch_script(std::uint32_t callback_id, std::uint32_t data_id,
                                                std::uint64_t index) {
    TemplateValues values;
    values.value("fetch_channel_data_command", text(kChannelFetchCommand))
        .value("data_id", text(std::to_string(data_id)))
        .raw("callback_id", std::to_string(callback_id))
        .raw("index", std::to_string(index));
    return render(ScriptName::ChannelFetch, values);
}

} // namespace corvanta::page_scripts
