// Whatever bytes a page sends on the "ipc" scheme or through the message port, the native side
// answers with one of the protocol's answers or a console error, or (wrong key) fails the request
// at once without reading its body; it never crashes or recurses without bound.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "calls/channel.hpp"
#include "calls/dispatcher.hpp"
#include "calls/fallback.hpp"
#include "calls/ipc_scheme.hpp"
#include "commands/event_family.hpp"
#include "config/permission_table_data.hpp"
#include "unit/calls/scheme_backend.hpp"

namespace {

using namespace corvanta;
using namespace corvanta::calls;
using namespace corvanta::events;

constexpr const char* kKey = "0123456789abcdefghij";

// The native side of one page, built afresh for each test. Members are built in the order written,
// so registry exists before emitter takes it, and families, whose event family is given both, is
// destroyed before them.
struct HostileInput : ::testing::Test {
    EventRegistry registry;
    EventEmitter emitter{registry, [](const std::string&, std::string) { return Status{}; }};
    FamilyRegistry families;
    std::optional<Dispatcher> dispatcher;
    int stderr_lines = 0;
    // A fixed seed makes each test draw the same inputs on every run, so a failing round can be
    // repeated. Adding or removing a draw changes the inputs after it.
    std::mt19937 random{20261215};

    HostileInput() {
        EXPECT_TRUE(families
                        .add(std::make_unique<commands::EventFamily>(
                                 registry, emitter,
                                 [](const calls::Caller&, std::string, EvaluationDone done) { done({}); }),
                             nullptr)
                        .ok());
        EXPECT_TRUE(
            families.add(std::make_unique<ChannelFamily>(std::make_shared<ChannelDataStore>()), nullptr)
                .ok());
        families.freeze();
        dispatcher.emplace(kKey, *Url::parse("https://studio.corvanta.app/?v=3"),
                           *config::build_permission_table(), families, [this] { ++stderr_lines; });
    }

    std::string pick(const std::vector<std::string>& choices) { return choices[random() % choices.size()]; }

    std::string junk(std::size_t max_length) {
        std::string out(random() % (max_length + 1), '\0');
        for (auto& c : out)
            c = static_cast<char>(random());
        return out;
    }

    // A mix of noise, deep nesting and near-valid calls. The 100000 closed arrays and the
    // well-formed event with a payload 5000 levels deep are there for the parser's depth: one that
    // recursed once per level without a limit could run out of stack.
    std::string body() {
        switch (random() % 6) {
        case 0:
            return junk(64);
        case 1:
            return std::string(100000, '[') + std::string(100000, ']');
        case 2:
            return "{\"event\":" + std::string(50000, '{');
        case 3:
            return R"({"event":"e","payload":)" + std::string(5000, '[') + "1" + std::string(5000, ']') + "}";
        case 4:
            return R"({"event":"x","target":{"kind":"Any"},"handler":)" + std::to_string(random()) + "}";
        default:
            return "";
        }
    }

    // Kept apart from the head because the server asks for a body only through on_read. request()
    // replaces it on each call, so it belongs to the request drawn last.
    std::string pending_body;

