#pragma once
// Reading a request of the "ipc" scheme into a call request.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calls/call.hpp"
#include "native/webview.hpp"

namespace corvanta::calls {

// A request read up to its body: everything but the body is checked and in `call`.
struct IpcHead {
    CallRequest call;
    std::string content_type = "application/octet-stream";
};

// Checks, in order: content type, invoke key, Origin, callback, error; the first failure's message
// is the body of the 500 answer. Needs no body, so a request can be refused before it is read.
Result<IpcHead> read_ipc_head(const native::SchemeRequest& request);
// Reads the body by the head's content type (the last check).
Result<CallRequest> complete_ipc_request(IpcHead head, const std::vector<std::uint8_t>& body);
// Both steps at once.
Result<CallRequest> read_ipc_request(const native::SchemeRequest& request,
                                     const std::vector<std::uint8_t>& body);

// Header lookup without regard to letter case.
std::optional<std::string_view> find_header(const std::vector<native::Header>& headers,
                                            std::string_view name);

// Tab and the characters from space to "~".
bool is_visible_ascii(std::string_view text);

// A decimal unsigned 32-bit number; a leading "+" is allowed, nothing else.
std::optional<std::uint32_t> parse_decimal_u32(std::string_view text);

// The command from the request path: without the leading "/", percent-decoded, invalid UTF-8
// replaced by U+FFFD.
std::string command_from_uri(std::string_view uri);

} // namespace corvanta::calls
