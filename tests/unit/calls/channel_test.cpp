/*
 * Follows values from a channel to the page: small ones travel inside the script that is
 * evaluated, large ones are parked in a store and fetched later by id. The fixture gives the
 * sending channel and the fetch command the same store, and records the scripts in the order they
 * are evaluated. The tests cover the size limits, the single use of a parked value, its tie to one
 * document, and the parsing of the string form in which a page names a channel.
 */
#include <gtest/gtest.h>

#include "calls/channel.hpp"
#include "page_scripts/page_scripts.hpp"

namespace {

using namespace corvanta;
using namespace corvanta::page_scripts;
using namespace corvanta::calls;

struct ChannelFixture : ::testing::Test {
    std::shared_ptr<ChannelDataStore> store = std::make_shared<ChannelDataStore>();
    std::vector<std::string> scripts;
    ScriptEvaluator evaluate = [this](std::string s) { scripts.push_back(std::move(s)); };

    static constexpr PageDocument kStudio{1, 7};

    // Runs the fetch command as the page would, with the given header value (nullopt: none).
    std::optional<CallAnswer> fetch(std::optional<std::string> id, PageDocument from = kStudio) {
        // A new family is built for each fetch, so what carries over between fetches lives in the
        // shared store alone.
        ChannelFamily family(store);
        // Filled in by the resolver's callback while the command runs; it stays empty if no answer
        // came by the time this returns.
        std::optional<CallAnswer> answer;
        std::vector<native::Header> headers;
        if (id)
            headers.emplace_back("nuvet-channel-id", *id);
        Caller caller;
        caller.webview = from.webview;
        caller.document = from.document;
        Call call{caller,  "fetch", Json(nullptr),
                  headers, {},      Resolver([&](CallAnswer a) { answer = std::move(a); })};
        EXPECT_TRUE(family.commands().run(call));
        return answer;
    }
};

// A string value whose JSON text is `n` bytes long.
Json json_of_size(size_t n) {
    // The two quotes count towards the size and `x` needs no escaping, so 8192 means 8190 letters.
    // `n` must be at least 2, or the unsigned subtraction wraps round.
    return Json(std::string(n - 2, 'x'));
}

TEST_F(ChannelFixture, DeliversSmallValuesAndParksLargeOnes) {
    {
        // The inner scope destroys the channel before the checks run, and by then the end message
        // has to be among the scripts.
        Channel channel(42, kStudio, store, evaluate);
        // The four sends straddle both limits: JSON text of 8191 bytes goes inline and 8192 is
        // parked, raw bytes go inline at 1023 and are parked at 1024.
        channel.send(json_of_size(8191));
        channel.send(json_of_size(8192));
        channel.send_bytes(Bytes(1023, 7));
        channel.send_bytes(Bytes(1024, 9));
    }
    ASSERT_EQ(scripts.size(), 5u);
    EXPECT_EQ(scripts[0], "window.__NUVET_INTERNALS__.runCallback(42, {message: " +
                              json_of_size(8191).dump() + ", index: 0})");
    // The parked values are fetched by the page (the fetch script's own behaviour is tested on
    // the page side).
    EXPECT_EQ(scripts[1], render_channel_fetch_script(42, 0, 1).value());
    // 71 is the length of the expected prefix, up to and including the first byte and its comma.
    // Changing the text means counting again.
    EXPECT_EQ(scripts[2].substr(0, 71),
              "window.__NUVET_INTERNALS__.runCallback(42, {message: new Uint8Array([7,");
    EXPECT_NE(scripts[2].find("]).buffer, index: 2})"), std::string::npos);
    // Parked ids and message indexes count separately: this is the second parked value, id 1, but
    // the fourth message, index 3.
    EXPECT_EQ(scripts[3], render_channel_fetch_script(42, 1, 3).value());
    EXPECT_EQ(scripts[4], "window.__NUVET_INTERNALS__.runCallback(42, {end: true, index: 4})");
    EXPECT_EQ(store->size(), 2u);

    auto json = fetch("0");
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(json->kind, CallAnswer::Kind::Json);
    EXPECT_EQ(json->value, json_of_size(8192));
    // A leading plus sign is accepted, so this fetches id 1.
    auto bytes = fetch("+1");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->kind, CallAnswer::Kind::Bytes);
    EXPECT_EQ(bytes->bytes, Bytes(1024, 9));
    // Both fetches took their value out of the store, so nothing is left.
    EXPECT_EQ(store->size(), 0u);
}

