/*
 * Answers five test commands, and makes the payloads of `bytes` and `stream` from one fixed
 * pattern. The constructor fills the command table with lambdas that capture `this`, so the object
 * must stay at one address while the table is in use. A command either resolves the call and
 * returns an empty Status, or returns an error without resolving. `stream` alone goes on after its
 * answer: it hands the sending to the worker thread.
 */
#include "tests/loadtest/loadtest_family.hpp"

#include <algorithm>

#include "calls/arguments.hpp"

namespace corvanta::loadtest {
namespace {

calls::Bytes pattern(std::uint64_t offset, std::uint64_t size) {
    calls::Bytes out(size);
    for (std::uint64_t i = 0; i < size; ++i)
        out[i] = pattern_byte(offset + i);
    return out;
}

// Both limits are included: for the range starting at 1, a `chunk` of 1 passes and 0 is refused.
Result<std::uint64_t> within(std::string_view what, std::uint64_t value, std::uint64_t low,
                             std::uint64_t high) {
    if (value < low || value > high)
        return Error::invalid("`" + std::string(what) + "` must be between " + std::to_string(low) + " and " +
                              std::to_string(high) + ", got " + std::to_string(value));
    return value;
}

} // namespace

// Offset 0x0102 gives 0x01 ^ 0x02 = 0x03. Leading zero bytes change nothing, so the loop can end
// once the rest of the offset is 0.
std::uint8_t pattern_byte(std::uint64_t offset) {
    std::uint8_t out = 0;
    for (; offset != 0; offset >>= 8)
        out ^= static_cast<std::uint8_t>(offset);
    return out;
}

LoadtestFamily::LoadtestFamily(OpenChannel open_channel,
                               std::shared_ptr<const calls::ChannelDataStore> parked)
    : m_open_channel(std::move(open_channel)), m_parked(std::move(parked)),
      m_commands({
          {"echo", [this](calls::Call& call) { return echo(call); }},
          {"echo_json", [this](calls::Call& call) { return echo_json(call); }},
          {"bytes", [this](calls::Call& call) { return bytes(call); }},
          {"stream", [this](calls::Call& call) { return stream(call); }},
          {"parked", [this](calls::Call& call) { return parked_count(call); }},
      }) {}

// The request's raw body, answered as raw bytes.
Status LoadtestFamily::echo(calls::Call& call) {
    auto* raw = std::get_if<calls::Bytes>(&call.body);
    if (!raw)
        return Error::invalid("command loadtest|echo expects a raw (ArrayBuffer) payload");
    call.resolver.resolve_bytes(std::move(*raw));
    return {};
}

// The request's JSON payload, answered as it came.
Status LoadtestFamily::echo_json(calls::Call& call) {
    auto* value = std::get_if<Json>(&call.body);
    if (!value)
        return Error::invalid("command loadtest|echo_json expects a JSON payload");
    call.resolver.resolve(std::move(*value));
    return {};
}

Status LoadtestFamily::bytes(calls::Call& call) {
    calls::ArgumentReader args(call);
    auto size =
        TRY(within("size", TRY(args.required<std::uint64_t>("size", json::read_u64)), 0, kMaxBytesAnswer));
    call.resolver.resolve_bytes(pattern(0, size));
    return {};
}

// Answers at once; the chunks follow from the worker, each parked or inline as the channel
// decides, and the channel's end once the last is sent (or the program stops first).
Status LoadtestFamily::stream(calls::Call& call) {
    calls::ArgumentReader args(call);
    auto id = TRY(args.required<std::uint32_t>("channel", calls::parse_channel_id));
    auto total =
        TRY(within("total", TRY(args.required<std::uint64_t>("total", json::read_u64)), 0, kMaxStreamTotal));
    // A chunk of 0 would never advance `sent` in the loop below, hence the lower limit of 1.
    auto chunk =
        TRY(within("chunk", TRY(args.required<std::uint64_t>("chunk", json::read_u64)), 1, kMaxStreamChunk));
    auto channel = m_open_channel(call.caller, id);
    m_worker.post([channel = std::move(channel), total, chunk](std::stop_token stopping) mutable {
        for (std::uint64_t sent = 0; sent < total && !stopping.stop_requested();) {
            // The last chunk may be shorter: a total of 10 with chunks of 4 sends 4, 4 and 2. A
            // total of 0 sends none.
            auto size = std::min(chunk, total - sent);
            channel->send_bytes(pattern(sent, size));
            sent += size;
        }
        // Drops the job's reference on the worker as soon as the sending is over.
        channel.reset();
    });
    call.resolver.resolve(Json());
    return {};
}

Status LoadtestFamily::parked_count(calls::Call& call) {
    call.resolver.resolve(Json{{"count", m_parked->size()}});
    return {};
}

} // namespace corvanta::loadtest
