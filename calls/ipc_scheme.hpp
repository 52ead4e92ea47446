#pragma once
// Serving requests of the "ipc" scheme, from their head to the response the page receives.
//
// A request is judged by its headers before its body is touched: a wrong invoke key fails the
// request at once with a network-level error (no answer, nothing kept), and only a request that
// carries the key has its body read, off the loop and up to kMaxCallBytes.

#include <map>
#include <optional>

#include "calls/call.hpp"
#include "calls/dispatcher.hpp"
#include "calls/ipc_request.hpp"
#include "native/backend.hpp"
#include "windows/window_model.hpp"

namespace corvanta::calls {

// 200 with "Nuvet-Response" ok or error and the matching content type and body. An answer handed
// over gives up its bytes rather than have them copied.
native::SchemeResponse response_for_answer(const CallAnswer& answer);
native::SchemeResponse response_for_answer(CallAnswer&& answer);

// The 500 answer for a body over the cap.
inline constexpr std::string_view kBodyTooLargeMessage = "request body is larger than 64 MiB";
inline constexpr std::string_view kBodyUnreadableMessage = "request body could not be read";

// The scheme's own transport: the backend's facts about "ipc" requests come here directly, and
// the answers go straight back to the backend. Main thread.
class IpcSchemeServer {
  public:
    IpcSchemeServer(Dispatcher& dispatcher, native::Backend& backend, const windows::WindowModel& windows)
        : m_dispatcher(dispatcher), m_backend(backend), m_windows(windows) {}

    // A call belongs to the document its web view shows when the request arrives.
    void on_request(const native::SchemeRequest& request);
    void on_body(native::RequestId id, native::SchemeBody body);
    void on_cancelled(native::RequestId id);
    std::size_t waiting() const { return m_waiting.size(); }

  private:
    struct Waiting {
        IpcHead head;
        Caller caller;
    };
    void answer_text(native::RequestId id, int status, std::string_view message);

    Dispatcher& m_dispatcher;
    native::Backend& m_backend;
    const windows::WindowModel& m_windows;
    std::map<native::RequestId, Waiting> m_waiting;
};

} // namespace corvanta::calls
