// The "ipc" request reader (path, headers, body) as any frame can send it. An accepted request has
// every header it needs, its numbers and its command read exactly from them, and a body of the
// type it declared; a refusal is one of the reader's own texts, naming at most the content type
// the page sent or where its JSON body broke.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calls/ipc_request.hpp"
#include "fuzz_check.hpp"

using namespace corvanta;

namespace {

const char* const kHeaderNames[] = {"Content-Type", "Nuvet-Invoke-Key", "Origin", "Nuvet-Callback",
                                    "Nuvet-Error",  "content-type",     "ORIGIN", "X-Other"};

const std::set<std::string> kRefusals = {
    "unknown content type",
    "missing Nuvet-Invoke-Key header",
    "Nuvet invoke key header value must be a string",
    "missing Origin header",
    "Origin header value must be a string",
    "Origin header is not a valid URL",
    "missing Nuvet-Callback header",
    "Nuvet callback header value must be a string",
    "Nuvet callback header value must be a numeric string",
    "missing Nuvet-Error header",
    "Nuvet error header value must be a string",
    "Nuvet error header value must be a numeric string",
};

bool is_refusal(const std::string& message, std::optional<std::string_view> content_type) {
    if (kRefusals.contains(message))
        return true;
    if (content_type && message == "content type " + std::string(*content_type) + " is not implemented")
        return true;
    // The JSON reader's own words, with the line and column where the body broke.
    return content_type && *content_type == "application/json" &&
           message.find(" at line ") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    native::SchemeRequest request;
    request.scheme = "ipc";
    request.method = "POST";
    request.uri = "ipc://localhost/" + input.ConsumeRandomLengthString(64);
    const int header_count = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < header_count; ++i) {
        std::string name = input.ConsumeBool() ? kHeaderNames[input.ConsumeIntegralInRange<std::size_t>(0, 7)]
                                               : input.ConsumeRandomLengthString(16);
        request.headers.push_back({std::move(name), input.ConsumeRandomLengthString(64)});
    }
    std::vector<std::uint8_t> body = input.ConsumeRemainingBytes<std::uint8_t>();

    auto read = calls::read_ipc_request(request, body);
    auto key = calls::find_header(request.headers, "Nuvet-Invoke-Key");
    auto type = calls::find_header(request.headers, "Content-Type");
    if (!read.ok()) {
        FUZZ_CHECK(is_refusal(read.error().message, type));
        return 0;
    }
    const calls::CallRequest& call = *read;
    FUZZ_CHECK(key && std::string(*key) == call.invoke_key);
    auto callback = calls::find_header(request.headers, "Nuvet-Callback");
    auto error = calls::find_header(request.headers, "Nuvet-Error");
    FUZZ_CHECK(callback && calls::parse_decimal_u32(*callback) == call.callback);
    FUZZ_CHECK(error && calls::parse_decimal_u32(*error) == call.error);
    auto origin = calls::find_header(request.headers, "Origin");
    FUZZ_CHECK(origin && Url::parse(*origin).ok());
    FUZZ_CHECK(call.command == calls::command_from_uri(request.uri));
    if (!type || *type == "application/octet-stream")
        FUZZ_CHECK(std::get<calls::Bytes>(call.body) == body);
    else
        FUZZ_CHECK(*type == "application/json" && std::holds_alternative<calls::Json>(call.body));
    return 0;
}
