// Custom scheme requests: the head first, the body only when asked, the answer or failure once,
// and requests of a closing web view cancelled.

#include <map>

#include "suite/fixture.hpp"

namespace corvanta::native::conformance {
namespace {

using namespace std::chrono_literals;

std::vector<std::uint8_t> pattern(std::size_t size, int modulus) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(i % std::size_t(modulus));
    return bytes;
}

class SchemeTest : public BackendTest {
  protected:
    // Opens a page sending the fetches and waits for their heads; ids by path.
    std::map<std::string, RequestId> send(const std::vector<PageFetch>& fetches) {
        recorder.serve("start", {.fetches = fetches});
        open("start");
        EXPECT_TRUE(run_until([&] { return recorder.ipc_requests.size() == fetches.size(); }));
        std::map<std::string, RequestId> ids;
        for (const SchemeRequest& request : recorder.ipc_requests)
            ids[request.uri.substr(request.uri.rfind('/') + 1)] = request.id;
        return ids;
    }
    const SchemeRequest& request(RequestId id) const {
        for (const SchemeRequest& r : recorder.ipc_requests)
            if (r.id == id)
                return r;
        throw std::out_of_range("no such request");
    }
};

TEST_F(SchemeTest, TheRequestsHeadComesFirst) {
    auto ids = send({{.path = "probe", .method = "POST", .headers = {{"X-Probe", "seven"}}, .body_bytes = 10},
                     {.path = "plain", .method = "GET"}});
    ASSERT_EQ(ids.size(), 2u);
    const SchemeRequest& probe = request(ids["probe"]);
    EXPECT_EQ(probe.scheme, "ipc");
    EXPECT_EQ(probe.method, "POST");
    EXPECT_EQ(probe.uri, "ipc://localhost/probe");
    EXPECT_EQ(probe.webview, k_view);
    auto header = std::find_if(probe.headers.begin(), probe.headers.end(), [](const Header& h) {
        return h.first.size() == 7 &&
               std::equal(h.first.begin(), h.first.end(), "x-probe",
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    });
    ASSERT_NE(header, probe.headers.end());
    EXPECT_EQ(header->second, "seven");
    EXPECT_EQ(request(ids["plain"]).method, "GET");
    EXPECT_NE(ids["probe"], ids["plain"]);
    EXPECT_TRUE(recorder.bodies.empty()) << "no body is read unasked";
}

// A body is read only when asked, never inside the call: whole, refused past the cap, empty; one
// larger than what is taken at once continues from the loop. A body is read once.
TEST_F(SchemeTest, BodiesAreReadOnRequest) {
    recorder.answer_pages_later = true;
    auto ids = send({{.path = "whole", .body_bytes = 300000},
                     {.path = "capped", .body_bytes = 300000},
                     {.path = "empty", .method = "GET"},
                     {.path = "large", .body_bytes = 3 << 20, .modulus = 253}});
    ASSERT_EQ(ids.size(), 4u);
    backend->read_scheme_body(ids["whole"], 300000);
    backend->read_scheme_body(ids["capped"], 299999);
    backend->read_scheme_body(ids["empty"], 10);
    backend->read_scheme_body(ids["large"], 3 << 20);
    EXPECT_TRUE(recorder.bodies.empty()) << "bodies are reported from the loop, never inside the call";
    ASSERT_TRUE(run_until([&] { return recorder.bodies.size() == 4; }));
    const SchemeBody& whole = recorder.bodies[ids["whole"]];
    EXPECT_EQ(whole.outcome, SchemeBody::Outcome::Read);
    EXPECT_TRUE(whole.bytes == pattern(300000, 251)) << whole.bytes.size() << " bytes";
    EXPECT_EQ(recorder.bodies[ids["capped"]].outcome, SchemeBody::Outcome::TooLarge);
    EXPECT_TRUE(recorder.bodies[ids["capped"]].bytes.empty());
    EXPECT_EQ(recorder.bodies[ids["empty"]].outcome, SchemeBody::Outcome::Read);
    EXPECT_TRUE(recorder.bodies[ids["empty"]].bytes.empty());
    const SchemeBody& large = recorder.bodies[ids["large"]];
    EXPECT_EQ(large.outcome, SchemeBody::Outcome::Read);
    EXPECT_TRUE(large.bytes == pattern(3 << 20, 253)) << large.bytes.size() << " bytes";

    recorder.bodies.clear();
    backend->read_scheme_body(ids["whole"], 300000);
    ASSERT_TRUE(run_until([&] { return recorder.bodies.size() == 1; }));
    EXPECT_EQ(recorder.bodies[ids["whole"]].outcome, SchemeBody::Outcome::Failed);
}

// The answer reaches the page with its status, headers and body, once; a second is dropped.
TEST_F(SchemeTest, FinishAnswersThePageOnce) {
    auto ids = send({{.path = "call", .body_bytes = 3}});
    std::string text = "\"Corvanta\"";
    SchemeResponse answer{202,
                          {{"Content-Type", "application/json"},
                           {"Nuvet-Response", "ok"},
                           {"Access-Control-Allow-Origin", "*"},
                           {"Access-Control-Expose-Headers", "Nuvet-Response"}},
                          {text.begin(), text.end()}};
    backend->finish_scheme_request(ids["call"], answer);
    backend->finish_scheme_request(ids["call"], answer);
    backend->fail_scheme_request(ids["call"]);
    ASSERT_TRUE(run_until([&] { return !recorder.messages.empty(); }));
    run_for(200ms);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "call|202|ok|\"Corvanta\"");
    EXPECT_EQ(recorder.messages[0].facts.frame_url, "nuvet://localhost/start");
}

// A failed request is a network error for the page: its fetch rejects at once. The request is
// over: a late answer is dropped.
TEST_F(SchemeTest, FailRejectsThePagesFetch) {
    auto ids = send({{.path = "x", .body_bytes = 2}});
    backend->fail_scheme_request(ids["x"]);
    ASSERT_TRUE(run_until([&] { return !recorder.messages.empty(); }));
    EXPECT_EQ(recorder.messages[0].text, "x|failed");
    backend->finish_scheme_request(ids["x"], {});
    backend->fail_scheme_request(ids["x"]);
    backend->read_scheme_body(ids["x"], 10);
    run_for(200ms);
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.bodies.empty()) << "an ended request's body was reported";
}

