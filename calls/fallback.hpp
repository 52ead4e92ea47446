#pragma once
// The fallback path: a call posted as a JSON envelope through the "ipc" script message handler,
// answered by evaluating a script in the web view.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "calls/call.hpp"
#include "calls/dispatcher.hpp"

namespace corvanta::bridge {

// Envelope text to call request; the url is the posting frame's URL. The error message is the
// one shown in the page's console.
Result<CallRequest> parse_fallback_envelope(std::string_view text, const Url& frame_url);

// "console.error(<message as a JSON string>)".
std::string console_error_script(std::string_view message);

// "window.__NUVET_INTERNALS__.runCallback(<id>, <value>)" for the answer of a call; when the answer
// cannot be turned into a script, the error id receives why. Fails only when no script can be made.
Result<std::string> answer_script(const CallAnswer& answer, std::uint32_t callback, std::uint32_t error);

// Serves one envelope: parse failures reach the page console, answers are evaluated as scripts.
// `caller` is none when the web view is gone (the message is dropped).
void serve_fallback_message(std::string_view body, std::string_view frame_url,
                            const std::optional<Caller>& caller, Dispatcher& dispatcher,
                            std::function<void(std::string)> evaluate);

} // namespace corvanta::bridge
