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
#include "native/backend.hpp"
#include "windows/window_model.hpp"

namespace corvanta::calls {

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

// The message handler's own transport: the backend's script messages come here directly, and the
// answers go straight back to the posting document as scripts. Main thread.
class FallbackServer {
  public:
    FallbackServer(Dispatcher& dispatcher, native::Backend& backend, const windows::WindowModel& windows)
        : m_dispatcher(dispatcher), m_backend(backend), m_windows(windows) {}

    // Judged by the document that posted it, as the backend saw it: a message from a document its
    // web view no longer shows is dropped, whatever address the web view is on its way to.
    void on_message(native::WebViewId webview, native::ScriptMessage message);
    // A message the backend refused for its key (it never reached here): a dropped call all the same.
    void on_refused() { m_dispatcher.report_wrong_key(); }

  private:
    Dispatcher& m_dispatcher;
    native::Backend& m_backend;
    const windows::WindowModel& m_windows;
};

} // namespace corvanta::calls
