#pragma once
// Serving requests of the "ipc" scheme, from their head to the response the page receives.
//
// A request is judged by its headers before its body is touched: a wrong invoke key fails the
// request at once with a network-level error (no answer, nothing kept), and only a request that
// carries the key has its body read, off the loop and up to kMaxCallBytes.

#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "calls/call.hpp"
#include "calls/dispatcher.hpp"
#include "calls/ipc_request.hpp"
#include "native/webview.hpp"

namespace corvanta::bridge {

// 200 with "Nuvet-Response" ok or error and the matching content type and body. An answer handed
// over gives up its bytes rather than have them copied.
native::SchemeResponse response_for_answer(const CallAnswer& answer);
native::SchemeResponse response_for_answer(CallAnswer&& answer);

// The 500 answer for a body over the cap.
inline constexpr std::string_view kBodyTooLargeMessage = "request body is larger than 64 MiB";
inline constexpr std::string_view kBodyUnreadableMessage = "request body could not be read";

class IpcSchemeServer {
  public:
    // What the server asks of the platform for one request.
    struct Platform {
        std::function<void(native::RequestId, native::SchemeResponse)> finish; // any thread
        std::function<void(native::RequestId)> fail;                           // main thread
        std::function<void(native::RequestId, std::size_t cap)> read_body;     // main thread
        // Whether the caller's document is still the one its web view shows.
        std::function<bool(const Caller&)> still_current;
    };

    IpcSchemeServer(Dispatcher& dispatcher, Platform platform)
        : m_dispatcher(dispatcher), m_platform(std::move(platform)) {}

    // `caller` is none when the web view bound to the scheme handler no longer exists.
    void on_request(const native::SchemeRequest& request, const std::optional<Caller>& caller);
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
    Platform m_platform;
    std::map<native::RequestId, Waiting> m_waiting; // main thread only
};

} // namespace corvanta::bridge