    native::SchemeRequest request() {
        native::SchemeRequest r;
        r.id = random();
        r.method = pick({"POST", "POST", "POST", "OPTIONS", "GET", "", junk(8)});
        r.uri = "ipc://localhost/" +
                pick({"plugin%3Aevent%7Cemit", "plugin%3Aevent%7Clisten",
                      "plugin%3A__NUVET_CHANNEL__%7Cfetch", "plugin%3Awindow", "%FF%FE", junk(16), ""});
        // Leaves the header out one time in five and otherwise spells the prefix in odd case half
        // the time: Nuvet-Error may arrive as nUvEt-Error. The name needs at least six characters,
        // or substr() throws.
        auto maybe = [&](const char* name, std::string value) {
            if (random() % 5 != 0)
                r.headers.emplace_back(random() % 2 ? name : "nUvEt-" + std::string(name).substr(6), value);
        };
        r.headers.emplace_back("Content-Type", pick({"application/json", "application/octet-stream",
                                                     "application/json; charset=utf-8", junk(6)}));
        maybe("Nuvet-Invoke-Key", random() % 3 ? std::string(kKey) : junk(20));
        maybe("Origin", pick({"https://studio.corvanta.app", "http://evil.example", junk(10)}));
        // These sit at the edges of an unsigned 32-bit id: +5 can be read, -5 cannot, and
        // 4294967296 is one more than the largest value.
        maybe("Nuvet-Callback", pick({"1", "+5", "-5", "4294967296", junk(4)}));
        maybe("Nuvet-Error", pick({"2", "", junk(4)}));
        maybe("Nuvet-Channel-Id", pick({"0", "99", junk(3)}));
        pending_body = body();
        return r;
    }
};

TEST_F(HostileInput, SchemeRequestsGetOneStatedAnswerOrNoneForAWrongKey) {
    for (int i = 0; i < 400; ++i) {
        auto r = request();
        int answers = 0;
        int failures = 0;
        int status = 0;
        bool body_read = false;
        // The counter runs on through all 400 rounds, so each round compares with its own start.
        int lines_before = stderr_lines;
        corvanta::testing::SchemeBackend backend;
        windows::WindowModel windows;
        corvanta::testing::add_main_caller(windows);
        IpcSchemeServer server(*dispatcher, backend, windows);
        backend.on_finish = [&](native::RequestId, native::SchemeResponse response) {
            ++answers;
            status = response.status;
        };
        backend.on_fail = [&](native::RequestId) { ++failures; };
        // The body is handed over inside the read request, so the whole exchange has ended when
        // on_request() returns and the checks can follow directly.
        backend.on_read = [&](native::RequestId id, std::size_t) {
            body_read = true;
            server.on_body(id,
                           {native::SchemeBody::Outcome::Read, {pending_body.begin(), pending_body.end()}});
        };
        r.webview = 1;
        server.on_request(r);
        EXPECT_EQ(server.waiting(), 0u);
        // Silence is allowed only for a dropped call: failed exactly once, counted once by the
        // dispatcher's callback, and its body never asked for.
        if (answers == 0) {
            EXPECT_EQ(failures, 1) << "a request must be answered or failed";
            EXPECT_EQ(stderr_lines, lines_before + 1) << "a failed request must be a dropped call";
            EXPECT_FALSE(body_read) << "the body of a keyless request was read";
            continue;
        }
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(answers, 1);
        EXPECT_TRUE(status == 200 || status == 405 || status == 500) << status;
    }
}

TEST_F(HostileInput, EnvelopesGetAnAnswerScriptAConsoleErrorOrNothing) {
    const std::string frame = "https://studio.corvanta.app/?v=3";
    for (int i = 0; i < 400; ++i) {
        std::string text;
        // Junk is spliced in unescaped, so a quote or a control byte in it can break the JSON
        // around it, and an empty body() leaves a payload without a value. The last case carries
        // the right key, so a wrong one is not what stops it.
        switch (random() % 4) {
        case 0:
            text = junk(80);
            break;
        case 1:
            text = std::string(200000, '[');
            break;
        case 2:
            text = R"({"cmd":"plugin:event|emit","callback":1,"error":2,"payload":)" + body() +
                   R"(,"__NUVET_INVOKE_KEY__":")" + (random() % 2 ? std::string(kKey) : junk(5)) + "\"}";
            break;
        default:
            text = R"({"cmd":")" + junk(12) +
                   R"(","callback":1,"error":2,"payload":{},"options":{"headers":{")" + junk(5) + "\":\"" +
                   junk(5) + R"("}},"__NUVET_INVOKE_KEY__":")" + kKey + "\"}";
        }
        std::vector<std::string> scripts;
        serve_fallback_message(text, frame, Caller{1, "main", 1, "main"}, *dispatcher,
                               [&](std::string script) { scripts.push_back(std::move(script)); });
        // No script at all is a valid result; two would answer one call twice.
        ASSERT_LE(scripts.size(), 1u);
        if (!scripts.empty()) {
            EXPECT_TRUE(scripts[0].rfind("console.error(", 0) == 0 ||
                        scripts[0].rfind("window.__NUVET_INTERNALS__.runCallback(", 0) == 0)
                << scripts[0].substr(0, 80);
        }
    }
}

} // namespace
