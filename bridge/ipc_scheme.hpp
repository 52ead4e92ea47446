#pragma once
// Serving one request of the "ipc" scheme, from reading it to the response the page receives.

#include <functional>
#include <optional>

#include "bridge/call.hpp"
#include "bridge/dispatcher.hpp"
#include "platform/native.hpp"

namespace corvanta::bridge {

// Completes the request; may be called from any thread, exactly once per request (never for a
// call dropped for its invoke key).
using SchemeFinisher = std::function<void(native::SchemeResponse)>;

// `caller` is none when the web view bound to the scheme handler no longer exists.
void serve_ipc_request(const native::SchemeRequest& request, const std::optional<Caller>& caller,
                       Dispatcher& dispatcher, SchemeFinisher finish);

// 200 with "Nuvet-Response" ok or error and the matching content type and body.
native::SchemeResponse response_for_answer(const CallAnswer& answer);

} // namespace corvanta::bridge
