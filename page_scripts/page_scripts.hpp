#pragma once
// The scripts every page receives at document start, and the scripts the shell evaluates in a page
// later (listener registration, event delivery, callbacks, channel data).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "native/webview.hpp"

namespace corvanta::page_scripts {

inline constexpr std::string_view kOsName = "macos";
inline constexpr std::string_view kListenersFunctionName = "__internal_unstable_listeners_function_id__";

struct PageScriptOptions {
    std::string window_label;
    std::string webview_label;
    std::string invoke_script; // from render_invoke_script, once per run
    bool freeze_prototype = false;
    bool zoom_hotkeys = false;
    bool use_https_scheme = false;
    // Bodies of the command families' scripts, in family registration order.
    std::vector<std::string> family_scripts;
    // The web view creator's own scripts, each with its own main-frame flag.
    std::vector<native::UserScript> extra_scripts;
};

// Every renderer fails (rather than giving an empty or partial script) when a template and the
// values this file supplies for it disagree.

// The invoke script with the run's key in it. Render once per run; never log the result.
Result<std::string> render_invoke_script(std::string_view invoke_key);

// Every document-start script of one web view, in injection order, starting with the message port.
Result<std::vector<native::UserScript>> build_page_scripts(const PageScriptOptions& options);

enum class Family { Path, Event, Window, Webview };

// The page script of a command family (a body; build_page_scripts wraps it).
Result<std::string> family_script(Family family);

// Registers a page listener for "listen": `target_json` is the target's JSON text. The script
// carries the run's registration key, without which the page refuses a registration.
Result<std::string> render_listen_script(std::string_view event, std::uint32_t event_id,
                                         std::string_view target_json, std::uint32_t handler_id);

// Hands one event to the page's listeners `ids`; `payload_json` is the payload's JSON text.
Result<std::string> render_emit_script(std::string_view function_name, std::string_view event,
                                       std::string_view payload_json, std::span<const std::uint32_t> ids);

// "window.__NUVET_INTERNALS__.runCallback({id}, {value})" with a script expression as the value.
Result<std::string> render_run_callback_script(std::uint32_t callback_id, std::string_view value_expression);

// Dispatches a side button's "mousedown" or "mouseup" at the element under the pointer; its value
// is true unless a listener prevented the event. The event's zoom turns the web view's points into
// the page's CSS pixels. Made of numbers and booleans only: nothing from the page goes into it.
Result<std::string> render_side_button_script(const native::SideButtonEvent& event);

// The answer to a call on the fallback path: runCallback with `json_text` as the value. A long
// object or array goes through JSON.parse('…'), which engines read faster than the same literal.
Result<std::string> render_answer_script(std::uint32_t callback_id, std::string_view json_text);

// The values a channel sends: a JSON text, bytes, or the end mark after `count` values.
Result<std::string> render_channel_message_script(std::uint32_t callback_id, std::string_view json_text,
                                                  std::uint64_t index);
Result<std::string> render_channel_bytes_script(std::uint32_t callback_id,
                                                std::span<const std::uint8_t> bytes, std::uint64_t index);
Result<std::string> render_channel_end_script(std::uint32_t callback_id, std::uint64_t count);

// Asks the native side for a parked channel value and hands it to the channel's callback.
Result<std::string> render_channel_fetch_script(std::uint32_t callback_id, std::uint32_t data_id,
                                                std::uint64_t index);

} // namespace corvanta::page_scripts
