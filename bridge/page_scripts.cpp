/*
 * Produces the JavaScript the shell runs in pages by filling script templates. build_page_scripts
 * assembles the ordered list for a page, while the other render functions each make one script for
 * a single listener, event, callback or channel message. Channel messages and endings all go
 * through render_run_callback_script, differing only in the expression they pass. Functions
 * returning a Result report a failed render; the plain string ones go through render_fixed and
 * give an empty string instead.
 */
#include "bridge/page_scripts.hpp"

#include <nlohmann/json.hpp>

#include "bridge/script_source.hpp"
#include "bridge/template.hpp"

namespace corvanta::bridge {

namespace {

using Json = nlohmann::json;

// Names go to value() as JSON strings; raw() is given text that is already script source, so its
// callers must do their own quoting.
Json text(std::string_view s) {
    return Json(std::string(s));
}

// Evaluated scripts are one expression; a file's final newline is no part of it.
std::string without_final_newline(std::string_view source) {
    // The loop drops every trailing line break, "\r\n" included, and leaves an empty string if
    // nothing else was there.
    while (!source.empty() && (source.back() == '\n' || source.back() == '\r'))
        source.remove_suffix(1);
    return std::string(source);
}

// For templates whose values are all supplied in this file: a missing one is a fault here that the
// unit tests catch, so the text is left empty rather than making every caller handle it.
std::string render_fixed(ScriptName name, const TemplateValues& values) {
    auto rendered = render_template(script_source(name), values);
    return rendered.ok() ? without_final_newline(*rendered) : std::string();
}

Result<std::string> render_metadata(const PageScriptOptions& options) {
    return render_template(script_source(ScriptName::Metadata),
                           TemplateValues()
                               .value("window_label", text(options.window_label))
                               .value("webview_label", text(options.webview_label)));
}

// The pattern, core and event delivery parts are rendered first, because the bundle template takes
// them as finished source. A failure in one of them is returned before the bundle is touched.
Result<std::string> render_core_bundle(const PageScriptOptions& options) {
    const Json pattern = {{"pattern", "brownfield"}};
    const std::string pattern_script =
        TRY(render_template(script_source(ScriptName::Pattern), TemplateValues().value("pattern", pattern)));
    const std::string core_script =
        TRY(render_template(script_source(ScriptName::Core),
                            TemplateValues()
                                .value("os_name", text(kOsName))
                                .value("protocol_scheme", options.use_https_scheme ? "https" : "http")));
    const std::string delivery_script = TRY(render_template(
        script_source(ScriptName::EventDelivery), TemplateValues()
                                                      .value("function_name", text(kListenersFunctionName))
                                                      .value("store_name", text(kListenersObjectName))));
    TemplateValues parts;
    // With the option off the placeholder still gets a value, the empty string, since a missing
    // value would fail the render.
    parts.raw("freeze_prototype", options.freeze_prototype ? "Object.freeze(Object.prototype)" : "")
        .raw("pattern", pattern_script)
        .raw("ipc", std::string(script_source(ScriptName::Ipc)))
        .raw("core", core_script)
        .raw("event_delivery", delivery_script);
    return render_template(script_source(ScriptName::CoreBundle), parts);
}

// The function scope keeps a family's var and function declarations out of the page's globals. A
// body must not end in a line comment: the closing brace follows on the same line and would be
// commented out.
std::string wrap_family_script(std::string_view body) {
    return "(function () { " + std::string(body) + " })();";
}

Result<std::string> render_zoom() {
    return render_template(script_source(ScriptName::Zoom), TemplateValues().value("os_name", text(kOsName)));
}

} // namespace

std::string render_invoke_script(std::string_view invoke_key) {
    TemplateValues values;
    // The encoder is inserted inside another script, so its final line break is removed first.
    values.raw("call_encoder", without_final_newline(script_source(ScriptName::CallEncoder)))
        .value("os_name", text(kOsName))
        .value("fetch_channel_data_command", text(kFetchChannelDataCommand))
        .value("invoke_key", text(invoke_key));
    return render_fixed(ScriptName::Invoke, values);
}

// List order is part of the contract: port and bootstrap, then the invoke script, metadata and
// core bundle, then families, extras and zoom. A failed render abandons the whole list, so callers
// never get a partial one.
Result<std::vector<native::UserScript>> build_page_scripts(const PageScriptOptions& options) {
    std::vector<native::UserScript> scripts;
    const auto add = [&scripts](std::string source) { scripts.push_back({std::move(source), true}); };
    add(std::string(script_source(ScriptName::IpcPort)));
    add(std::string(script_source(ScriptName::Bootstrap)));
    add(options.invoke_script);
    add(TRY(render_metadata(options)));
    add(TRY(render_core_bundle(options)));
    for (const auto& body : options.family_scripts)
        add(wrap_family_script(body));
    // Extras are complete UserScript values and keep their own second field, where add() sets it
    // to true.
    for (const auto& extra : options.extra_scripts)
        scripts.push_back(extra);
    if (options.zoom_hotkeys)
        add(TRY(render_zoom()));
    return scripts;
}

std::string family_script(Family family) {
    switch (family) {
    case Family::Path:
        return render_fixed(ScriptName::Path, TemplateValues().value("sep", "/").value("delimiter", ":"));
    case Family::Event:
        return render_fixed(ScriptName::Event,
                            TemplateValues().value("store_name", text(kListenersObjectName)));
    case Family::Window:
        return render_fixed(ScriptName::DragRegion, TemplateValues().value("os_name", text(kOsName)));
    case Family::Webview:
        return without_final_newline(script_source(ScriptName::Print));
    }
    // Reached only by a value outside the listed families; it yields no script.
    return {};
}

// target_json is already serialized, hence value_text, while event is a plain name that text()
// turns into a JSON string.
std::string render_listen_script(std::string_view event, std::uint32_t event_id, std::string_view target_json,
                                 std::uint32_t handler_id) {
    TemplateValues values;
    values.value("store_name", text(kListenersObjectName))
        .value("event", text(event))
        .value("event_id", event_id)
        .value_text("target", target_json)
        .value("handler", handler_id);
    return render_fixed(ScriptName::Listen, values);
}

namespace {

// Event names are checked before they get here; escaping keeps the quoted literal whole anyway.
std::string single_quoted_content(std::string_view s) {
    std::string out;
    for (const char c : s) {
        // A quote or backslash gets a backslash in front and is then appended below, so it's
        // becomes it\'s.
        if (c == '\\' || c == '\'')
            out.push_back('\\');
        // A raw line break may not stand inside a quoted JavaScript literal, so it is replaced by
        // its two-character escape, and continue keeps the original out.
        if (c == '\n' || c == '\r') {
            out.append(c == '\n' ? "\\n" : "\\r");
            continue;
        }
        out.push_back(c);
    }
    return out;
}

} // namespace

std::string render_emit_script(std::string_view function_name, std::string_view event,
                               std::string_view payload_json, std::span<const std::uint32_t> ids) {
    // All four values are raw: the two names are escaped for single quotes, and the payload and
    // ids are JSON text. An empty payload becomes null, as a gap would not be a valid expression;
    // ids 3 and 7 become [3,7].
    TemplateValues values;
    values.raw("function_name", single_quoted_content(function_name))
        .raw("event", single_quoted_content(event))
        .raw("payload", payload_json.empty() ? "null" : std::string(payload_json))
        .raw("ids", Json(std::vector<std::uint32_t>(ids.begin(), ids.end())).dump());
    return render_fixed(ScriptName::DeliverEvent, values);
}

// value_expression is pasted in as JavaScript, not just JSON, which lets the channel functions
// pass an ArrayBuffer. It must be one complete expression.
std::string render_run_callback_script(std::uint32_t callback_id, std::string_view value_expression) {
    TemplateValues values;
    values.raw("id", std::to_string(callback_id)).raw("value", std::string(value_expression));
    return render_fixed(ScriptName::RunCallback, values);
}

// Message "hi" with index 2 gives {message: "hi", index: 2}. json_text must not be empty, or the
// object literal would not parse.
std::string render_channel_message_script(std::uint32_t callback_id, std::string_view json_text,
                                          std::uint64_t index) {
    return render_run_callback_script(callback_id, "{message: " + std::string(json_text) +
                                                       ", index: " + std::to_string(index) + "}");
}

std::string render_channel_bytes_script(std::uint32_t callback_id, std::span<const std::uint8_t> bytes,
                                        std::uint64_t index) {
    // A byte vector serializes as an array of numbers, so bytes 1 and 255 arrive as new
    // Uint8Array([1,255]).buffer.
    const std::string array = Json(std::vector<std::uint8_t>(bytes.begin(), bytes.end())).dump();
    return render_run_callback_script(callback_id, "{message: new Uint8Array(" + array +
                                                       ").buffer, index: " + std::to_string(index) + "}");
}

// The index here is the message count: if messages were numbered 0 to 2, the end carries 3, one
// past the last.
std::string render_channel_end_script(std::uint32_t callback_id, std::uint64_t count) {
    return render_run_callback_script(callback_id, "{end: true, index: " + std::to_string(count) + "}");
}

// Sends a script that refers to the data by id instead of carrying it. data_id goes in as a JSON
// string, 7 as "7", while callback_id and index are bare digits.
std::string render_channel_fetch_script(std::uint32_t callback_id, std::uint32_t data_id,
                                        std::uint64_t index) {
    TemplateValues values;
    values.value("fetch_channel_data_command", text(kFetchChannelDataCommand))
        .value("data_id", text(std::to_string(data_id)))
        .raw("callback_id", std::to_string(callback_id))
        .raw("index", std::to_string(index));
    return render_fixed(ScriptName::ChannelFetch, values);
}

} // namespace corvanta::bridge
