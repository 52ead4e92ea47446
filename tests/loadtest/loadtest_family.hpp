#pragma once
// "loadtest": commands only the test and benchmark builds carry, for driving the bridge under
// load: raw bytes both ways, large raw answers, long channel streams of parked chunks, and the
// count of values parked for pages to fetch.

#include <cstdint>
#include <functional>
#include <memory>

#include "calls/channel.hpp"
#include "calls/command_family.hpp"
#include "tests/loadtest/job_thread.hpp"

namespace corvanta::loadtest {

inline constexpr std::string_view kFamilyName = "loadtest";

// The byte at `offset` of every payload the family makes: the offset's bytes XORed together, so
// that a chunk delivered at the wrong place, twice or not at all changes what the page sees.
std::uint8_t pattern_byte(std::uint64_t offset);

// Limits that keep a mistyped argument from exhausting the machine.
inline constexpr std::uint64_t kMaxBytesAnswer = std::uint64_t(256) << 20;
inline constexpr std::uint64_t kMaxStreamTotal = std::uint64_t(4) << 30;
inline constexpr std::uint64_t kMaxStreamChunk = std::uint64_t(64) << 20;

class LoadtestFamily final : public calls::CommandFamily {
  public:
    // Makes the channel a call names, reaching the calling document.
    using OpenChannel = std::function<std::shared_ptr<calls::Channel>(const calls::Caller&, std::uint32_t)>;

    LoadtestFamily(OpenChannel open_channel, std::shared_ptr<const calls::ChannelDataStore> parked);

    std::string_view name() const override { return kFamilyName; }
    const calls::CommandTable& commands() const override { return m_commands; }

  private:
    Status echo(calls::Call& call);
    Status echo_json(calls::Call& call);
    Status bytes(calls::Call& call);
    Status stream(calls::Call& call);
    Status parked_count(calls::Call& call);

    OpenChannel m_open_channel;
    std::shared_ptr<const calls::ChannelDataStore> m_parked;
    calls::CommandTable m_commands;
    JobThread m_worker; // last: stops its stream before the rest goes
};

} // namespace corvanta::loadtest
