#pragma once
// Channels: a stream of values from a command to a page callback, after or during the call.
// Small values are delivered in the script itself; large ones are parked in a run-wide table
// and fetched by the page through "plugin:__NUVET_CHANNEL__|fetch".

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "calls/call.hpp"
#include "calls/command_family.hpp"
#include "page_scripts/protocol_names.hpp"

namespace corvanta::calls {

constexpr size_t kDirectJsonLimit = 8192;  // JSON texts shorter than this go inline
constexpr size_t kDirectBytesLimit = 1024; // raw byte values shorter than this go inline

// Values waiting for the page to fetch them, under numbers from one run-wide counter.
class ChannelDataStore {
  public:
    // The document a parked value was sent to: only that document may fetch it.
    std::uint32_t park(PageDocument owner, CallAnswer value);
    // The value, removed, when `caller` is its owner.
    std::optional<CallAnswer> take(std::uint32_t id, const PageDocument& caller);
    // A web view's document is gone: so are the values parked for it.
    void drop_webview(native::WebViewId webview);
    size_t size() const;

  private:
    struct Parked {
        PageDocument owner;
        CallAnswer value;
    };
    mutable std::mutex m_mutex; // a test build's load family parks values from its worker thread
    std::unordered_map<std::uint32_t, Parked> m_values;
    std::atomic<std::uint32_t> m_next{0};
};

// Evaluates a script in the document that owns the channel, and only there. Any thread: a test
// build's load family sends from its worker.
using ScriptEvaluator = std::function<void(std::string)>;

class Channel {
  public:
    Channel(std::uint32_t callback_id, PageDocument owner, std::shared_ptr<ChannelDataStore> store,
            ScriptEvaluator evaluate);
    // Dropping the channel tells the page how many values were sent.
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    std::uint32_t id() const { return m_id; }
    const PageDocument& owner() const { return m_owner; }
    void send(const Json& value);
    void send_bytes(const Bytes& bytes);

  private:
    void evaluate(Result<std::string> script);
    void park(CallAnswer value, std::uint32_t index);

    std::uint32_t m_id;
    PageDocument m_owner;
    std::shared_ptr<ChannelDataStore> m_store;
    ScriptEvaluator m_evaluate;
    std::atomic<std::uint32_t> m_index{0};
};

// Argument parser for the page form "__CHANNEL__:<callback id>".
Result<std::uint32_t> parse_channel_id(const Json& value);

// The "__NUVET_CHANNEL__" family with its one command, "fetch".
class ChannelFamily : public CommandFamily {
  public:
    explicit ChannelFamily(std::shared_ptr<ChannelDataStore> store);
    std::string_view name() const override { return page_scripts::kChannelFamily; }
    const CommandTable& commands() const override { return m_commands; }

  private:
    Status fetch(Call& call);

    std::shared_ptr<ChannelDataStore> m_store;
    CommandTable m_commands;
};

} // namespace corvanta::calls
