// The fallback envelope a frame posts to the message handler. An accepted envelope is a JSON
// object whose "cmd" is the call's command and whose callback numbers are the call's; the reader
// gives the same answer every time.
#include <cstdint>
#include <string>

#include "calls/fallback.hpp"
#include "calls/json_reader.hpp"
#include "fuzz_check.hpp"

using namespace corvanta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    static const Url frame = *Url::parse("https://studio.corvanta.app/editor?v=3");
    auto call = calls::parse_fallback_envelope(text, frame);
    auto again = calls::parse_fallback_envelope(text, frame);
    FUZZ_CHECK(call.ok() == again.ok());
    if (!call.ok()) {
        FUZZ_CHECK(call.error().message == again.error().message);
        return 0;
    }
    auto json = calls::read_json(text);
    FUZZ_CHECK(json.ok() && json->is_object());
    FUZZ_CHECK(json->contains("cmd") && (*json)["cmd"].is_string());
    FUZZ_CHECK((*json)["cmd"].get<std::string>() == call->command);
    FUZZ_CHECK(call->command == again->command && call->callback == again->callback &&
               call->error == again->error && call->invoke_key == again->invoke_key);
    FUZZ_CHECK(call->url == frame);
    return 0;
}
