/*
 * Builds a CallRequest from a scheme request in two steps: read_ipc_head takes what the address
 * and headers give, and complete_ipc_request adds the body. The content type found in the first
 * step travels inside IpcHead and decides how the second step reads the bytes. Checks return an
 * Error directly or through TRY, so the first failure ends the reading. The helpers keep no state
 * of their own; only the parsed Origin comes from a per-thread memory in parse_recent_url.
 */
#include "calls/ipc_request.hpp"

#include "calls/json_reader.hpp"
#include "calls/recent_url.hpp"
#include "support/ascii.hpp"
#include "support/http_token.hpp"
#include "support/url_host.hpp"
#include "support/utf8.hpp"

namespace corvanta::calls {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// "type/subtype" with optional "; name=value" parameters (values may be quoted).
bool is_media_type(std::string_view text) {
    size_t semicolon = text.find(';');
    std::string_view essence = trim(text.substr(0, semicolon));
    size_t slash = essence.find('/');
    if (slash == std::string_view::npos || !is_http_token(essence.substr(0, slash)) ||
        !is_http_token(essence.substr(slash + 1)))
        return false;
    // Each turn drops everything up to the last semicolon found, then cuts at the next one. For
    // "text/plain; charset=utf-8" the semicolon is at 10, 11 characters go, no further semicolon
    // is found, and the turn that checks "charset=utf-8" is the last.
    while (semicolon != std::string_view::npos) {
        text.remove_prefix(semicolon + 1);
        semicolon = text.find(';');
        std::string_view parameter = trim(text.substr(0, semicolon));
        // An empty parameter, as after a trailing ";", is allowed. Skipping it cannot loop forever
        // because semicolon has already moved on.
        if (parameter.empty())
            continue;
        size_t equals = parameter.find('=');
        if (equals == std::string_view::npos || !is_http_token(trim(parameter.substr(0, equals))))
            return false;
        std::string_view value = trim(parameter.substr(equals + 1));
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
        if (!quoted && !is_http_token(value))
            return false;
    }
    return true;
}

struct HeaderRule {
    const char* name;
    const char* missing;
    const char* not_visible;
};

Result<std::string_view> required_header(const std::vector<native::Header>& headers, const HeaderRule& rule) {
    auto value = find_header(headers, rule.name);
    if (!value)
        return Error::invalid(rule.missing);
    if (!is_visible_ascii(*value))
        return Error::invalid(rule.not_visible);
    return *value;
}

Result<std::uint32_t> callback_header(const std::vector<native::Header>& headers, const HeaderRule& rule,
                                      const char* not_numeric) {
    auto text = TRY(required_header(headers, rule));
    auto id = parse_decimal_u32(text);
    if (!id)
        return Error::invalid(not_numeric);
    return *id;
}

Result<CallBody> read_body(std::string_view content_type, const std::vector<std::uint8_t>& body) {
    // The whole text is compared, so "application/json; charset=utf-8" passes is_media_type but
    // ends in the "not implemented" error below.
    if (content_type == "application/octet-stream")
        return CallBody(Bytes(body));
    if (content_type == "application/json") {
        // Empty text is not valid JSON, so a call sent without arguments is given an empty object
        // instead of reaching read_json.
        if (body.empty())
            return CallBody(Json::object());
        auto value = read_json(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
        if (!value)
            return value.take_error();
        return CallBody(std::move(*value));
    }
    return Error::invalid("content type " + std::string(content_type) + " is not implemented");
}

// encodeURIComponent's output: what the URL parser keeps as it is in a path.
bool is_plain_path_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')' ||
           c == '%';
}

// The path of "ipc://localhost/<one segment>" when parsing the address could not change it: no
// character to encode or strip, no second segment, no dot segment (".", "..", or "%2e" in one).
// The page sends every call this way, so the full parser runs only for anything else.
std::optional<std::string_view> plain_call_path(std::string_view uri) {
    constexpr std::string_view prefix = "ipc://localhost/";
    if (uri.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    std::string_view path = uri.substr(prefix.size());
    // "/", "?" and "#" are not plain characters, so a second segment, a query or a fragment also
    // sends the address to the full parser.
    for (char c : path)
        if (!is_plain_path_char(c))
            return std::nullopt;
    if (path == "." || path == ".." || path.find("%2e") != std::string_view::npos ||
        path.find("%2E") != std::string_view::npos)
        return std::nullopt;
    return path;
}

} // namespace

// The first match wins when a header is repeated. The view points into the vector's own string, so
// it must not outlive the headers.
std::optional<std::string_view> find_header(const std::vector<native::Header>& headers,
                                            std::string_view name) {
    for (const auto& [key, value] : headers)
        if (ascii_iequals(key, name))
            return std::string_view(value);
    return std::nullopt;
}

bool is_visible_ascii(std::string_view text) {
    // Bytes of 0x80 and above are refused whether char is signed or not: they are either negative,
    // so below the space, or above "~".
    for (char c : text)
        if (c != '\t' && (c < ' ' || c > '~'))
            return false;
    return true;
}

std::optional<std::uint32_t> parse_decimal_u32(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Checked after the sign is taken off, so a lone "+" is refused like empty text.
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Testing after each digit keeps the 64-bit value from overflowing on long input.
        // "4294967296" reaches 429496729 after nine digits, then 4294967296, one above the limit,
        // and is refused.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::string command_from_uri(std::string_view uri) {
    if (auto path = plain_call_path(uri))
        return to_valid_utf8(url_detail::percent_decode(*path));
    // An address that does not parse gives an empty command rather than an error, so a bad address
    // is not reported at this point.
    auto url = Url::parse(uri);
    std::string_view path = url ? url->path() : std::string_view();
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return to_valid_utf8(url_detail::percent_decode(path));
}

Result<IpcHead> read_ipc_head(const native::SchemeRequest& request) {
    const auto& headers = request.headers;
    IpcHead head;
    head.call.command = command_from_uri(request.uri);
    // Without this header the head keeps IpcHead's default, and the body is taken as raw bytes.
    if (auto header = find_header(headers, "Content-Type")) {
        if (!is_visible_ascii(*header) || !is_media_type(*header))
            return Error::invalid("unknown content type");
        head.content_type = std::string(*header);
    }
    // Copied out of the header view, because the head may wait for its body after the request it
    // was read from is gone.
    head.call.invoke_key =
        std::string(TRY(required_header(headers, {"Nuvet-Invoke-Key", "missing Nuvet-Invoke-Key header",
                                                  "Nuvet invoke key header value must be a string"})));
    auto origin = TRY(required_header(
        headers, {"Origin", "missing Origin header", "Origin header value must be a string"}));
    auto url = parse_recent_url(origin);
    if (!url)
        return Error::invalid("Origin header is not a valid URL");
    head.call.url = std::move(*url);
    head.call.callback = TRY(callback_header(
        headers,
        {"Nuvet-Callback", "missing Nuvet-Callback header", "Nuvet callback header value must be a string"},
        "Nuvet callback header value must be a numeric string"));
    head.call.error = TRY(callback_header(
        headers, {"Nuvet-Error", "missing Nuvet-Error header", "Nuvet error header value must be a string"},
        "Nuvet error header value must be a numeric string"));
    head.call.headers = headers;
    return head;
}

Result<CallRequest> complete_ipc_request(IpcHead head, const std::vector<std::uint8_t>& body) {
    head.call.body = TRY(read_body(head.content_type, body));
    // A member is not moved on return by itself; without std::move the whole call, body included,
    // would be copied.
    return std::move(head.call);
}

Result<CallRequest> read_ipc_request(const native::SchemeRequest& request,
                                     const std::vector<std::uint8_t>& body) {
    return complete_ipc_request(TRY(read_ipc_head(request)), body);
}

} // namespace corvanta::calls