TEST_F(ChannelFixture, FetchRefusesMissingAndUnknownIds) {
    struct Case {
        std::optional<std::string> header;
        const char* message;
    };
    // A header that isn't a u32 gets the same answer as no header: 4294967296 is one past the
    // largest. 7 is well formed, but nothing is parked under it.
    for (const auto& c : std::vector<Case>{{std::nullopt, "missing channel id header"},
                                           {"abc", "missing channel id header"},
                                           {"-1", "missing channel id header"},
                                           {"4294967296", "missing channel id header"},
                                           {"7", "data not found"}}) {
        auto answer = fetch(c.header);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->kind, CallAnswer::Kind::Error);
        EXPECT_EQ(answer->value, Json(c.message)) << c.header.value_or("<none>");
    }
    // A parked value is handed out once.
    std::uint32_t id = store->park(kStudio, {CallAnswer::Kind::Json, 1, {}});
    EXPECT_EQ(fetch(std::to_string(id))->kind, CallAnswer::Kind::Json);
    EXPECT_EQ(fetch(std::to_string(id))->value, Json("data not found"));
}

// Parked values are the document's they were sent to: another web view, a later document of the
// same web view, or the same one after its document went, finds nothing.
TEST_F(ChannelFixture, OnlyTheOwningDocumentFetchesAParkedValue) {
    std::uint32_t id = store->park(kStudio, {CallAnswer::Kind::Json, "secret", {}});
    // The strangers differ from the owner in the web view or in the document. Their failed fetches
    // must not use the value up, since the owner still gets it afterwards.
    for (PageDocument stranger : {PageDocument{2, 7}, PageDocument{1, 8}, PageDocument{1, 0}})
        EXPECT_EQ(fetch(std::to_string(id), stranger)->value, Json("data not found"))
            << stranger.webview << "/" << stranger.document;
    EXPECT_EQ(fetch(std::to_string(id))->value, Json("secret"));

    std::uint32_t kept = store->park({2, 3}, {CallAnswer::Kind::Json, "other", {}});
    std::uint32_t dropped = store->park(kStudio, {CallAnswer::Kind::Json, "gone", {}});
    // Dropping web view 1 discards the value parked for its document, while the one parked for web
    // view 2 can still be fetched.
    store->drop_webview(kStudio.webview);
    EXPECT_EQ(fetch(std::to_string(dropped))->value, Json("data not found"));
    EXPECT_EQ(fetch(std::to_string(kept), {2, 3})->value, Json("other"));
}

TEST(ChannelArgument, ReadsTheChannelForm) {
    struct Case {
        Json value;
        std::optional<std::uint32_t> id;
        const char* message;
    };
    for (const auto& c : std::vector<Case>{
             {"__CHANNEL__:17", 17, nullptr},
             {"__CHANNEL__:4294967295", 4294967295u, nullptr},
             {"__CHANNEL__:", std::nullopt,
              "invalid channel value `__CHANNEL__:`, expected a string in the `__CHANNEL__:ID` format"},
             {"__CHANNEL__:x1", std::nullopt,
              "invalid channel value `__CHANNEL__:x1`, expected a string in the `__CHANNEL__:ID` format"},
             {"17", std::nullopt,
              "invalid channel value `17`, expected a string in the `__CHANNEL__:ID` format"},
             {17, std::nullopt, "invalid type: integer `17`, expected a string"}}) {
        auto id = parse_channel_id(c.value);
        // Rows with an id expect success and carry a null message, so the message may be read only
        // in the other branch.
        if (c.id) {
            ASSERT_TRUE(id.ok()) << c.value;
            EXPECT_EQ(*id, *c.id);
        } else {
            ASSERT_FALSE(id.ok()) << c.value;
            EXPECT_EQ(id.error().message, c.message);
        }
    }
}

} // namespace
