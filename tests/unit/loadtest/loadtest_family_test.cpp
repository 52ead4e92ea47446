/*
 * Drives the load-test command family the way a page would and checks its answers, its argument
 * errors and the chunks it streams. A fixture call goes through the family's command table, and a
 * stream then sends scripts through a channel whose sink appends them to a shared list. Larger
 * chunks wait in a data store that the family, its channels and a separate fetch family share, so
 * a script only says where to collect them. Scripts can arrive after the call has returned, so
 * tests read the list under the mutex and wait on the condition variable first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>

#include "calls/channel.hpp"
#include "tests/loadtest/loadtest_family.hpp"

namespace {

using namespace corvanta;
using calls::CallAnswer;
using loadtest::pattern_byte;

constexpr calls::PageDocument kStudio{3, 11};

// The offset is the absolute position in the stream, so a later chunk is compared with its own
// stretch of the pattern and not with a restart from zero.
calls::Bytes expected_pattern(std::uint64_t offset, std::size_t size) {
    calls::Bytes out;
    for (std::size_t i = 0; i < size; ++i)
        out.push_back(pattern_byte(offset + i));
    return out;
}

// Members are destroyed in reverse order, so the family, declared last, goes first while the
// mutex, condition variable and script list its channels write to still exist. Keep it last.
struct LoadtestFamilyFixture : ::testing::Test {
    std::shared_ptr<calls::ChannelDataStore> store = std::make_shared<calls::ChannelDataStore>();
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> scripts; // evaluated in the page, in order
    // Zero means no channel was opened. Tests read it without the mutex right after call()
    // returns, so it relies on the channel being opened before the command answers.
    std::uint32_t opened_channel = 0;

    std::unique_ptr<loadtest::LoadtestFamily> family = std::make_unique<loadtest::LoadtestFamily>(
        [this](const calls::Caller& caller, std::uint32_t id) {
            opened_channel = id;
            return std::make_shared<calls::Channel>(id, calls::PageDocument{caller.webview, caller.document},
                                                    store, [this](std::string script) {
                                                        // Scripts may come from the stream's worker while
                                                        // the test thread waits or reads, so the list is
                                                        // touched only under the lock.
                                                        std::lock_guard lock(mutex);
                                                        scripts.push_back(std::move(script));
                                                        changed.notify_all();
                                                    });
        },
        store);

    CallAnswer call(calls::CommandFamily& target, const std::string& command, calls::CallBody body,
                    std::vector<native::Header> headers = {}) {
        // The resolver's closure shares ownership, so the answer object outlives this function if
        // the resolver does.
        auto answer = std::make_shared<CallAnswer>();
        // Preset to an error, so a command that has not resolved by the time run() returns fails
        // the caller's check on the kind instead of passing as an empty answer.
        answer->kind = CallAnswer::Kind::Error;
        answer->value = "no answer";
        calls::Caller caller;
        caller.webview = kStudio.webview;
        caller.document = kStudio.document;
        caller.window_label = caller.webview_label = "main";
        calls::Call c{caller,
                      command,
                      std::move(body),
                      std::move(headers),
                      {},
                      calls::Resolver([answer](CallAnswer a) { *answer = std::move(a); }),
                      true};
        EXPECT_TRUE(target.commands().run(c)) << command;
        return *answer;
    }
    // Dereferences the family, so it must not be used after a test has reset it.
    CallAnswer call(const std::string& command, calls::CallBody body) {
        return call(*family, command, std::move(body));
    }

    // Waits (bounded, so a lost end fails instead of hanging) for the channel's end script.
    std::vector<std::string> scripts_until_end() {
        std::unique_lock lock(mutex);
        // The predicate is checked before sleeping, so an end that has already arrived returns at
        // once. The result is ignored: on a timeout the caller gets whatever came and its own size
        // check fails.
        changed.wait_for(lock, std::chrono::seconds(30), [this] {
            return !scripts.empty() && scripts.back().find("end: true") != std::string::npos;
        });
        return scripts;
    }

    // What the page would get for a script that tells it to fetch a parked value.
    std::optional<CallAnswer> fetch_parked(const std::string& script) {
        std::smatch found;
        // The raw string needs its own delimiter because the pattern contains a parenthesis
        // followed by a quote, which would end a plain one. A script with inline data has no such
        // header and gives nullopt.
        if (!std::regex_search(script, found,
                               std::regex(R"re(Nuvet-Channel-Id': JSON\.parse\('"(\d+)"'\))re")))
            return std::nullopt;
        // A fresh family is enough, since parked values live in the shared store and not in the
        // family that parked them.
        calls::ChannelFamily channels(store);
        return call(channels, "fetch", Json(nullptr), {{"Nuvet-Channel-Id", found[1].str()}});
    }
};

// For example 0x010203 gives 1 ^ 2 ^ 3 = 0, and 256 gives 1 where 0 gives 0, so data shifted by
// 256 bytes does not match.
TEST(LoadtestPattern, IsTheOffsetsBytesXored) {
    const std::pair<std::uint64_t, int> cases[] = {
        {0, 0},      {1, 1},        {255, 255},    {256, 1},           {257, 0},
        {0x0102, 3}, {0x010203, 0}, {0xff00ff, 0}, {0xabcdef12, 0x9b},
    };
    for (auto [offset, byte] : cases)
        EXPECT_EQ(pattern_byte(offset), byte) << offset;
}

// Raw bytes come back as raw bytes, unchanged, and JSON as JSON; each refuses the other's payload.
TEST_F(LoadtestFamilyFixture, EchoesAnswerExactlyWhatCameIn) {
    // Holds every byte value once, from 255 down to 0.
    calls::Bytes all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(255 - i));
    for (const auto& raw : {calls::Bytes{}, calls::Bytes{0}, all}) {
        auto answer = call("echo", raw);
        ASSERT_EQ(answer.kind, CallAnswer::Kind::Bytes) << answer.value;
        EXPECT_EQ(answer.bytes, raw);
    }
    for (const auto& value : {Json(nullptr), Json{{"i", 41}, {"s", "é\n"}}, Json::array({1, "2", false})}) {
        auto answer = call("echo_json", value);
        ASSERT_EQ(answer.kind, CallAnswer::Kind::Json) << answer.value;
        EXPECT_EQ(answer.value, value);
    }
}

TEST_F(LoadtestFamilyFixture, BytesAnswersThePatternOfTheAskedSize) {
    // 70000 passes 65536, where the third offset byte starts to count: offset 65536 gives 1, not
    // 0.
    for (std::uint64_t size : {0u, 1u, 1000u, 70000u}) {
        auto answer = call("bytes", Json{{"size", size}});
        ASSERT_EQ(answer.kind, CallAnswer::Kind::Bytes) << answer.value;
        EXPECT_EQ(answer.bytes, expected_pattern(0, size)) << size;
    }
}

// Argument errors are rejections naming what is wrong; nothing is streamed.
TEST_F(LoadtestFamilyFixture, RefusesWrongArguments) {
    const Json stream_ok{{"channel", "__CHANNEL__:9"}, {"total", 10}, {"chunk", 4}};
    // Changes one key of an otherwise valid request, so a refusal can only come from that key. A
    // discarded value serves as the marker for leaving the key out.
    auto with = [&](const char* key, Json value) {
        Json args = stream_ok;
        if (value.is_discarded())
            args.erase(key);
        else
            args[key] = std::move(value);
        return args;
    };
    const Json absent = Json(Json::value_t::discarded);
    const struct {
        const char* command;
        calls::CallBody body;
        const char* message;
    } cases[] = {
        {"echo", Json{{"a", 1}}, "expects a raw (ArrayBuffer) payload"},
        {"echo_json", calls::Bytes{1, 2}, "expects a JSON payload"},
        {"bytes", Json::object(), "size"},
        {"bytes", Json{{"size", "12"}}, "size"},
        {"bytes", Json{{"size", -1}}, "size"},
        {"bytes", Json{{"size", loadtest::kMaxBytesAnswer + 1}}, "`size` must be between 0 and"},
        {"bytes", calls::Bytes{1}, "size"},
        {"stream", with("channel", absent), "channel"},
        {"stream", with("channel", "9"), "`__CHANNEL__:ID`"},
        {"stream", with("channel", 9), "channel"},
        {"stream", with("total", absent), "total"},
        {"stream", with("total", loadtest::kMaxStreamTotal + 1), "`total` must be between 0 and"},
        {"stream", with("chunk", 0), "`chunk` must be between 1 and"},
        {"stream", with("chunk", loadtest::kMaxStreamChunk + 1), "`chunk` must be between 1 and"},
        {"stream", with("chunk", 1.5), "chunk"},
    };
    for (const auto& c : cases) {
        auto answer = call(c.command, c.body);
        ASSERT_EQ(answer.kind, CallAnswer::Kind::Error) << c.command << " " << answer.value;
        // None of the expected fragments occurs in the preset "no answer", so a command that never
        // answers fails here too.
        EXPECT_NE(answer.value.get<std::string>().find(c.message), std::string::npos)
            << c.command << ": " << answer.value;
    }
    EXPECT_EQ(opened_channel, 0u) << "a refused stream opens no channel";
    EXPECT_EQ(store->size(), 0u);
}

// Every byte arrives once, in its place: large chunks parked (and counted until fetched), the short
// tail inline, then the end with the number of messages.
TEST_F(LoadtestFamilyFixture, StreamSendsEveryChunkThenEnds) {
    // 5000 splits into 2048 + 2048 + 904, so the messages have indexes 0 to 2 and the end carries
    // 3.
    auto started = call("stream", Json{{"channel", "__CHANNEL__:77"}, {"total", 5000}, {"chunk", 2048}});
    ASSERT_EQ(started.kind, CallAnswer::Kind::Json) << started.value;
    EXPECT_EQ(opened_channel, 77u);
    auto seen = scripts_until_end();
    ASSERT_EQ(seen.size(), 4u) << "two parked chunks, one inline, the end";
    EXPECT_NE(seen[3].find("end: true, index: 3"), std::string::npos) << seen[3];
    EXPECT_EQ(call("parked", Json(nullptr)).value, (Json{{"count", 2}}));

    for (int k = 0; k < 2; ++k) {
        EXPECT_NE(seen[k].find("77"), std::string::npos) << "the fetch answers callback 77: " << seen[k];
        auto chunk = fetch_parked(seen[k]);
        ASSERT_TRUE(chunk) << seen[k];
        ASSERT_EQ(chunk->kind, CallAnswer::Kind::Bytes) << chunk->value;
        EXPECT_EQ(chunk->bytes, expected_pattern(2048 * k, 2048)) << "chunk " << k;
    }
    // The tail starts at 2 * 2048 = 4096 and is 5000 - 4096 = 904 bytes long, written as a JSON
    // array of numbers.
    std::string tail = Json(expected_pattern(4096, 904)).dump();
    EXPECT_NE(seen[2].find("new Uint8Array(" + tail + ").buffer, index: 2"), std::string::npos) << seen[2];
    EXPECT_EQ(call("parked", Json(nullptr)).value, (Json{{"count", 0}})) << "fetched values leave the table";
}

TEST_F(LoadtestFamilyFixture, AnEmptyStreamOnlyEnds) {
    call("stream", Json{{"channel", "__CHANNEL__:5"}, {"total", 0}, {"chunk", 1}});
    auto seen = scripts_until_end();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("end: true, index: 0"), std::string::npos) << seen[0];
}

// The program ending mid-stream stops the worker at the next chunk; the page still hears the end.
TEST_F(LoadtestFamilyFixture, EndingTheFamilyStopsAStream) {
    call("stream", Json{{"channel", "__CHANNEL__:6"}, {"total", loadtest::kMaxStreamTotal}, {"chunk", 4096}});
    {
        // The block releases the lock before the family is reset; the worker needs the mutex to
        // deliver its last script.
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(30), [this] { return !scripts.empty(); });
    }
    // No wait follows, so the checks below rely on the reset returning only once the end script
    // has been delivered.
    family.reset();
    std::lock_guard lock(mutex);
    ASSERT_FALSE(scripts.empty());
    EXPECT_NE(scripts.back().find("end: true"), std::string::npos);
    // Nothing is fetched here, so parked chunks stay counted; a full run would have
    // kMaxStreamTotal / 4096 of them to send.
    EXPECT_LT(store->size(), std::size_t(loadtest::kMaxStreamTotal / 4096));
}

} // namespace