// Closing a web view's window cancels its requests in flight, and a body read with them; the
// cancelled request is never answered and nothing is reported of it afterwards.
TEST_F(SchemeTest, ClosingCancelsOpenRequests) {
    auto ids = send({{.path = "slow", .body_bytes = 5000000}});
    const RequestId slow = ids["slow"];
    backend->read_scheme_body(slow, 10000000);
    backend->window_action(k_window, window_action::Destroy{});
    EXPECT_EQ(recorder.closing, 1);
    EXPECT_EQ(recorder.cancelled, (std::vector<RequestId>{slow}));
    backend->finish_scheme_request(slow, {}); // late answers are dropped
    backend->fail_scheme_request(slow);
    backend->read_scheme_body(slow, 10);
    run_for(300ms);
    EXPECT_TRUE(recorder.bodies.empty()) << "a cancelled request's body was reported";
    EXPECT_EQ(recorder.cancelled.size(), 1u);
}

// The engine stops a request whose document has gone: it is reported cancelled once, and the
// core's late answer goes nowhere (the engine would refuse an answer to a stopped request).
TEST_F(SchemeTest, ARequestTheEngineStopsIsNeverAnswered) {
    CONFORMANCE_SKIP_ON("gtk", "WebKitGTK never tells its embedder that it stopped a custom-scheme request");
    auto ids = send({{.path = "pending", .method = "GET"}});
    const RequestId pending = ids["pending"];
    recorder.serve("next", {.posts = {"next"}});
    backend->evaluate_script(k_view, shown(), script(script::Navigate{"nuvet://localhost/next"}));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("next"); }));
    ASSERT_TRUE(run_until([&] { return !recorder.cancelled.empty(); }, 5s));
    EXPECT_EQ(recorder.cancelled, (std::vector<RequestId>{pending}));
    std::string text = "late";
    backend->finish_scheme_request(pending, {200, {}, {text.begin(), text.end()}});
    backend->fail_scheme_request(pending);
    run_for(300ms);
    EXPECT_EQ(recorder.cancelled.size(), 1u);
    EXPECT_FALSE(recorder.has_message("pending|200|null|late"));
}

} // namespace
} // namespace corvanta::native::conformance
