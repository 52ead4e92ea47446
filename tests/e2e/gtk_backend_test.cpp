// The GTK backend against a real X server (run under Xvfb): windows, web views, page scripts,
// the web process extension that names each call's sender, scheme requests and their bodies,
// script evaluation, permissions, closing with requests in flight.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>

#include "platform/gtk/gtk_backend.hpp"
#include "platform/gtk/web_extension/envelope_key.hpp"
#include "support/overloaded.hpp"

namespace corvanta::native::gtk {
namespace {

// The punctuation is there to try the key's way through JSON and HTML. It must hold no quote or
// backslash, since post() pastes it unescaped between single quotes of page script, and one test
// puts that script into a double-quoted srcdoc attribute.
constexpr const char* k_key = "Tst.Key:9+=^!/*?&<>@";
// 65,536 bytes, given to the backend as the message limit. The tests build texts just over it and
// exactly at it from this constant, so it can change without touching them as long as it stays
// well above the size of an envelope.
constexpr std::size_t k_cap = 64 * 1024;

// One call message as the tests look at it: what the backend said about the sender, next to the
// text the page wanted to say. The text is empty when the body is not a JSON object with a string
// "m", so a lookup by text does not find such a message.
struct Message {
    ScriptMessage facts;
    std::string text; // the envelope's "m" member
};

// Records every fact; pages are answered from a table of paths on the "nuvet" scheme, any host.
class Recorder final : public Listener {
  public:
    // SetUp fills this in before init(). take_request answers pages through it, so it must be set
    // before the first page is requested.
    Backend* backend = nullptr;
    // Called by note() after each recorded change. run_until puts its stop condition here, and a
    // test may set its own hook to act in the middle of a fact, as the core could.
    std::function<void()> after_each;
    std::map<std::string, std::string> pages; // "<path>" of "nuvet://<host>/<path>" → HTML
    std::set<std::string> held_pages;         // requested but never answered
    bool answer_pages_later = false;          // from a task of the loop, not inside the request's report
    std::function<bool(const std::string&)> allow_navigation = [](const std::string&) { return true; };
    std::function<Verdict(const PermissionRequest&)> verdict = [](const PermissionRequest&) {
        return Verdict::Deny;
    };

    std::vector<SchemeRequest> ipc_requests;
    std::vector<std::string> page_requests;
    std::map<RequestId, SchemeBody> bodies;
    std::vector<Message> messages;
    int refused = 0;
    std::vector<std::pair<DocumentId, std::string>> documents;
    std::vector<PermissionRequest> permission_asks;
    std::vector<std::pair<PermissionRequest, bool>> permission_answers;
    std::vector<std::pair<std::string, LoadPhase>> loads;
    std::vector<std::string> asks;                    // new window, download, response, failure
    std::map<std::string, std::string> content_types; // by page path; text/html when absent
    std::vector<WindowGeometry> geometries;
    std::vector<RequestId> cancelled;
    std::vector<Theme> themes;
    std::vector<WindowState> states;
    int close_asked = 0, closing = 0;
    // "menu <handle> <id>", "quit", "close <window>", "to front <window>"
    std::vector<std::string> menu_facts;
    std::vector<std::pair<WebViewId, SideButtonEvent>> side_buttons;
    // Counted before the fact is looked at, so kinds that nothing else records are included. The
    // shut-down test compares this number before and after to show that the core hears nothing
    // more.
    int facts = 0; // every fact, recorded or not

    // Handlers that record something do it through note(), which then lets run_until test its
    // condition. The kinds that fall to the generic handler raise the counter and nothing else, so
    // a condition that waits for one of them is not tested when it arrives.
    void on_fact(Fact fact) override {
        ++facts;
        std::visit(
            Overloaded{
                [&](fact::WindowGeometryChanged& f) { note([&] { geometries.push_back(f.geometry); }); },
                [&](fact::CloseAsked& f) {
                    note([&] {
                        ++close_asked;
                        menu_facts.push_back("close " + std::to_string(f.window));
                    });
                },
                [&](fact::QuitAsked&) { note([&] { menu_facts.push_back("quit"); }); },
                [&](fact::MenuActivated& f) {
                    note([&] { menu_facts.push_back("menu " + std::to_string(f.handle) + " " + f.id); });
                },
                [&](fact::WindowsToFrontAsked& f) {
                    note([&] { menu_facts.push_back("to front " + std::to_string(f.window)); });
                },
                [&](fact::WindowClosing&) { note([&] { ++closing; }); },
                [&](fact::ThemeChanged& f) { note([&] { themes.push_back(f.theme); }); },
                [&](fact::WindowStateChanged& f) { note([&] { states.push_back(f.state); }); },
                [&](fact::SchemeRequested& f) { take_request(std::move(f.request)); },
                [&](fact::SchemeBodyRead& f) { note([&] { bodies[f.request] = std::move(f.body); }); },
                [&](fact::RequestCancelled& f) { note([&] { cancelled.push_back(f.request); }); },
                [&](fact::ScriptMessaged& f) { take_message(std::move(f.message)); },
                [&](fact::MessageRefused&) { note([&] { ++refused; }); },
                [&](fact::DocumentShown& f) {
                    note([&] { documents.emplace_back(f.document, std::move(f.url)); });
                },
                [&](fact::PermissionAnswered& f) {
                    note([&] { permission_answers.emplace_back(f.request, f.granted); });
                },
                [&](fact::PageLoad& f) { note([&] { loads.emplace_back(std::move(f.url), f.phase); }); },
                [&](fact::SideMouseButton& f) {
                    note([&] { side_buttons.emplace_back(f.webview, f.event); });
                },
                [](auto&) {}, // the rest is not recorded
            },
            fact);
    }
    PermissionQuestion permission_question(const PermissionRequest& r) override {
        return {"question for " + r.document_url, "Allow it?"};
    }
    // Answers are given at once, inside the backend's question. Navigation follows
    // allow_navigation and is not recorded. Permissions follow the test's verdict function and are
    // recorded with their request. New windows, downloads and failed loads are recorded and
    // denied, and a response is recorded only when it cannot be displayed.
    Verdict on_ask(const Ask& question) override {
        return std::visit(Overloaded{
                              [&](const ask::Navigation& a) {
                                  return allow_navigation(a.url) ? Verdict::Allow : Verdict::Deny;
                              },
                              [&](const ask::NewWindow& a) {
                                  note([&] { asks.push_back("new window " + a.url); });
                                  return Verdict::Deny;
                              },
                              [&](const ask::Download& a) {
                                  note([&] { asks.push_back("download " + a.url); });
                                  return Verdict::Deny;
                              },
                              [&](const ask::Response& a) {
                                  if (!a.displayable)
                                      note([&] { asks.push_back("not displayable " + a.url); });
                                  return a.displayable ? Verdict::Allow : Verdict::Deny;
                              },
                              [&](const ask::LoadFailed& a) {
                                  note([&] { asks.push_back("load failed " + a.url); });
                                  return Verdict::Deny;
                              },
                              [&](const ask::Permission& a) {
                                  Verdict answer = verdict(a.request);
                                  note([&] { permission_asks.push_back(a.request); });
                                  return answer;
                              },
                          },
                          question);
    }
    // Requests on "ipc" are parked for the test to read and answer by id. Everything else is a
    // page: it is held, failed or answered from the table here, in that order of precedence, so a
    // held path stays unanswered even if it has a page.
    void take_request(SchemeRequest request) {
        if (request.scheme == "ipc")
            return note([&] { ipc_requests.push_back(std::move(request)); });
        std::string path = request.uri.substr(request.uri.find('/', std::string("nuvet://").size()) + 1);
        page_requests.push_back(path);
        // Nothing is answered, so the navigation stays pending. The empty note still lets
        // run_until test its condition, as page_requests has grown by now.
        if (held_pages.contains(path))
            return note([] {});
        // The prefix is the whole agreement: a path such as "fail-here" makes the request end as a
        // failed load. Ordinary test pages must therefore not have names that begin with "fail".
        if (path.starts_with("fail")) {
            backend->fail_scheme_request(request.id);
            return note([] {});
        }
        std::string html = pages.contains(path) ? pages[path] : "missing";
        std::string type = content_types.contains(path) ? content_types[path] : "text/html";
        SchemeResponse response{200, {{"Content-Type", type}}, {html.begin(), html.end()}};
        // The answer is moved into a task together with the request's id, because the request
        // itself is gone when the loop runs the task. This tries the path where the backend is
        // answered after its report has returned. The other branch answers while the report is
        // still on the stack.
        if (answer_pages_later)
            backend->schedule(std::chrono::milliseconds(0),
                              [this, id = request.id, r = std::move(response)]() mutable {
                                  backend->finish_scheme_request(id, std::move(r));
                              });
        else
            backend->finish_scheme_request(request.id, std::move(response));
        note([] {});
    }
    void take_message(ScriptMessage message) {
        // Parsing is told not to throw. Text that is not JSON gives a discarded value, for which
        // is_object() is false, and the message is recorded with an empty text. The text has to be
        // taken out before the message is moved into the list.
        auto envelope = nlohmann::json::parse(message.body, nullptr, false);
        std::string text = envelope.is_object() && envelope.contains("m") && envelope["m"].is_string()
                               ? envelope["m"].get<std::string>()
                               : "";
        note([&] { messages.push_back({std::move(message), std::move(text)}); });
    }

    // Returns the first message with this text, or null. The pointer goes into the messages
    // vector, so it is void after the next message arrives or the list is cleared. Use it before
    // running the loop again.
    const Message* message(const std::string& text) const {
        auto it =
            std::find_if(messages.begin(), messages.end(), [&](const Message& m) { return m.text == text; });
        return it == messages.end() ? nullptr : &*it;
    }
    bool has_message(const std::string& text) const { return message(text) != nullptr; }
    // Looks at the latest load fact alone, so an earlier finished load keeps this true until a new
    // one starts. A test that waits for a second load clears loads first, as the question test
    // does after its reload.
    bool loaded() const { return !loads.empty() && loads.back().second == LoadPhase::Finished; }

  private:
    // The change has to come first: the hook tests the condition of run_until, which reads what
    // was just recorded. The hook may call back into the backend and so lead to another fact and a
    // nested note().
    template <typename F> void note(F&& change) {
        change();
        if (after_each)
            after_each();
    }
};

// Every test gets a backend and a recorder of its own. The usual course is to fill the recorder's
// tables, call open(), and then alternate calls to the backend with run_until, which turns the
// loop until the recorder holds what the test waits for. Window 1 and web view 7 are the ids that
// open() and the helpers agree on.
class GtkBackendTest : public testing::Test {
  public:
    // The recorder knows the backend before init() gets the recorder as its listener. The spec
    // names the two schemes the pages use, the key that post() puts into messages and the message
    // limit. A failed init() ends the test here, before its body runs.
    void SetUp() override {
        recorder.backend = &backend;
        ProcessSpec spec;
        spec.schemes = {{"ipc", true, true}, {"nuvet", true, true}};
        spec.message_handler_name = "ipc";
        spec.invoke_key = k_key;
        spec.max_message_bytes = k_cap;
        spec.shut_down_limit = std::chrono::seconds(2);
        spec.keep_platform_diagnostics = true;
        ASSERT_TRUE(backend.init(recorder, spec).ok());
    }

    // Runs the loop until `done` holds after some fact, or the time runs out.
    bool run_until(const std::function<bool()>& done, guint timeout_ms = 20000) {
        // What the test waits for may already have happened, and then no further fact may come to
        // trigger the check. Without this test the loop would wait out its whole time.
        if (done())
            return true;
        // Tested after each recorded fact, inside the backend's report. stop() asks the loop to
        // end, and control comes back here once run() returns. The hook refers to the caller's
        // condition, so it is taken away again right after the run.
        recorder.after_each = [&] {
            if (done())
                backend.stop();
        };
        // The plus sign turns the lambda into the plain function pointer GLib takes. The callback
        // sets m_timer to 0 before it returns G_SOURCE_REMOVE, since that return value destroys
        // the source and its id must not be removed a second time below.
        m_timer = g_timeout_add(
            timeout_ms,
            +[](gpointer self) -> gboolean {
                auto* test = static_cast<GtkBackendTest*>(self);
                test->m_timer = 0;
                test->backend.stop();
                return G_SOURCE_REMOVE;
            },
            this);
        backend.run();
        recorder.after_each = nullptr;
        // Reached with a live timer when the condition stopped the loop. Left in place, the timer
        // would stop a later run() of the same test too early.
        if (m_timer)
            g_source_remove(std::exchange(m_timer, 0));
        // The condition is asked once more instead of remembering why the loop ended. A condition
        // that became true without a recorded fact, such as a widget's state, therefore still
        // counts when the time has run out.
        return done();
    }

    // Lets work queued by the finished test (answers, evaluations) run before its backend goes.
    void TearDown() override {
        // An idle source has a lower priority than GLib's default sources, so those that are ready
        // go first and the stop comes after them. The data is the backend itself, and run()
        // returns before the fixture is taken apart.
        g_idle_add(
            +[](gpointer b) -> gboolean {
                static_cast<GtkBackend*>(b)->stop();
                return G_SOURCE_REMOVE;
            },
            &backend);
        backend.run();
    }

    // Creates window 1 with a 640 by 480 content area and web view 7 in it, showing the page of
    // that name from the recorder. It returns before the page has loaded: a test that needs the
    // document waits for loaded(), a message or a document fact first.
    void open(const std::string& page, std::vector<UserScript> scripts = {}) {
        WindowSpec window;
        window.id = 1;
        window.properties = {window_change::Title{"backend test"}, window_change::InnerSize{{640, 480}}};
        ASSERT_TRUE(backend.create_window(window).ok());
        WebViewSpec view;
        view.id = 7;
        view.url = "nuvet://localhost/" + page;
        view.scripts = std::move(scripts);
        view.incognito = true; // nothing of these pages is kept on disk
        view.properties = {webview_change::Visible{true}};
        ASSERT_TRUE(backend.create_webview(1, view).ok());
    }

    // Valid while view 7 is open. The lookup gives null once the view is gone, so tests that
    // destroy the window or shut the backend down do not call this afterwards.
    WebKitWebView* view() { return backend.webview_by_id(7)->view; }
    // The main frame's document as last announced.
    DocumentId shown() const { return recorder.documents.empty() ? 0 : recorder.documents.back().first; }

    // Page script that posts the text of `expression` as a call message carrying the run's key.
    static std::string post(const std::string& expression) {
        // The result is an expression without a semicolon, so it fits into arrow functions and
        // argument lists as well as statements. post("'a'") makes the page call the posting
        // function with a JSON object holding the key and m: "a". The argument is page script, not
        // text: a literal needs its own quotes.
        return std::string("window.__NUVET_IPC_POST__(JSON.stringify({__NUVET_INVOKE_KEY__: '") + k_key +
               "', m: String(" + expression + ")}))";
    }

    // Declared before the backend and so destroyed after it. The backend was given this object as
    // its listener and may still refer to it while it is being taken apart.
    Recorder recorder;
    GtkBackend backend;
    guint m_timer = 0;
};

// Whether a call message carries the key is judged at its top level only, before it leaves the
// web process.
TEST(EnvelopeKey, OnlyTheTopLevelKeyMemberCounts) {
    // The function is called directly here, without a window or a web process. "right" is the
    // correct member as JSON, and each case places it, or something close to it, at a certain
    // depth or position. The name of the case is printed when it fails.
    const std::string key = k_key;
    const std::string member = "\"__NUVET_INVOKE_KEY__\":";
    const std::string right = member + nlohmann::json(key).dump();
    // 20,000 arrays inside each other, closed again, in front of the correct key. A reader that
    // calls itself for each level would use up stack here, and one with a depth limit would miss
    // the key. The 100,000 unclosed brackets further down press the same point on text that has to
    // be refused.
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"key alone", "{" + right + "}", true},
        {"key after other members", "{\"cmd\":\"x\",\"payload\":{\"a\":[1,{\"b\":null}]}," + right + "}",
         true},
        {"key after deep nesting", "{\"a\":" + deep + "," + right + "}", true},
        {"escaped member name and value", "{\"\\u005f_NUVET_INVOKE_KEY__\":\"Tst.Key:9+=^!\\/*?&<>\\u0040\"}",
         true},
        {"what follows the key is the core's to judge", "{" + right + ",]", true},
        {"key only inside a member", "{\"payload\":{" + right + "}}", false},
        {"no key", "{\"cmd\":\"x\"}", false},
        {"wrong key", "{" + member + "\"Tst.Key:9+=^!/*?&<>!\"}", false},
        {"key prefix", "{" + member + "\"Tst.Key:9+=^!/*?&<>\"}", false},
        {"key plus more", "{" + member + "\"Tst.Key:9+=^!/*?&<>@@\"}", false},
        {"empty key", "{" + member + "\"\"}", false},
        {"key in an array", "{" + member + "[" + nlohmann::json(key).dump() + "]}", false},
        {"key as an object", "{" + member + "{\"k\":" + nlohmann::json(key).dump() + "}}", false},
        {"null key", "{" + member + "null}", false},
        {"first of two key members wrong", "{" + member + "\"x\"," + right + "}", false},
        {"top level is an array",
         "[" + nlohmann::json("__NUVET_INVOKE_KEY__").dump() + "," + nlohmann::json(key).dump() + "]", false},
        {"top level is the key string", nlohmann::json(key).dump(), false},
        {"malformed before the key", "{\"a\":1 " + right + "}", false},
        {"deep nesting, no key", "{\"a\":" + std::string(100000, '['), false},
        {"empty text", "", false},
    };
    // A wrong key that differs in its last character, a shorter one and a longer one are all among
    // the cases, so a comparison of a prefix or of the length alone would fail here. With two key
    // members the first one decides.
    for (const Case& c : cases)
        EXPECT_EQ(web_extension::carries_invoke_key(c.text, key), c.accepted) << c.name;
    EXPECT_FALSE(web_extension::carries_invoke_key("{\"__NUVET_INVOKE_KEY__\":\"\"}", ""))
        << "a run without a key lets nothing through";
}

TEST_F(GtkBackendTest, MonitorsDescribeTheVirtualScreen) {
    auto monitors = backend.desktop().monitors;
    ASSERT_EQ(monitors.size(), 1u);
    // The figures describe the virtual screen the tests are run on: one monitor of 1280 by 800 at
    // scale 1. On a screen of another size this test fails although the backend may be right.
    EXPECT_EQ(monitors[0].frame, (LogicalRect{{0, 0}, {1280, 800}}));
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(monitors[0].scale_factor, 1);
    EXPECT_LE(monitors[0].work_area.size.width, 1280);
    EXPECT_TRUE(backend.desktop().cursor.has_value());
}

TEST_F(GtkBackendTest, InnerSizeIsTheWebViewsAllocation) {
    recorder.pages["blank"] = "<p>blank</p>";
    open("blank");
    // The size open() asks for is reported after the window has been laid out, possibly in several
    // steps, so the condition looks at the latest geometry and also waits for the page.
    ASSERT_TRUE(run_until([&] {
        return !recorder.geometries.empty() &&
               recorder.geometries.back().content.size == LogicalSize{640, 480} && recorder.loaded();
    }));
    auto snapshot = backend.window_snapshot(1);
    ASSERT_TRUE(snapshot);
    const WindowGeometry* geometry = &snapshot->geometry;
    EXPECT_TRUE(snapshot->visible);
    EXPECT_EQ(geometry->content.size, (LogicalSize{640, 480}));
    // The frame includes whatever surrounds the content, so it may be taller than 480 but not
    // shorter. An id without a window, 99 here, has no snapshot.
    EXPECT_GE(geometry->frame.size.height, 480);
    EXPECT_FALSE(backend.window_snapshot(99).has_value());
}

// Scripts run in order at document start; main-frame-only ones stay out of frames.
TEST_F(GtkBackendTest, UserScriptsRunInOrderAndRespectTheFrameFlag) {
    // The page reports the joined order and whether "everywhere" exists. A frame has a window
    // object of its own, so what it sees can come only from scripts run in that frame, not from
    // the page around it.
    recorder.pages["top"] = "<iframe src='nuvet://localhost/frame'></iframe><script>" +
                            post("'top:' + window.order.join(',') + ':' + typeof window.everywhere") +
                            "</script>";
    recorder.pages["frame"] =
        "<script>" + post("'frame:' + typeof window.order + ':' + typeof window.everywhere") + "</script>";
    // The flag is true for the two scripts kept to the main frame and false for the third. The top
    // page must therefore see "first,second" and a number, while the frame sees no order at all
    // and a number. The second script also relies on the array made by the first.
    open("top", {{"window.order = ['first'];", true},
                 {"window.order.push('second');", true},
                 {"window.everywhere = 1;", false}});
    // The two messages may come in either order, so they are counted first and then looked up by
    // text.
    ASSERT_TRUE(run_until([&] { return recorder.messages.size() >= 2; }));
    EXPECT_TRUE(recorder.has_message("top:first,second:number"));
    EXPECT_TRUE(recorder.has_message("frame:undefined:number"));
}

// Each call message carries its own document's facts, from the main frame and from an iframe of
// another origin alike, and names the main-frame document it belongs to.
TEST_F(GtkBackendTest, CallMessagesCarryThePostingFramesFacts) {
    recorder.pages["top"] = "<script>" + post("'top'") +
                            "</script><iframe src='nuvet://127.0.0.1/other?q=1'></iframe>"
                            "<iframe srcdoc=\"<script>" +
                            post("'srcdoc'") + "</script>\"></iframe>";
    recorder.pages["other?q=1"] = "<script>" + post("'other origin'") + "</script>";
    open("top");
    ASSERT_TRUE(run_until([&] { return recorder.messages.size() >= 3; }));
    // Three frames but one announced document. The messages from the two frames have to name this
    // document's id, so the core can tell which page on screen a call belongs to.
    ASSERT_EQ(recorder.documents.size(), 1u);
    const auto& [document, document_url] = recorder.documents[0];
    EXPECT_EQ(document_url, "nuvet://localhost/top");
    EXPECT_NE(document, 0u);
    struct Expected {
        const char* text;
        const char* frame_url;
        bool main_frame;
    } expected[] = {
        {"top", "nuvet://localhost/top", true},
        {"other origin", "nuvet://127.0.0.1/other?q=1", false},
        {"srcdoc", "about:srcdoc", false},
    };
    for (const Expected& e : expected) {
        const Message* message = recorder.message(e.text);
        ASSERT_NE(message, nullptr) << e.text;
        EXPECT_EQ(message->facts.frame_url, e.frame_url) << e.text;
        EXPECT_EQ(message->facts.main_frame, e.main_frame) << e.text;
        EXPECT_EQ(message->facts.document, document) << e.text;
    }
}

// While a navigation is pending the web view's address is already the new one; a message the old
// document posts then still names the old document.
TEST_F(GtkBackendTest, FrameFactsStayTheOldDocumentsWhileANavigationIsPending) {
    // A held page is requested and never answered, which keeps the navigation pending for as long
    // as the test needs.
    recorder.held_pages.insert("next");
    recorder.pages["first"] = "<script>" + post("'ready'") + "</script>";
    open("first");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("ready"); }));
    // A load the shell starts (as the core's navigation does) moves the address at once.
    webkit_web_view_load_uri(view(), "nuvet://localhost/next");
    // This checks the test's own setup. If the address had not moved yet, the message below would
    // name the old page whatever the backend did, and the test would prove nothing. The same check
    // after the message shows that the navigation was still pending then.
    ASSERT_STREQ(webkit_web_view_get_uri(view()), "nuvet://localhost/next") << "the trap is not live";
    // shown() is still the first document, because no other has been announced. The script
    // therefore runs in the old page and posts from there.
    backend.evaluate_script(7, shown(), post("'late'"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("late"); }));
    ASSERT_STREQ(webkit_web_view_get_uri(view()), "nuvet://localhost/next");
    const Message& late = *recorder.message("late");
    EXPECT_EQ(late.facts.frame_url, "nuvet://localhost/first");
    EXPECT_TRUE(late.facts.main_frame);
    ASSERT_EQ(recorder.documents.size(), 1u);
    EXPECT_EQ(late.facts.document, recorder.documents[0].first);
}

// A message without the run's key, or over the size cap, never crosses; the view only learns that
// one was dropped.
TEST_F(GtkBackendTest, KeylessAndOversizedMessagesAreRefusedInTheWebProcess) {
    // Left open on purpose: each text below is put behind the parenthesis and closed by the loop,
    // without the key that post() would add.
    const std::string post_text = "window.__NUVET_IPC_POST__(";
    // 65,536 characters in the pad alone, so the finished envelope is over the limit although its
    // key is correct. It has to be refused for its size.
    const std::string big = "'x'.repeat(" + std::to_string(k_cap) + ")";
    std::vector<std::string> refused = {
        "'not json'",
        "JSON.stringify({m: 'no key'})",
        "JSON.stringify({__NUVET_INVOKE_KEY__: 'made-up', m: 'wrong key'})",
        "JSON.stringify({payload: {__NUVET_INVOKE_KEY__: '" + std::string(k_key) + "'}, m: 'nested key'})",
        "JSON.stringify({__NUVET_INVOKE_KEY__: '" + std::string(k_key) + "', m: " + big + "})",
    };
    std::string script = "<script>";
    for (const std::string& text : refused)
        script += post_text + text + ");";
    // The page sends five bad messages and its frame a sixth. The delayed message with the correct
    // key shows that the channel still works after the refusals.
    script += "setTimeout(() => " + post("'done'") + ", 100);</script>";
    recorder.pages["page"] = script;
    // The same from a frame of another origin, which has the function too.
    recorder.pages["page"] += "<iframe src='nuvet://127.0.0.1/frame'></iframe>";
    recorder.pages["frame"] = "<script>" + post_text + "JSON.stringify({m: 'frame without key'}));</script>";
    open("page");
    // Both are waited for, because the frame loads on its own and its refusal may come after
    // "done". The exact count below then catches a refusal reported twice.
    ASSERT_TRUE(run_until([&] { return recorder.has_message("done") && recorder.refused >= 6; }));
    EXPECT_EQ(recorder.refused, 6);
    ASSERT_EQ(recorder.messages.size(), 1u) << recorder.messages[0].text;
    // Just under the cap passes: the limit is on the whole text.
    recorder.messages.clear();
    // The pad has 65,436 characters. The rest of the envelope takes 67: its punctuation, the
    // member names, the 20 characters of the key and "fits". That makes 65,503, and the script
    // adds 33 spaces to reach 65,536 exactly. The 100 set aside must stay above those 67, or the
    // repeat count turns negative and the script throws.
    std::string fits = "'x'.repeat(" + std::to_string(k_cap - 100) + ")";
    backend.evaluate_script(7, shown(),
                            post_text + "(() => { const t = JSON.stringify({__NUVET_INVOKE_KEY__: '" + k_key +
                                "', m: 'fits', pad: " + fits + "}); return t + ' '.repeat(" +
                                std::to_string(k_cap) + " - t.length); })())");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("fits"); }));
    // The body arrives with its padding: its length is the limit itself, so the limit is inclusive
    // and the text was not trimmed on the way.
    EXPECT_EQ(recorder.message("fits")->facts.body.size(), k_cap);
}

// Only a string is a message; anything else is ignored without running page code (no toString,
// no getters) and without a refusal.
TEST_F(GtkBackendTest, NonStringPostsAreIgnoredWithoutRunningPageCode) {
    // Both traps would post a correct message if the function converted its argument or read its
    // length. The last statement assigns to a constant, which throws and ends that script, so the
    // closing report stands in a script of its own and still runs.
    recorder.pages["page"] =
        "<script>const f = window.__NUVET_IPC_POST__;"
        "const sneaky = {toString() { " +
        post("'toString ran'") +
        "; return '{}'; }};"
        "Object.defineProperty(sneaky, 'length', {get() { " +
        post("'getter ran'") +
        "; return 1; }});"
        "f(); f(42); f(null); f(sneaky); f([sneaky]); f(new String('boxed'));"
        "f = null;</script><script>" +
        post("'done:' + Object.getOwnPropertyDescriptor(window, '__NUVET_IPC_POST__').writable + ',' + "
             "Object.getOwnPropertyDescriptor(window, '__NUVET_IPC_POST__').configurable + ',' + "
             "Object.keys(window).includes('__NUVET_IPC_POST__') + ',' + "
             "(delete window.__NUVET_IPC_POST__)") +
        "</script>";
    open("page");
    ASSERT_TRUE(run_until([&] { return !recorder.messages.empty(); }));
    // No refusal and a single message: had a trap run, its message would have been sent before
    // "done" and would stand first. The four values say that the property is not writable, not
    // configurable, not listed among the window's keys and cannot be deleted.
    EXPECT_EQ(recorder.refused, 0);
    ASSERT_EQ(recorder.messages.size(), 1u) << recorder.messages[0].text;
    EXPECT_EQ(recorder.messages[0].text, "done:false,false,false,false");
}

// Every new main-frame document is announced once, with an id of its own; coming back through
// history makes a new document too (no page cache), and iframes announce nothing.
TEST_F(GtkBackendTest, EachMainFrameDocumentIsAnnouncedWithItsOwnId) {
    // The history length in the message tells the two visits apart: 1 on the first visit, and 2
    // after going to "b" and back, when the list holds both pages.
    recorder.pages["a"] = "<script>" + post("'a:' + history.length") +
                          "</script><iframe src='nuvet://localhost/frame'></iframe>";
    recorder.pages["frame"] = "<script>" + post("'frame'") + "</script>";
    recorder.pages["b"] = "<script>" + post("'b'") + "</script>";
    open("a");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("a:1") && recorder.has_message("frame"); }));
    backend.evaluate_script(7, shown(), "location.href = 'nuvet://localhost/b'");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("b"); }));
    backend.evaluate_script(7, shown(), "history.back()");
    // Three documents and five messages: two from the first visit to "a", one from "b" and two
    // from the second visit. Each visit sends one message from the page and one from its frame.
    ASSERT_TRUE(run_until([&] { return recorder.documents.size() >= 3 && recorder.messages.size() >= 5; }));

    std::vector<std::string> urls;
    std::set<DocumentId> ids;
    for (const auto& [id, url] : recorder.documents) {
        urls.push_back(url);
        ids.insert(id);
    }
    EXPECT_EQ(urls, (std::vector<std::string>{"nuvet://localhost/a", "nuvet://localhost/b",
                                              "nuvet://localhost/a"}));
    // The set drops equal ids, so three entries mean that the second visit to "a" did not get the
    // first visit's id back. Id 0 is ruled out as well, since shown() uses it for "no document
    // yet".
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids.count(0), 0u);
    // Each message names the document that was current when its frame was made.
    std::vector<std::pair<std::string, DocumentId>> seen;
    for (const Message& m : recorder.messages)
        seen.emplace_back(m.text, m.facts.document);
    const DocumentId a1 = recorder.documents[0].first, b = recorder.documents[1].first,
                     a2 = recorder.documents[2].first;
    std::vector<std::pair<std::string, DocumentId>> expected = {
        {"a:1", a1}, {"frame", a1}, {"b", b}, {"a:2", a2}, {"frame", a2}};
    // The page and its frame post independently, so the order within a visit is not fixed. Sorting
    // both lists by text and then by id compares them as sets that still count duplicates,
    // whatever numbers the backend gave out.
    std::sort(seen.begin(), seen.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
}

// A request's head comes first; its body only when asked, read without blocking, whole or refused
// past the cap; a body larger than what is taken at once continues from the loop. Answers may come
// from any thread.
TEST_F(GtkBackendTest, SchemeBodiesAreReadOnRequestAndAnswersMayComeLater) {
    recorder.answer_pages_later = true;
    // Each byte is its index modulo 251, or 253 for the large body. Both are odd primes, so the
    // pattern does not line up with blocks of a power of two: a block that was lost, repeated or
    // swapped changes the bytes. The large body is 3 << 20, or 3,145,728 bytes.
    recorder.pages["start"] =
        "<script>const body = new Uint8Array(300000).map((_, i) => i % 251);"
        "const send = (path, init) => fetch('ipc://localhost/' + path, init).then(async (r) => " +
        post("path + '|' + r.status + '|' + r.headers.get('Nuvet-Response') + '|' + await r.text()") +
        ").catch((e) => " + post("path + '|failed:' + e") +
        ");"
        "send('whole', {method: 'POST', headers: {'X-Probe': 'seven'}, body});"
        "send('capped', {method: 'POST', body});"
        "send('empty', {method: 'GET'});"
        "send('large', {method: 'POST', body: new Uint8Array(3 << 20).map((_, i) => i % 253)});</script>";
    open("start");
    ASSERT_TRUE(run_until([&] { return recorder.ipc_requests.size() == 4; }));
    std::map<std::string, RequestId> ids;
    for (const SchemeRequest& request : recorder.ipc_requests)
        ids[request.uri.substr(request.uri.rfind('/') + 1)] = request.id;
    const SchemeRequest& whole = *std::find_if(recorder.ipc_requests.begin(), recorder.ipc_requests.end(),
                                               [&](const SchemeRequest& r) { return r.id == ids["whole"]; });
    EXPECT_EQ(whole.method, "POST");
    EXPECT_EQ(whole.webview, 7u);
    // HTTP header names do not depend on case, and the engine may send the name in another
    // spelling than the page used.
    auto probe = std::find_if(whole.headers.begin(), whole.headers.end(), [](const Header& h) {
        return g_ascii_strcasecmp(h.first.c_str(), "X-Probe") == 0;
    });
    ASSERT_NE(probe, whole.headers.end());
    EXPECT_EQ(probe->second, "seven");

    // The limit for "whole" is the exact size of its body and must be enough, while the one for
    // "capped" is a single byte less than the same body and must not be. "large" is read at
    // exactly its size too.
    backend.read_scheme_body(ids["whole"], 300000);
    backend.read_scheme_body(ids["capped"], 299999);
    backend.read_scheme_body(ids["empty"], 10);
    backend.read_scheme_body(ids["large"], 3 << 20);
    EXPECT_TRUE(recorder.bodies.empty()) << "bodies are reported from the loop, never inside the call";
    ASSERT_TRUE(run_until([&] { return recorder.bodies.size() == 4; }));
    const SchemeBody& read = recorder.bodies[ids["whole"]];
    EXPECT_EQ(read.outcome, SchemeBody::Outcome::Read);
    std::vector<std::uint8_t> sent(300000);
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = std::uint8_t(i % 251);
    // Compared inside EXPECT_TRUE with the size as the message, so a failure does not print
    // 300,000 numbers.
    EXPECT_TRUE(read.bytes == sent) << read.bytes.size() << " bytes";
    EXPECT_EQ(recorder.bodies[ids["capped"]].outcome, SchemeBody::Outcome::TooLarge);
    EXPECT_TRUE(recorder.bodies[ids["capped"]].bytes.empty());
    EXPECT_EQ(recorder.bodies[ids["empty"]].outcome, SchemeBody::Outcome::Read);
    EXPECT_TRUE(recorder.bodies[ids["empty"]].bytes.empty());
    const SchemeBody& large = recorder.bodies[ids["large"]];
    EXPECT_EQ(large.outcome, SchemeBody::Outcome::Read);
    std::vector<std::uint8_t> large_sent(3 << 20);
    for (std::size_t i = 0; i < large_sent.size(); ++i)
        large_sent[i] = std::uint8_t(i % 253);
    EXPECT_TRUE(large.bytes == large_sent) << large.bytes.size() << " bytes";
    // A body is read once.
    recorder.bodies.clear();
    // The list was cleared, so the one entry waited for is the answer to this second read. It
    // reports Failed, not an empty body that looks as if it had been read.
    backend.read_scheme_body(ids["whole"], 300000);
    ASSERT_TRUE(run_until([&] { return recorder.bodies.size() == 1; }));
    EXPECT_EQ(recorder.bodies[ids["whole"]].outcome, SchemeBody::Outcome::Failed);

    std::string text = "\"Corvanta\"";
    // The page and the request have different origins. The browser lets the script read the answer
    // because the first access header allows any origin, and lets it see "Nuvet-Response" because
    // the second one names that header. Without the second, the page would report null there.
    SchemeResponse answer{202,
                          {{"Content-Type", "application/json"},
                           {"Nuvet-Response", "ok"},
                           {"Access-Control-Allow-Origin", "*"},
                           {"Access-Control-Expose-Headers", "Nuvet-Response"}},
                          {text.begin(), text.end()}};
    RequestId id = ids["whole"];
    backend.finish_scheme_request(id, answer);
    backend.finish_scheme_request(id, answer); // a second answer is dropped
    ASSERT_TRUE(run_until([&] { return recorder.messages.size() >= 1; }));
    ASSERT_EQ(recorder.messages.size(), 1u);
    // Path, status, header and body as the page put them together. The other three requests have
    // no answer yet, so this is the one message, and a second answer taken by mistake would not
    // pass unnoticed in the count.
    EXPECT_EQ(recorder.messages[0].text, "whole|202|ok|\"Corvanta\"");
    EXPECT_EQ(recorder.messages[0].facts.frame_url, "nuvet://localhost/start");
}

// A failed request is a network error for the page: its fetch rejects at once.
TEST_F(GtkBackendTest, FailedSchemeRequestsRejectThePagesFetch) {
    // The two handlers are given to one then(), so a rejection reaches the second one and nothing
    // else. By the fetch standard a network error rejects with a TypeError, which tells it from an
    // answer with an error status.
    recorder.pages["start"] = "<script>fetch('ipc://localhost/x', {method: 'POST', body: '{}'}).then(() => " +
                              post("'answered'") + ", (e) => " + post("'rejected:' + e.name") + ");</script>";
    open("start");
    ASSERT_TRUE(run_until([&] { return recorder.ipc_requests.size() == 1; }));
    RequestId id = recorder.ipc_requests[0].id;
    backend.fail_scheme_request(id);
    ASSERT_TRUE(run_until([&] { return !recorder.messages.empty(); }));
    EXPECT_EQ(recorder.messages[0].text, "rejected:TypeError");
    backend.finish_scheme_request(id, {}); // the request is over: a late answer is dropped
    backend.fail_scheme_request(id);
}

// A script's value is of no interest here, only whether it ran: "1 + 1" and "void 0" both count as
// success. Errors must carry the engine's own text, which is why the thrown one includes the
// page's path, "/page".
TEST_F(GtkBackendTest, EvaluatedScriptsReportTheirOutcome) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    struct Case {
        const char* name;
        std::string script;
        std::optional<std::string> error; // a text the error must contain
    } cases[] = {
        {"value", "1 + 1", std::nullopt},
        {"no value", "void 0", std::nullopt},
        {"thrown error", "throw new RangeError('boom at ' + location.pathname)", "boom at /page"},
        {"syntax error", "(", "SyntaxError"},
    };
    std::map<std::string, Status> outcomes;
    // Makes a callback for one case. The name is copied because the string it comes from is gone
    // when the callback runs, while the map and the cases are referred to and outlive the loop.
    // The loop ends at the fifth outcome: four cases and the unknown view.
    auto record = [&](std::string name) {
        return [&, name](Status s) {
            outcomes.emplace(name, std::move(s));
            if (outcomes.size() == std::size(cases) + 1)
                backend.stop();
        };
    };
    for (const Case& c : cases)
        backend.evaluate_script(7, shown(), c.script, record(c.name));
    backend.evaluate_script(99, shown(), "1", record("unknown view"));
    // run_until does not fit here, as outcomes come through callbacks and not as facts. The
    // callbacks stop the loop themselves, and this task bounds the wait at ten seconds if one of
    // them is missing.
    backend.schedule(std::chrono::seconds(10), [&] { backend.stop(); });
    backend.run();
    // Checked before the lookups, since at() throws for a name that has no outcome.
    ASSERT_EQ(outcomes.size(), std::size(cases) + 1);
    for (const Case& c : cases) {
        const Status& outcome = outcomes.at(c.name);
        ASSERT_EQ(outcome.ok(), !c.error) << c.name << ": " << (outcome.ok() ? "" : outcome.error().message);
        if (c.error) {
            EXPECT_NE(outcome.error().message.find(*c.error), std::string::npos) << outcome.error().message;
        }
    }
    EXPECT_FALSE(outcomes.at("unknown view").ok());
}

// A script for a document runs in that document or nowhere: not in the next one, also while the
// next one is already on screen and the view has not heard of it yet. Scripts for the old document
// keep coming from a timer all through the navigation, as answers and deliveries do.
TEST_F(GtkBackendTest, ScriptsRunOnlyInTheDocumentTheyAreFor) {
    recorder.pages["a"] = "<script>" + post("'a'") + "</script>";
    recorder.pages["b"] = "<script>" + post("'b'") + "</script>";
    open("a");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("a"); }));
    const DocumentId a = shown();
    // Travels through the timer's untyped data pointer. The document is fixed to the first page,
    // so the timer keeps naming it after the view has moved on.
    struct Sending {
        GtkBackendTest* test;
        DocumentId document;
        int sent = 0;
    } sending{this, a};
    // A script every 2 ms, each of which would post the path of the page it ran in. Some are bound
    // to fall between the moment the new page is in place and the moment the backend hears of it,
    // which is hard to hit with a single call.
    guint timer = g_timeout_add(
        2,
        +[](gpointer data) -> gboolean {
            auto* s = static_cast<Sending*>(data);
            s->test->backend.evaluate_script(7, s->document, post("'for a, run in ' + location.pathname"));
            ++s->sent;
            return G_SOURCE_CONTINUE;
        },
        &sending);
    backend.evaluate_script(7, a, "location.href = 'nuvet://localhost/b'");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("b"); }));
    const DocumentId b = shown();
    ASSERT_NE(a, b);
    // A while longer, so that scripts sent after the commit have come back too.
    const int sent_at_b = sending.sent;
    // Some fifty more ticks, about 100 ms at best. The result is not checked: the condition is
    // tested when facts come, and if the stale scripts stay silent, the wait may take its full
    // 2000 ms.
    run_until([&] { return sending.sent > sent_at_b + 50; }, 2000);
    g_source_remove(timer);

    std::optional<Status> stale, current;
    // The same view gets one script for the old document and one for the new. The first has to
    // come back as an error that names the reason, and the second has to run, so refusing
    // everything would not pass.
    backend.evaluate_script(7, a, post("'stale'"), [&](Status s) { stale = std::move(s); });
    backend.evaluate_script(7, b, post("'current'"), [&](Status s) { current = std::move(s); });
    ASSERT_TRUE(run_until([&] { return stale && current && recorder.has_message("current"); }));
    ASSERT_FALSE(stale->ok());
    EXPECT_NE(stale->error().message.find("the document is gone"), std::string::npos)
        << stale->error().message;
    EXPECT_TRUE(current->ok()) << current->error().message;
    // How many scripts still ran in the old page depends on timing, so the number is printed and
    // not checked. What is checked is that none reported "/b", and that more than 50 were sent, so
    // the race really was tried.
    int ran_in_a = 0;
    for (const Message& m : recorder.messages) {
        EXPECT_NE(m.text, "for a, run in /b") << "a script for the old document ran in the new one";
        EXPECT_NE(m.text, "stale");
        ran_in_a += m.text == "for a, run in /a";
    }
    EXPECT_GT(sending.sent, 50);
    std::printf("scripts for the old document: %d sent, %d ran there\n", sending.sent, ran_in_a);
}

// The page replaced what a dispatch would use; the shell's world still has the engine's own, sees
// the same document, and its events reach the page's listeners.
TEST_F(GtkBackendTest, ShellWorldEvaluationsShareTheDocumentButNotThePagesGlobals) {
    // The page spoils three things a dispatch from outside would need: finding an element throws,
    // dispatching does nothing and returns false, and making a MouseEvent throws. If the
    // evaluation used the page's own objects, the second case below would fail and the listener
    // would hear nothing.
    recorder.pages["page"] =
        "<p id=p>text</p><script>window.marker = 1; document.elementFromPoint = () => { throw 1; };"
        "EventTarget.prototype.dispatchEvent = () => false; window.MouseEvent = function () { throw 2; };"
        "document.getElementById('p').addEventListener('mouseup', (e) => " +
        post("'page heard ' + e.type + ' ' + e.button") + ");</script>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    // The result has to be a real boolean. The number 1 and the string 'true' count as errors and
    // are not converted, so a script that returns the wrong thing is noticed.
    struct Case {
        const char* name;
        std::string script;
        std::optional<bool> value; // none: an error
    } cases[] = {
        {"own globals, same document",
         "typeof window.marker === 'undefined' && document.getElementById('p').textContent === 'text'", true},
        {"the engine's built-ins",
         "document.getElementById('p').dispatchEvent(new MouseEvent('mouseup', {button: 3, cancelable: "
         "true}))",
         true},
        {"false", "1 === 2", false},
        {"a number", "1", std::nullopt},
        {"a string", "'true'", std::nullopt},
        {"a thrown error", "throw new Error('no')", std::nullopt},
    };
    std::map<std::string, Result<bool>> outcomes;
    auto record = [&](std::string name) {
        return [&, name](Result<bool> r) {
            outcomes.emplace(name, std::move(r));
            if (outcomes.size() == std::size(cases) + 1)
                backend.stop();
        };
    };
    for (const Case& c : cases)
        backend.evaluate_in_shell_world(7, c.script, record(c.name));
    backend.evaluate_in_shell_world(99, "true", record("unknown view"));
    backend.schedule(std::chrono::seconds(10), [&] { backend.stop(); });
    backend.run();
    ASSERT_EQ(outcomes.size(), std::size(cases) + 1);
    for (const Case& c : cases) {
        const Result<bool>& outcome = outcomes.at(c.name);
        ASSERT_EQ(outcome.ok(), c.value.has_value()) << c.name;
        if (c.value) {
            EXPECT_EQ(*outcome, *c.value) << c.name;
        }
    }
    EXPECT_FALSE(outcomes.at("unknown view").ok());
    // The event made in the shell's world arrived at a listener in the page's world, with button
    // 3. It may have come while the loop above was running, which run_until covers by testing its
    // condition first.
    ASSERT_TRUE(run_until([&] { return recorder.has_message("page heard mouseup 3"); }));
}

// X buttons 8 and 9 over the web view become facts and stop there; other buttons go on to WebKit.
TEST_F(GtkBackendTest, SideButtonsAreReportedInsteadOfHandedToWebKit) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    // A zoom other than 1 shows that positions are reported in the widget's own units: the point
    // 10, 20 stays 10, 20, and the factor 1.25 is handed over next to it.
    webkit_web_view_set_zoom_level(view(), 1.25);
    GtkWidget* widget = GTK_WIDGET(view());
    // Builds an X-style button event and gives it to the widget directly. The window is referenced
    // because freeing the event releases it again. The return value says whether a handler stopped
    // the event, and for a side button this must be true, so WebKit does not act on it too.
    auto send = [&](GdkEventType type, guint button, double x, double y, guint state, guint32 time) {
        GdkEvent* event = gdk_event_new(type);
        event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
        event->button.button = button;
        event->button.x = x;
        event->button.y = y;
        event->button.state = state;
        event->button.time = time;
        gdk_event_set_device(
            event, gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget))));
        const bool handled = gtk_widget_event(widget, event);
        gdk_event_free(event);
        return handled;
    };
    // The state is what GDK gives with an event: the buttons and modifiers as they were just
    // before it. It has mask bits for buttons 1 to 5 and none for 8 and 9, so whether a side
    // button is held must come from the presses and releases seen so far.
    struct Step {
        GdkEventType type;
        guint button;
        double x, y;
        guint state;
        guint32 time;
        bool handled;
    } steps[] = {
        {GDK_BUTTON_PRESS, 8, 10, 20, GDK_BUTTON1_MASK | GDK_SHIFT_MASK, 1000, true},
        {GDK_BUTTON_RELEASE, 8, 10, 20, GDK_BUTTON1_MASK, 1050, true},
        {GDK_BUTTON_PRESS, 8, 11, 21, GDK_CONTROL_MASK, 1100, true}, // soon and near: a second click
        {GDK_2BUTTON_PRESS, 8, 11, 21, 0, 1100, true},               // GTK's own count: not reported
        {GDK_BUTTON_RELEASE, 8, 11, 21, GDK_MOD1_MASK, 1150, true},
        {GDK_BUTTON_PRESS, 9, 300, 200, GDK_BUTTON3_MASK | GDK_BUTTON2_MASK, 1200, true}, // other button
        {GDK_BUTTON_PRESS, 8, 300, 200, 0, 1250, true}, // forward still held
        {GDK_BUTTON_RELEASE, 9, 300, 200, GDK_SUPER_MASK, 1300, true},
        {GDK_BUTTON_RELEASE, 8, 300, 200, 0, 99999, true},
    };
    for (const Step& s : steps)
        EXPECT_EQ(send(s.type, s.button, s.x, s.y, s.state, s.time), s.handled)
            << s.button << " at " << s.time;
    // The held flags stand in the order primary, two others, back and forward, and the modifiers
    // in the order control, super, shift and alt. The view id and the zoom are the same for every
    // event, so they are filled in here.
    auto event = [](SideButton b, bool pressed, LogicalPoint at, MouseButtons held, int clicks,
                    PointerModifiers mods) {
        SideButtonEvent e;
        e.button = b;
        e.pressed = pressed;
        e.position = at;
        e.held = held;
        e.click_count = clicks;
        e.modifiers = mods;
        e.page_zoom = 1.25;
        return std::pair<WebViewId, SideButtonEvent>{7, e};
    };
    const auto back = SideButton::Back, forward = SideButton::Forward;
    // Nine steps give eight facts, as GDK's own double click is dropped. The press at 1100 follows
    // one at 1000 a pixel away and counts 2, and its release repeats that 2. Changing to button 9,
    // and back again at 1250, starts at 1. At 1250 the state is 0, yet forward is expected as
    // held.
    const std::vector<std::pair<WebViewId, SideButtonEvent>> expected = {
        event(back, true, {10, 20}, {true, false, false, true, false}, 1, {false, false, true, false}),
        event(back, false, {10, 20}, {true, false, false, false, false}, 1, {}),
        event(back, true, {11, 21}, {false, false, false, true, false}, 2, {true, false, false, false}),
        event(back, false, {11, 21}, {}, 2, {false, false, false, true}),
        event(forward, true, {300, 200}, {false, true, true, false, true}, 1, {}),
        event(back, true, {300, 200}, {false, false, false, true, true}, 1, {}),
        event(forward, false, {300, 200}, {false, false, false, true, false}, 1, {false, true, false, false}),
        event(back, false, {300, 200}, {}, 1, {}),
    };
    EXPECT_EQ(recorder.side_buttons, expected);

    // The primary button is WebKit's: not reported, and not stopped here.
    const std::size_t before = recorder.side_buttons.size();
    send(GDK_BUTTON_PRESS, 1, 10, 20, 0, 2000);
    send(GDK_BUTTON_RELEASE, 1, 10, 20, GDK_BUTTON1_MASK, 2010);
    EXPECT_EQ(recorder.side_buttons.size(), before);
}

TEST_F(GtkBackendTest, ScriptsEvaluatedWithoutAnOutcomeRunInThePage) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    // Without a callback there is nobody to tell about an unknown view, so the call for view 99
    // has to pass without effect. Its script would post "unknown view" if it ran.
    backend.evaluate_script(7, shown(), post("'evaluated at ' + location.href"));
    backend.evaluate_script(99, shown(), post("'unknown view'"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("evaluated at nuvet://localhost/page"); }));
    EXPECT_EQ(recorder.loads.front(),
              (std::pair<std::string, LoadPhase>{"nuvet://localhost/page", LoadPhase::Started}));
}

// The backend asks before it shows content it cannot display or replaces a failed load with an
// error page, and does what the answer says (here: neither).
TEST_F(GtkBackendTest, UnshowableResponsesAndFailedLoadsFollowTheVerdict) {
    // The type of "blob" is one the engine has no viewer for, so the backend has to ask about the
    // response. The recorder answers by the displayable flag, which here means Deny.
    recorder.pages["page"] = "<p>page</p>";
    recorder.pages["blob"] = std::string(64, 'x');
    recorder.content_types["blob"] = "application/x-corvanta-unknown";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));

    auto asked = [&](const std::string& what) {
        return std::find(recorder.asks.begin(), recorder.asks.end(), what) != recorder.asks.end();
    };
    backend.evaluate_script(7, shown(), "location.href = 'nuvet://localhost/blob'");
    ASSERT_TRUE(run_until([&] { return asked("not displayable nuvet://localhost/blob"); }));

    // The earlier page left its own entries. After clearing, the last entry belongs to the
    // navigation that fails, and the recorder makes it fail because the path begins with "fail".
    recorder.loads.clear();
    backend.evaluate_script(7, shown(), "location.href = 'nuvet://localhost/fail-here'");
    ASSERT_TRUE(run_until([&] { return asked("load failed nuvet://localhost/fail-here"); }));
    ASSERT_FALSE(recorder.loads.empty());
    EXPECT_EQ(recorder.loads.back(),
              (std::pair<std::string, LoadPhase>{"nuvet://localhost/fail-here", LoadPhase::Failed}));
    EXPECT_FALSE(asked("download nuvet://localhost/blob")) << "nothing became a download";
    // shown() is still the first document, as neither navigation brought a new one. A script for
    // it runs and reports the old address, so the page is alive and not merely still painted.
    backend.evaluate_script(7, shown(), post("'still at ' + location.href"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("still at nuvet://localhost/page"); }))
        << "the page stays in place of an error page";
}

// What schedule() promises: each task runs once, on the loop (never inside the call), and no
// sooner than its delay after its own call. Not an order between tasks: a delay counts from its
// call, and a loop held up past several due times runs them in the order they were scheduled
// (under load 60 ms scheduled before 30 ms ran first). Nothing of the core relies on one.
TEST_F(GtkBackendTest, ScheduledTasksRunOnTheLoopOnceTheirDelayHasPassed) {
    using Clock = std::chrono::steady_clock;
    struct Task {
        std::chrono::milliseconds delay;
        Clock::time_point scheduled;
        std::vector<Clock::duration> waited; // one per run
    };
    std::vector<Task> tasks;
    // The whole list is filled before anything is scheduled. The tasks refer to its elements, and
    // adding another one later could move them in memory.
    for (int ms : {60, 0, 30, 0, 5})
        tasks.push_back({std::chrono::milliseconds(ms), {}, {}});
    std::size_t ran = 0;
    for (Task& task : tasks) {
        task.scheduled = Clock::now();
        backend.schedule(task.delay, [&] {
            // The waiting time is recorded first and the count second, because the last task stops
            // the loop. One entry per task is expected below, so both a lost run and a repeated
            // one show.
            task.waited.push_back(Clock::now() - task.scheduled);
            if (++ran == tasks.size())
                backend.stop();
        });
    }
    EXPECT_EQ(ran, 0u) << "a task ran inside schedule()";
    // Only a bound on a stuck loop: the tasks stop it themselves.
    backend.schedule(std::chrono::seconds(20), [&] { backend.stop(); });
    backend.run();
    // GLib reads the clock inside the call, in whole microseconds: up to one below `scheduled`.
    const auto rounding = std::chrono::microseconds(1);
    for (const Task& task : tasks) {
        ASSERT_EQ(task.waited.size(), 1u) << task.delay.count() << " ms";
        EXPECT_GE(task.waited[0] + rounding, task.delay) << task.delay.count() << " ms";
    }
}

// Full screen is the core's to allow: WebKit asks before the transition; unless allowed, the
// window is left as it was (the handler that would make it full screen never runs) and the page
// is taken out of full screen again.
TEST_F(GtkBackendTest, FullScreenFollowsTheCoresVerdict) {
    recorder.pages["page"] = "<p>page</p>";
    Verdict verdict = Verdict::Deny;
    // Refers to the local variable, so the loop below can change the answer from case to case
    // without replacing the function.
    recorder.verdict = [&](const PermissionRequest&) { return verdict; };
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded() && !recorder.documents.empty(); }));
    // Runs after the backend's handler only when that one lets the emission go on to WebKit's own.
    int window_full_screened = 0;
    g_signal_connect(view(), "enter-fullscreen", G_CALLBACK(+[](WebKitWebView*, gpointer count) -> gboolean {
                         ++*static_cast<int*>(count);
                         return FALSE;
                     }),
                     &window_full_screened);
    // A granted request is not enough to see the end: the page may enter full screen and be taken
    // out again shortly after. It therefore waits 300 ms before it says whether an element is
    // still full screen.
    const std::string request = "document.documentElement.requestFullscreen()"
                                ".then(() => new Promise((settle) => setTimeout(settle, 300))).then(() => " +
                                post("'after:' + !!document.fullscreenElement") + ", (e) => " +
                                post("'failed:' + e.name") + ")";
    struct Case {
        Verdict verdict;
        const char* page_sees;
        int window_full_screened;
    } cases[] = {
        {Verdict::Deny, "after:false", 0},
        {Verdict::AskUser, "after:false", 0},
        {Verdict::Allow, "after:true", 1},
    };
    // Allow comes last, as it leaves the page full screen, and the counter is not reset, so it
    // stays 0, 0 and then reaches 1. AskUser must behave like Deny: no question can be shown in
    // time, and no answer is reported.
    for (const Case& c : cases) {
        verdict = c.verdict;
        recorder.messages.clear();
        backend.evaluate_script(7, shown(), request);
        ASSERT_TRUE(run_until([&] { return !recorder.messages.empty(); }));
        EXPECT_EQ(recorder.messages[0].text, c.page_sees) << int(c.verdict);
        EXPECT_EQ(window_full_screened, c.window_full_screened) << int(c.verdict);
    }
    ASSERT_EQ(recorder.permission_asks.size(), 3u);
    for (const PermissionRequest& asked : recorder.permission_asks) {
        EXPECT_EQ(asked.kind, PermissionKind::FullScreen);
        EXPECT_EQ(asked.document_url, "nuvet://localhost/page");
    }
    EXPECT_TRUE(recorder.permission_answers.empty()) << "nobody can be asked in time";

    // Closing the window of a page that is full screen leaves nothing behind that crashes later
    // (WebKit touched the finalized view within a second or two).
    backend.window_action(1, window_action::Destroy{});
    // The loop has to go on turning for a while after the window is gone. The test passes if these
    // 2.5 seconds go by without a crash, so the wait must not be shortened.
    backend.schedule(std::chrono::milliseconds(2500), [&] { backend.stop(); });
    backend.run();
}

// Finds the question the way a user would, by what is on screen, since the backend has no accessor
// for it in these tests. Null means that none is visible. Freeing the list frees its nodes and not
// the windows, so the result is borrowed and is gone once the dialog closes.
GtkMessageDialog* open_question() {
    GtkMessageDialog* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* w = toplevels; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            found = GTK_MESSAGE_DIALOG(w->data);
    g_list_free(toplevels);
    return found;
}

// When the core lets the user decide, a question modal to the window shows the core's words; the
// answer goes to the page and to the core. A question whose document went
// away is withdrawn unanswered.
TEST_F(GtkBackendTest, AskUserShowsAQuestionAndReportsTheAnswer) {
    recorder.pages["page"] = "<p>page</p>";
    recorder.verdict = [](const PermissionRequest&) { return Verdict::AskUser; };
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded() && !recorder.documents.empty(); }));
    // Without a location service an allowed request still fails, but as unavailable (2), not denied (1).
    const std::string request = "navigator.geolocation.getCurrentPosition(() => " + post("'located'") +
                                ", (e) => " + post("'answer:' + e.code") + ")";
    // Closing the question counts as No. A page hears code 1 when it was denied, and code 2 when
    // it was allowed but no position could be had, so 2 is the proof that Yes got through. Yes is
    // the last case because the loop ends there.
    struct Case {
        const char* name;
        gint response;
        const char* page_sees;
    } cases[] = {
        {"no", GTK_RESPONSE_NO, "answer:1"},
        {"closed", GTK_RESPONSE_DELETE_EVENT, "answer:1"},
        {"yes", GTK_RESPONSE_YES, "answer:2"},
    };
    for (const Case& c : cases) {
        recorder.messages.clear();
        recorder.permission_answers.clear();
        // The requests pile up over the cases, so the wait is for one more than before. The
        // condition turns true inside on_ask, before the verdict has gone back. The dialog is
        // nevertheless expected to be open when the loop has ended.
        std::size_t asked = recorder.permission_asks.size();
        backend.evaluate_script(7, shown(), request);
        ASSERT_TRUE(run_until([&] { return recorder.permission_asks.size() > asked; })) << c.name;
        GtkMessageDialog* question = open_question();
        ASSERT_NE(question, nullptr) << c.name;
        gchar* primary = nullptr;
        g_object_get(question, "text", &primary, nullptr);
        EXPECT_STREQ(primary, "question for nuvet://localhost/page") << c.name;
        g_free(primary);
        gchar* secondary = nullptr;
        g_object_get(question, "secondary-text", &secondary, nullptr);
        EXPECT_STREQ(secondary, "Allow it?") << c.name;
        g_free(secondary);
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(question)));
        EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(question)),
                  GTK_WINDOW(backend.window_by_id(1)->window));
        // Emits the same response a click on the button would, so the rest of the way is the real
        // one: the dialog's handler, the page's callback and the fact for the core.
        gtk_dialog_response(GTK_DIALOG(question), c.response);
        ASSERT_TRUE(run_until([&] { return recorder.has_message(c.page_sees); })) << c.name;
        ASSERT_EQ(recorder.permission_answers.size(), 1u) << c.name;
        EXPECT_EQ(recorder.permission_answers[0].first.kind, PermissionKind::Other);
        EXPECT_EQ(recorder.permission_answers[0].first.document_url, "nuvet://localhost/page");
        EXPECT_EQ(recorder.permission_answers[0].second, c.response == GTK_RESPONSE_YES) << c.name;
        EXPECT_EQ(open_question(), nullptr) << c.name;
        if (c.response == GTK_RESPONSE_YES)
            break;
        backend.webview_action(7, WebViewAction::Reload); // a fresh document asks again
        // Cleared so that loaded() cannot be satisfied by the load before the reload. The next
        // question needs the new document to be in place.
        recorder.loads.clear();
        ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    }
}

TEST_F(GtkBackendTest, AQuestionIsWithdrawnWhenItsDocumentGoes) {
    recorder.pages["page"] = "<p>page</p>";
    recorder.pages["next"] = "<script>" + post("'next'") + "</script>";
    recorder.verdict = [](const PermissionRequest&) { return Verdict::AskUser; };
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded() && !recorder.documents.empty(); }));
    // The page's callback is empty, because no answer is expected. What counts is that the
    // question is open when the page leaves, and that leaving takes it away without reporting
    // either yes or no to the core.
    backend.evaluate_script(7, shown(), "navigator.geolocation.getCurrentPosition(() => {})");
    ASSERT_TRUE(run_until([&] { return !recorder.permission_asks.empty(); }));
    ASSERT_NE(open_question(), nullptr);
    backend.evaluate_script(7, shown(), "location.href = 'nuvet://localhost/next'");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("next"); }));
    EXPECT_EQ(open_question(), nullptr);
    EXPECT_TRUE(recorder.permission_answers.empty());
}

TEST_F(GtkBackendTest, RefusedNavigationLeavesThePageInPlace) {
    recorder.allow_navigation = [](const std::string& url) {
        return url.find("refused") == std::string::npos;
    };
    // The page tries to leave as soon as it starts and reports after half a second where it is. A
    // navigation let through would have replaced the page by then, and its timer with it.
    recorder.pages["first"] = "<script>location.href = 'nuvet://localhost/refused';"
                              "setTimeout(() => " +
                              post("'still on ' + location.pathname") + ", 500);</script>";
    open("first");
    ASSERT_TRUE(run_until([&] { return !recorder.messages.empty(); })) << recorder.page_requests.size();
    EXPECT_EQ(recorder.messages[0].text, "still on /first");
    // The refused address never came to the scheme handler: the question is asked before anything
    // is requested, not after.
    EXPECT_EQ(std::count(recorder.page_requests.begin(), recorder.page_requests.end(), "refused"), 0);
}

// The core decides on close requests; closing with a request in flight cancels it, and its body
// read with it.
TEST_F(GtkBackendTest, CloseIsOnlyAskedAndClosingCancelsOpenRequests) {
    // Five million bytes, so that the read started below is still under way when the window is
    // destroyed in the next statement.
    recorder.pages["pending"] =
        "<script>fetch('ipc://localhost/slow', {method: 'POST', body: 'x'.repeat(5000000)});</script>";
    open("pending");
    ASSERT_TRUE(run_until([&] { return !recorder.ipc_requests.empty(); }));
    // The close is carried out by the loop and not inside this call, so the test waits for the
    // fact. Until the core acts, the window must still be there.
    gtk_window_close(GTK_WINDOW(backend.window_by_id(1)->window)); // as a window manager's close button
    ASSERT_TRUE(run_until([&] { return recorder.close_asked == 1; }));
    EXPECT_EQ(recorder.closing, 0);
    ASSERT_NE(backend.window_by_id(1), nullptr);

    backend.read_scheme_body(recorder.ipc_requests[0].id, 10000000);
    // Everything below is checked without turning the loop: the closing fact and the cancelled
    // request are reported inside the call, and the window can no longer be found when it returns.
    backend.window_action(1, window_action::Destroy{});
    EXPECT_EQ(recorder.closing, 1);
    EXPECT_EQ(recorder.cancelled, (std::vector<RequestId>{recorder.ipc_requests[0].id}));
    EXPECT_EQ(backend.window_by_id(1), nullptr);
    backend.finish_scheme_request(recorder.ipc_requests[0].id, {}); // late answers are dropped
    backend.read_scheme_body(recorder.ipc_requests[0].id, 10);
    backend.evaluate_script(7, shown(), "1");
    EXPECT_FALSE(backend.window_snapshot(1).has_value());
    bool waited = false;
    // Gives a body read that was wrongly left running 300 ms to report itself. The flag shows that
    // the loop still works after the window is gone.
    backend.schedule(std::chrono::milliseconds(300), [&] {
        waited = true;
        backend.stop();
    });
    backend.run();
    EXPECT_TRUE(waited);
    EXPECT_TRUE(recorder.bodies.empty()) << "a cancelled request's body was reported";
}

// The end: what is still open goes without a fact reaching the core, not even one queued before
// (a wake-up, a scheduled task, a page's request in flight), and a second shut-down changes nothing.
TEST_F(GtkBackendTest, ShutDownClosesEverythingWithoutReportingIt) {
    recorder.pages["pending"] =
        "<script>fetch('ipc://localhost/slow', {method: 'POST', body: 'x'});</script>";
    open("pending");
    ASSERT_TRUE(run_until([&] { return !recorder.ipc_requests.empty(); }));
    bool ran = false;
    // Three things are left under way: a request from the page, a task that is due at once and a
    // wake-up. None has been delivered, since the loop does not turn between here and the
    // shut-down.
    backend.schedule(std::chrono::milliseconds(0), [&] { ran = true; });
    backend.wake();
    const int facts = recorder.facts;
    backend.shut_down();
    EXPECT_EQ(recorder.facts, facts);
    EXPECT_FALSE(ran);
    EXPECT_EQ(backend.window_by_id(1), nullptr);
    EXPECT_EQ(backend.webview_by_id(7), nullptr);
    backend.shut_down();
    EXPECT_EQ(recorder.facts, facts);
}

// Every window setting lands on its GTK counterpart.
TEST_F(GtkBackendTest, WindowSpecIsAppliedToTheGtkWindow) {
    namespace change = window_change;
    WindowSpec parent;
    parent.id = 2;
    parent.properties = {change::Title{"parent"}};
    ASSERT_TRUE(backend.create_window(parent).ok());
    // Four bytes for each pixel, 3 wide and 2 high, make 24 bytes. The image is checked against
    // this size when it is built, and the width and height are different so that mixing them up
    // would show.
    std::vector<std::uint8_t> pixels(4 * 3 * 2, 200);
    WindowSpec spec;
    spec.id = 1;
    spec.parent = 2;
    // The style names one flag, so the others are off and not left at their defaults: the window
    // is expected to be neither resizable, nor decorated, nor closable. The parent has to exist
    // before this window, as it is looked up by its id.
    spec.properties = {
        change::Title{"Ünïcode title"},
        change::Style{WindowStyle{}.set(StyleFlag::Minimizable)},
        change::InnerSize{{800, 600}},
        change::Position{LogicalPoint{100, 50}},
        change::Focusable{false},
        change::SkipTaskbar{true},
        change::Level{WindowLevel::AboveOthers},
        change::Icon{RgbaImage::checked(pixels, 3, 2).value()},
    };
    ASSERT_TRUE(backend.create_window(spec).ok());
    EXPECT_FALSE(backend.create_window(spec).ok()) << "a second window with the same id";

    GtkWindow* window = GTK_WINDOW(backend.window_by_id(1)->window);
    EXPECT_STREQ(gtk_window_get_title(window), "Ünïcode title");
    EXPECT_FALSE(gtk_window_get_resizable(window));
    EXPECT_FALSE(gtk_window_get_decorated(window));
    EXPECT_FALSE(gtk_window_get_deletable(window));
    EXPECT_FALSE(gtk_window_get_accept_focus(window));
    EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(window));
    EXPECT_EQ(gtk_window_get_transient_for(window), GTK_WINDOW(backend.window_by_id(2)->window));
    GdkPixbuf* icon = gtk_window_get_icon(window);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 3);
    EXPECT_EQ(gdk_pixbuf_get_height(icon), 2);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(icon));

    // Position and size reach the window through the X server, so they are waited for, while the
    // properties checked above can be read right after creation.
    ASSERT_TRUE(run_until([&] {
        auto snapshot = backend.window_snapshot(1);
        auto* g = snapshot ? &snapshot->geometry : nullptr;
        return g && g->frame.origin == LogicalPoint{100, 50} && g->content.size == LogicalSize{800, 600};
    })) << "without a window manager the requested position and inner size hold";
}

// A later change goes through the same code as creation; the last one of a kind wins.
TEST_F(GtkBackendTest, WindowChangesApplyToAnOpenWindow) {
    namespace change = window_change;
    WindowSpec spec;
    spec.id = 1;
    spec.properties = {change::Title{"before"}, change::InnerSize{{640, 480}},
                       change::Background{Rgba{10, 20, 30, 255}}};
    ASSERT_TRUE(backend.create_window(spec).ok());
    GtkWindow* window = GTK_WINDOW(backend.window_by_id(1)->window);
    ASSERT_TRUE(gtk_window_get_resizable(window)) << "a new window is resizable until its style says";

    backend.change_window(1, change::Title{"after"});
    // A style replaces the earlier one as a whole. With Titled alone the window gets its
    // decoration, and loses being resizable and closable because those flags are not in it.
    backend.change_window(1, change::Style{WindowStyle{}.set(StyleFlag::Titled)});
    // Two changes of one kind in a row: a colour, then none. The second has to remove what both
    // the creation and the first change put in place.
    backend.change_window(1, change::Background{Rgba{1, 2, 3, 255}});
    backend.change_window(1, change::Background{std::nullopt});
    backend.change_window(99, change::Title{"nobody"});
    EXPECT_STREQ(gtk_window_get_title(window), "after");
    EXPECT_FALSE(gtk_window_get_resizable(window));
    EXPECT_TRUE(gtk_window_get_decorated(window));
    EXPECT_FALSE(gtk_window_get_deletable(window));
    EXPECT_FALSE(backend.window_by_id(1)->background) << "the colour providers did not pile up";

    // The window was made fixed-size above. A GTK window that cannot be resized takes its size
    // from its content, so a plain resize request would do nothing, and this is the case tried
    // here.
    backend.change_window(1, change::InnerSize{{500, 400}});
    ASSERT_TRUE(run_until([&] {
        auto snapshot = backend.window_snapshot(1);
        return snapshot && snapshot->geometry.content.size == LogicalSize{500, 400};
    })) << "a fixed-size window takes a new inner size";
}

// Web-view properties change later through the same code that applied them at creation.
TEST_F(GtkBackendTest, WebViewChangesApplyToALiveView) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    // The colour's channels go from bytes to fractions: 255 becomes 1.0 and 0 becomes 0.0. Taking
    // the background away has to bring back the opaque one the view began with, not leave it
    // transparent.
    GdkRGBA colour{};
    webkit_web_view_get_background_color(view(), &colour);
    EXPECT_EQ(colour.alpha, 1.0) << "the engine's own opaque background at first";
    backend.change_webview(7, webview_change::Background{Rgba{0, 0, 255, 0}});
    webkit_web_view_get_background_color(view(), &colour);
    EXPECT_EQ(colour.blue, 1.0);
    EXPECT_EQ(colour.alpha, 0.0);
    backend.change_webview(7, webview_change::Background{std::nullopt});
    webkit_web_view_get_background_color(view(), &colour);
    EXPECT_EQ(colour.red, 1.0);
    EXPECT_EQ(colour.alpha, 1.0);
    backend.change_webview(7, webview_change::Visible{false});
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(view())));
    backend.change_webview(7, webview_change::Visible{true});
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(view())));
    backend.change_webview(99, webview_change::Visible{false}); // no such view: nothing happens
}

// The page sees its zoom: at 2 its viewport holds half as many CSS pixels.
TEST_F(GtkBackendTest, ZoomChangesWhatThePageLaysOut) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    // innerWidth is counted in CSS pixels. The view is 640 wide, so the page sees 640 at zoom 1
    // and 640 / 2 = 320 at zoom 2, while the window keeps its size.
    backend.evaluate_script(7, shown(), post("'before ' + innerWidth"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("before 640"); }));
    backend.change_webview(7, webview_change::Zoom{2});
    EXPECT_EQ(webkit_web_view_get_zoom_level(view()), 2);
    backend.evaluate_script(7, shown(), post("'after ' + innerWidth"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("after 320"); }))
        << recorder.messages.back().text;
    backend.change_webview(99, webview_change::Zoom{3}); // no such view: nothing happens
}

TEST_F(GtkBackendTest, FocusActionGivesTheWebViewTheKeyboardFocus) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    GtkWindow* window = GTK_WINDOW(backend.window_by_id(1)->window);
    // The focus is taken away first, so that the check after the action cannot pass by what
    // opening the view did. gtk_widget_is_focus asks about the focus within the window and does
    // not need the window to be the active one on the screen.
    gtk_window_set_focus(window, nullptr);
    ASSERT_FALSE(gtk_widget_is_focus(GTK_WIDGET(view())));
    backend.webview_action(7, WebViewAction::Focus);
    EXPECT_TRUE(gtk_widget_is_focus(GTK_WIDGET(view())));
    backend.webview_action(99, WebViewAction::Focus); // no such view: nothing happens
}

// What a page stored is gone once its data store was cleared.
TEST_F(GtkBackendTest, ClearingWebsiteDataEmptiesThePagesStorage) {
    recorder.pages["page"] = "<script>localStorage.setItem('kept', 'yes');" +
                             post("'stored ' + localStorage.getItem('kept')") + "</script>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("stored yes"); }));
    backend.webview_action(7, WebViewAction::ClearWebsiteData);
    // Clearing is asynchronous: ask the page until it sees it, or the time runs out.
    guint asking = g_timeout_add(
        100,
        +[](gpointer self) -> gboolean {
            auto* test = static_cast<GtkBackendTest*>(self);
            test->backend.evaluate_script(7, test->shown(), post("'now ' + localStorage.getItem('kept')"));
            return G_SOURCE_CONTINUE;
        },
        this);
    bool cleared = run_until([&] { return recorder.has_message("now null"); });
    g_source_remove(asking);
    EXPECT_TRUE(cleared) << (recorder.messages.empty() ? "" : recorder.messages.back().text);
}

// Hiding the application hides its windows; showing it brings back only those it hid.
TEST_F(GtkBackendTest, AppHideAndShowTouchOnlyWhatTheyHid) {
    // The second window starts hidden by the core's wish. Showing the application again must tell
    // it from the first one, so the backend has to remember which windows the hiding itself
    // affected.
    WindowSpec shown, hidden;
    shown.id = 1;
    hidden.id = 2;
    hidden.visible = false;
    ASSERT_TRUE(backend.create_window(shown).ok());
    ASSERT_TRUE(backend.create_window(hidden).ok());
    auto visible = [&](WindowId id) {
        return bool(gtk_widget_get_visible(backend.window_by_id(id)->window));
    };
    ASSERT_TRUE(visible(1));
    backend.app_action(AppAction::Hide);
    EXPECT_FALSE(visible(1));
    backend.app_action(AppAction::HideDockIcon); // nothing to do on Linux
    backend.app_action(AppAction::Show);
    EXPECT_TRUE(visible(1));
    EXPECT_FALSE(visible(2)) << "a window hidden before the application was is not the application's to show";
}

// The application's appearance is GTK's one dark-theme preference.
TEST_F(GtkBackendTest, AppearanceIsApplicationWide) {
    backend.set_appearance(Theme::Dark);
    EXPECT_EQ(backend.desktop().theme, Theme::Dark);
    backend.set_appearance(std::nullopt);
    backend.set_appearance(Theme::Light);
    GtkSettings* settings = gtk_settings_get_default();
    // Starts as TRUE, the opposite of what is expected, so that a read which changes nothing
    // cannot pass.
    gboolean dark = TRUE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
    EXPECT_FALSE(dark);
}

TEST_F(GtkBackendTest, ThemeChangesReachEveryWindow) {
    WindowSpec first, second;
    first.id = 1;
    second.id = 2;
    ASSERT_TRUE(backend.create_window(first).ok());
    ASSERT_TRUE(backend.create_window(second).ok());
    GtkSettings* settings = gtk_settings_get_default();
    g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
    EXPECT_EQ(backend.desktop().theme, Theme::Dark);
    // One fact for each window, reported inside the setting of the property: the loop is not run
    // in this test. Two changes and two windows make four facts.
    EXPECT_EQ(recorder.themes, (std::vector<Theme>{Theme::Dark, Theme::Dark}));
    g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
    EXPECT_EQ(backend.desktop().theme, Theme::Light);
    EXPECT_EQ(recorder.themes.size(), 4u);
    EXPECT_EQ(recorder.themes.back(), Theme::Light);
}

// Menus. Trees are written with small helpers; handles are the numbers tests look items up by.
MenuElement leaf(MenuHandle handle, std::string text, MenuRole role = MenuRole::None,
                 std::optional<Accelerator> accelerator = std::nullopt) {
    // The id is derived from the handle, so handle 11 has the id "id11" and its activation is
    // recorded as "menu 11 id11". The checked state is left unset, which makes a plain item and
    // not a check item.
    MenuElement e;
    e.handle = handle;
    e.id = "id" + std::to_string(handle);
    e.text = std::move(text);
    e.role = role;
    e.accelerator = accelerator;
    return e;
}
MenuElement submenu(MenuHandle handle, std::string text, std::vector<MenuElement> children) {
    MenuElement e = leaf(handle, std::move(text));
    e.submenu = true;
    e.children = std::move(children);
    return e;
}
MenuElement separator(MenuHandle handle) {
    return leaf(handle, "", MenuRole::Separator);
}
Accelerator ctrl(char c) {
    return {key_for_character(c), kModControl};
}

// The widgets of the element with the handle, from the window's bar or its last popup.
const MenuNode* find_node(const MenuNode& node, MenuHandle handle) {
    // Searches depth first and includes the node it starts from. The pointer belongs to the tree
    // of that bar or popup and is void once the menu is rebuilt or removed.
    if (node.handle == handle)
        return &node;
    for (const auto& child : node.children)
        if (const MenuNode* found = find_node(*child, handle))
            return found;
    return nullptr;
}

class GtkMenuTest : public GtkBackendTest {
  protected:
    // Window 1 must have a bar. For a handle that is not in it the test is marked as failed and an
    // empty node is returned, so the caller can go on reading without a null reference. It cannot
    // use ASSERT, as it returns a value.
    const MenuNode& bar_node(MenuHandle handle) {
        const MenuNode* node = find_node(backend.window_by_id(1)->menu_bar->root, handle);
        EXPECT_TRUE(node) << handle;
        static const MenuNode none;
        return node ? *node : none;
    }
    static std::string text_of(const MenuNode& node) { return gtk_label_get_text(GTK_LABEL(node.label)); }

    // A key pressed and released on the window as the X server would deliver it.
    void press(guint keyval, GdkModifierType state) {
        GtkWidget* window = backend.window_by_id(1)->window;
        GdkDisplay* display = gtk_widget_get_display(window);
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        // The event needs the hardware key as well as the symbol. The keymap lists the keys that
        // give the symbol, in an array freed at the end.
        ASSERT_TRUE(
            gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count));
        for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
            GdkEvent* event = gdk_event_new(type);
            event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
            event->key.send_event = TRUE;
            event->key.time = GDK_CURRENT_TIME;
            event->key.state = state;
            event->key.keyval = keyval;
            // The key that gives the symbol at the level the state chooses ("+" is Shift and "=").
            int level = (state & GDK_SHIFT_MASK) ? 1 : 0;
            // Shift chooses level 1 and no Shift level 0, so "+" with Shift finds the key that
            // carries it on its upper level. If no entry has that level, the first one is used.
            const GdkKeymapKey* key =
                std::find_if(keys, keys + count, [&](const GdkKeymapKey& k) { return k.level == level; });
            if (key == keys + count)
                key = keys;
            event->key.hardware_keycode = guint16(key->keycode);
            event->key.group = guint8(key->group);
            gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
            // Goes through GTK's main dispatch, the way events from the server do, so the focus
            // widget and the window's key handling take their usual turns.
            gtk_main_do_event(event);
            gdk_event_free(event);
        }
        g_free(keys);
    }

    // The page reports each keydown it sees, and keeps Ctrl+Z and Ctrl+Q from the menus. It has
    // a text field "t".
    void open_key_page() {
        // A kept key is reported as "key z kept" and its default is prevented, which tells WebKit
        // that the page used it. Setting window.letGo later makes the page give those keys up
        // without a new load.
        recorder.pages["keys"] =
            "<body><textarea id=t>ab</textarea><script>addEventListener('keydown', e => {"
            "  const kept = e.ctrlKey && (e.key === 'z' || e.key === 'q') && !window.letGo;"
            "  if (kept) e.preventDefault();" +
            post("'key ' + e.key + (kept ? ' kept' : '')") + "});" + post("'ready'") + "</script></body>";
        open("keys");
        ASSERT_TRUE(run_until([&] { return recorder.has_message("ready"); }));
        gtk_widget_grab_focus(GTK_WIDGET(view()));
    }
    // Every key the page saw, in order.
    std::vector<std::string> keys_seen() const {
        std::vector<std::string> keys;
        for (const Message& m : recorder.messages)
            if (m.text.starts_with("key "))
                keys.push_back(m.text);
        return keys;
    }
    // Presses the key, then Escape as a marker: WebKit answers keys in order, so by the time the
    // page saw the marker every outcome of the key is in.
    void press_and_settle(guint keyval, GdkModifierType state) {
        // The marker alone is not enough, because an Escape from the call before may already be
        // last in the list. The list must also have grown: from 2 entries ending in Escape it goes
        // to 3 with the new key and to 4 with the marker, and the wait ends at 4.
        std::size_t before = keys_seen().size();
        press(keyval, state);
        press(GDK_KEY_Escape, GdkModifierType(0));
        ASSERT_TRUE(run_until([&] {
            auto keys = keys_seen();
            return keys.size() > before && keys.back() == "key Escape";
        }));
    }
};

TEST_F(GtkMenuTest, BarIsBuiltFromTheTree) {
    MenuElement wrap = leaf(22, "Wrap");
    wrap.checked = true;
    MenuElement frozen = leaf(23, "Frozen");
    frozen.enabled = false;
    MenuElement add =
        leaf(24, "Add", MenuRole::None, Accelerator{key_for_character('N'), kModControl | kModShift});
    add.native_icon = "Add";
    // The root, handle 1, is the bar itself and has no item. Its three children are the items
    // along the bar, which is why three are counted below. The tree holds one of each kind: check,
    // disabled, icon, separator, roles and an empty submenu.
    MenuElement tree =
        submenu(1, "",
                {
                    submenu(10, "corvanta-studio",
                            {leaf(11, "About", MenuRole::About), separator(12),
                             leaf(13, "Quit", MenuRole::Quit, ctrl('Q'))}),
                    submenu(20, "Edit", {leaf(21, "Copy", MenuRole::Copy, ctrl('C')), wrap, frozen, add}),
                    submenu(30, "Empty", {}),
                });
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    backend.set_menu_bar(1, tree);
    WindowRecord* record = backend.window_by_id(1);
    ASSERT_TRUE(record->menu_bar);
    GtkWidget* bar = record->menu_bar->widget.get();
    ASSERT_TRUE(GTK_IS_MENU_BAR(bar));
    EXPECT_EQ(gtk_widget_get_parent(bar), record->menu_slot);
    GList* tops = gtk_container_get_children(GTK_CONTAINER(bar));
    ASSERT_EQ(g_list_length(tops), 3u);
    EXPECT_EQ(tops->data, bar_node(10).item) << "the application menu comes first";
    g_list_free(tops);

    struct Expected {
        MenuHandle handle;
        const char* text;
        GType type;
        bool sensitive;
        const char* accel; // as GTK shows it
    } cases[] = {
        {10, "corvanta-studio", GTK_TYPE_MENU_ITEM, true, ""},
        {13, "Quit", GTK_TYPE_MENU_ITEM, true, "Ctrl+Q"},
        {21, "Copy", GTK_TYPE_MENU_ITEM, true, "Ctrl+C"},
        {22, "Wrap", GTK_TYPE_CHECK_MENU_ITEM, true, ""},
        {23, "Frozen", GTK_TYPE_MENU_ITEM, false, ""},
        {24, "Add", GTK_TYPE_MENU_ITEM, true, "Shift+Ctrl+N"},
        {30, "Empty", GTK_TYPE_MENU_ITEM, true, ""},
    };
    for (const Expected& c : cases) {
        // The text and the shortcut are read from the label widget, as the user would see them.
        // Key 0 means that no shortcut is set. GTK puts the modifiers in its own order, hence
        // "Shift+Ctrl+N".
        const MenuNode& node = bar_node(c.handle);
        ASSERT_TRUE(node.item) << c.text;
        EXPECT_EQ(G_OBJECT_TYPE(node.item), c.type) << c.text;
        EXPECT_EQ(text_of(node), c.text);
        EXPECT_EQ(bool(gtk_widget_get_sensitive(node.item)), c.sensitive) << c.text;
        guint key = 0;
        GdkModifierType mods;
        gtk_accel_label_get_accel(GTK_ACCEL_LABEL(node.label), &key, &mods);
        GText shown(gtk_accelerator_get_label(key, mods));
        EXPECT_STREQ(key ? shown.get() : "", c.accel) << c.text;
    }
    EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(bar_node(12).item));
    EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(bar_node(22).item)));
    GtkWidget* empty = gtk_menu_item_get_submenu(GTK_MENU_ITEM(bar_node(30).item));
    ASSERT_TRUE(GTK_IS_MENU(empty)) << "an empty submenu is still a menu";
    EXPECT_TRUE(gtk_image_get_storage_type(GTK_IMAGE(bar_node(24).image)) == GTK_IMAGE_ICON_NAME);
    EXPECT_TRUE(gtk_widget_get_visible(bar_node(24).image));
    EXPECT_FALSE(gtk_widget_get_visible(bar_node(21).image)) << "no icon, no space for one";

    backend.set_menu_bar(1, std::nullopt);
    EXPECT_FALSE(record->menu_bar);
    // The slot stays in the window when the bar goes, so a later bar has its place. An empty GList
    // is a null pointer, and freeing it is allowed.
    GList* left = gtk_container_get_children(GTK_CONTAINER(record->menu_slot));
    EXPECT_EQ(left, nullptr) << "removing the bar leaves the slot empty";
    g_list_free(left);
}

TEST_F(GtkMenuTest, SameShapeUpdatesInPlaceAndAnotherShapeRebuilds) {
    // Text, enabled state and check mark vary while handles, nesting and kinds stay the same. That
    // is what "same shape" means here, and the second tree below differs from the first in nothing
    // else.
    auto tree = [](const std::string& text, bool enabled, bool checked) {
        MenuElement check = leaf(12, "Check");
        check.checked = checked;
        MenuElement item = leaf(11, text, MenuRole::None, ctrl('K'));
        item.enabled = enabled;
        return submenu(1, "", {submenu(10, "File", {item, check})});
    };
    open("page");
    backend.set_menu_bar(1, tree("Open", true, false));
    // The widgets are remembered to show that the update kept them. An open menu would otherwise
    // vanish under the user's pointer whenever the core changed a text.
    GtkWidget* bar = backend.window_by_id(1)->menu_bar->widget.get();
    GtkWidget* item = bar_node(11).item;
    GtkWidget* check = bar_node(12).item;
    backend.set_menu_bar(1, tree("Open Recent", false, true));
    EXPECT_EQ(backend.window_by_id(1)->menu_bar->widget.get(), bar);
    EXPECT_EQ(bar_node(11).item, item);
    EXPECT_EQ(bar_node(12).item, check);
    EXPECT_EQ(text_of(bar_node(11)), "Open Recent");
    EXPECT_FALSE(gtk_widget_get_sensitive(item));
    EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(check)));
    // GTK emits the same signal when a check mark is set by the program as when the user clicks
    // it, so the backend has to keep its own change from being reported.
    EXPECT_TRUE(recorder.menu_facts.empty()) << "setting a check item's state is no activation";

    MenuElement other = tree("Open", true, false);
    other.children[0].children.push_back(leaf(13, "More"));
    backend.set_menu_bar(1, other);
    EXPECT_NE(bar_node(11).item, item) << "a new shape gets new widgets";
    EXPECT_EQ(text_of(bar_node(13)), "More");
}

// Choosing an item, by click or by its accelerator, reports it or carries out its role.
TEST_F(GtkMenuTest, ActivationReportsItemsAndCarriesOutRoles) {
    // The facts each role leads to. Copy and the two roles without facts are carried out, or left
    // alone, within the backend. Quit and CloseWindow become requests: the window is still there
    // after each case.
    struct Case {
        MenuRole role;
        std::vector<std::string> facts;
    } cases[] = {
        {MenuRole::None, {"menu 11 id11"}},
        {MenuRole::Quit, {"quit"}},
        {MenuRole::CloseWindow, {"close 1"}},
        {MenuRole::BringAllToFront, {"to front 1"}},
        {MenuRole::HideOthers, {}},
        {MenuRole::Services, {}},
        {MenuRole::Copy, {}}, // the page's own editing, nothing for the core
    };
    open("page");
    for (const Case& c : cases) {
        recorder.menu_facts.clear();
        backend.set_menu_bar(1, submenu(1, "", {submenu(10, "File", {leaf(11, "Item", c.role)})}));
        gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(11).item));
        EXPECT_EQ(recorder.menu_facts, c.facts) << int(c.role);
        EXPECT_TRUE(backend.window_by_id(1)) << "the window stays until the core closes it";
    }
    // A check item is reported like any other; its new state comes from the core.
    MenuElement check = leaf(11, "Check");
    // An explicit false makes a check item that is off, whereas leaving the field unset would make
    // a plain item.
    check.checked = false;
    recorder.menu_facts.clear();
    backend.set_menu_bar(1, submenu(1, "", {submenu(10, "File", {check})}));
    gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(11).item));
    EXPECT_EQ(recorder.menu_facts, (std::vector<std::string>{"menu 11 id11"}));
}

// The core may close the window or replace the bar while it hears of the activation.
TEST_F(GtkMenuTest, TheCoreMayReplaceTheMenuWhileHearingOfIt) {
    open("page");
    backend.set_menu_bar(
        1,
        submenu(1, "", {submenu(10, "File", {leaf(11, "Close", MenuRole::CloseWindow), leaf(12, "Item")})}));
    bool destroyed = false;
    // The hook acts from inside the activation, while GTK is still emitting the item's signal.
    // After "menu 12 id12" it replaces the bar that the item belongs to. After the second fact it
    // destroys the window. Destroying reports a fact of its own and so calls this hook again, and
    // the exchanged flag keeps it from destroying twice.
    recorder.after_each = [&] {
        if (recorder.menu_facts == std::vector<std::string>{"menu 12 id12"})
            backend.set_menu_bar(1, submenu(2, "", {submenu(20, "Other", {})}));
        else if (recorder.menu_facts.size() == 2 && !std::exchange(destroyed, true))
            backend.window_action(1, window_action::Destroy{});
    };
    gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(12).item));
    ASSERT_TRUE(backend.window_by_id(1)->menu_bar);
    EXPECT_TRUE(find_node(backend.window_by_id(1)->menu_bar->root, 20));
    backend.set_menu_bar(1,
                         submenu(1, "", {submenu(10, "File", {leaf(11, "Close", MenuRole::CloseWindow)})}));
    gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(11).item));
    recorder.after_each = nullptr;
    EXPECT_FALSE(backend.window_by_id(1));
    EXPECT_EQ(recorder.menu_facts, (std::vector<std::string>{"menu 12 id12", "close 1"}));
}

// Adding or removing the bar leaves the content area at its size; the frame grows or shrinks.
TEST_F(GtkMenuTest, ContentKeepsItsSizeWithABar) {
    WindowSpec window;
    window.id = 1;
    window.properties = {window_change::InnerSize{{640, 480}}};
    window.menu_bar = submenu(1, "", {submenu(10, "File", {leaf(11, "Item")})});
    ASSERT_TRUE(backend.create_window(window).ok());
    WebViewSpec view;
    view.id = 7;
    view.url = "nuvet://localhost/page";
    view.incognito = true;
    view.properties = {webview_change::Visible{true}};
    ASSERT_TRUE(backend.create_webview(1, view).ok());
    auto content_is = [&](LogicalSize size) {
        return run_until(
            [&] { return !recorder.geometries.empty() && recorder.geometries.back().content.size == size; });
    };
    ASSERT_TRUE(content_is({640, 480}));
    int bar_height = backend.window_by_id(1)->menu_height;
    EXPECT_GT(bar_height, 0);
    auto frame_height = [&] { return recorder.geometries.back().frame.size.height; };
    // The height with the bar is the reference. Without the bar the frame must be lower by exactly
    // the bar's height, and with a new bar it must come back to this value, the content staying
    // 640 by 480 both times.
    double with_bar = frame_height();
    // The frame and the content settle in steps; what counts is where they end.
    backend.set_menu_bar(1, std::nullopt);
    EXPECT_TRUE(run_until([&] {
        return frame_height() == with_bar - bar_height &&
               recorder.geometries.back().content.size == LogicalSize{640, 480};
    })) << frame_height()
        << " " << recorder.geometries.back().content.size.height;
    // The new bar has one item again, with another submenu under it. The submenu does not count
    // for the height, so the frame has to end at the earlier value.
    backend.set_menu_bar(1, submenu(1, "", {submenu(10, "File", {})}));
    EXPECT_TRUE(run_until([&] {
        return frame_height() == with_bar && recorder.geometries.back().content.size == LogicalSize{640, 480};
    })) << frame_height()
        << " " << recorder.geometries.back().content.size.height;
}

// The page has every key first; a key it leaves alone goes to the bar's accelerators, once.
TEST_F(GtkMenuTest, KeysReachMenusOnlyWhenThePageLeavesThem) {
    MenuElement disabled = leaf(14, "Disabled", MenuRole::None, ctrl('D'));
    disabled.enabled = false;
    // The item itself is enabled and its parent is not. A shortcut that looked at the item's own
    // state alone would still fire.
    MenuElement off = submenu(20, "Off", {leaf(21, "Under a disabled menu", MenuRole::None, ctrl('U'))});
    off.enabled = false;
    open_key_page();
    backend.set_menu_bar(1,
                         submenu(1, "",
                                 {submenu(10, "File",
                                          {leaf(11, "Kick", MenuRole::None, ctrl('K')),
                                           leaf(12, "Undo", MenuRole::None, ctrl('Z')),
                                           leaf(13, "Quit", MenuRole::Quit, ctrl('Q')), disabled,
                                           leaf(15, "Redo", MenuRole::None,
                                                Accelerator{key_for_character('Z'), kModControl | kModShift}),
                                           leaf(16, "Bigger", MenuRole::None, ctrl('+'))}),
                                  off}));
    const auto ctrl_key = GDK_CONTROL_MASK;
    const auto ctrl_shift = GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    // Shift matters in two ways. "+" needs Shift to be typed, so its shortcut is Ctrl+"+" although
    // Shift is down. For a letter Shift is a modifier of its own: Ctrl+Shift+Z is Redo and not
    // Undo, and Ctrl+Shift+K is no shortcut here.
    struct Case {
        guint keyval;
        GdkModifierType state;
        const char* page_sees;
        std::vector<std::string> menu_facts;
    } cases[] = {
        {GDK_KEY_k, ctrl_key, "key k", {"menu 11 id11"}},
        {GDK_KEY_z, ctrl_key, "key z kept", {}},
        {GDK_KEY_q, ctrl_key, "key q kept", {}},
        {GDK_KEY_d, ctrl_key, "key d", {}},                 // the item is disabled
        {GDK_KEY_u, ctrl_key, "key u", {}},                 // its submenu is
        {GDK_KEY_Z, ctrl_shift, "key Z", {"menu 15 id15"}}, // not Ctrl+Z's item
        {GDK_KEY_plus, ctrl_shift, "key +", {"menu 16 id16"}},
        {GDK_KEY_K, ctrl_shift, "key K", {}}, // Shift is no part of Kick's shortcut
    };
    for (const Case& c : cases) {
        recorder.menu_facts.clear();
        std::size_t before = keys_seen().size();
        press_and_settle(c.keyval, c.state);
        auto keys = keys_seen();
        // Exactly two more entries: the key and the marker. A third would mean that the page got a
        // key again after it had been offered to the menus.
        ASSERT_EQ(keys.size(), before + 2) << c.page_sees;
        EXPECT_EQ(keys[before], c.page_sees);
        EXPECT_EQ(recorder.menu_facts, c.menu_facts) << c.page_sees;
    }
    // Once the page lets Ctrl+Q go, it quits, once.
    backend.evaluate_script(7, shown(), "window.letGo = true");
    recorder.menu_facts.clear();
    // The same key as in the third case, which gave no fact while the page kept it. Now a single
    // "quit" is expected: one activation, not one from the page's answer and another from the
    // window.
    press_and_settle(GDK_KEY_q, GDK_CONTROL_MASK);
    EXPECT_EQ(recorder.menu_facts, (std::vector<std::string>{"quit"}));
}

TEST_F(GtkMenuTest, PopupOpensAtThePointOfTheContentArea) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded() && !recorder.geometries.empty(); }));
    // The point is meant from the corner of the content area, not of the window or the screen. The
    // role and the plain item show that a popup is built from the same kind of tree as the bar.
    backend.popup_menu(1, submenu(1, "", {leaf(2, "Cut", MenuRole::Cut), leaf(3, "Inspect")}),
                       LogicalPoint{100, 50});
    WindowRecord* record = backend.window_by_id(1);
    ASSERT_TRUE(record->popup);
    GtkWidget* menu = record->popup->widget.get();
    // Mapping is no fact, so the condition may be looked at again only when the time is up. The
    // limit is 5 seconds for that reason, instead of the usual 20.
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(menu); }, 5000) || gtk_widget_get_mapped(menu));
    int mx = 0, my = 0, vx = 0, vy = 0;
    // Both origins are in screen coordinates. Their difference is the place within the web view,
    // wherever the window itself was put.
    gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(menu)), &mx, &my);
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(view())), &vx, &vy);
    EXPECT_EQ(mx - vx, 100);
    EXPECT_EQ(my - vy, 50);
    const MenuNode* inspect = find_node(record->popup->root, 3);
    ASSERT_TRUE(inspect);
    gtk_menu_item_activate(GTK_MENU_ITEM(inspect->item));
    EXPECT_EQ(recorder.menu_facts, (std::vector<std::string>{"menu 3 id3"}));
}

// One About dialog at a time, showing what a Mac's standard panel shows of the item's facts: the
// name, "version (short version)", the copyright and the credits; nothing of the rest.
TEST_F(GtkMenuTest, AboutShowsOneDialogWithThePanelsFacts) {
    open("page");
    MenuElement about = leaf(11, "About", MenuRole::About);
    // More fields are set than the dialog is expected to show. The checks below want the website,
    // the license and the authors absent, and the comments field must hold the credits and not the
    // comment.
    about.about = AboutPanel{};
    about.about->name = "Studio X";
    about.about->version = "2104";
    about.about->short_version = "2.1";
    about.about->copyright = "(c) Corvanta";
    about.about->credits = "Made by the studio team";
    about.about->authors = {"Ada", "Grace"};
    about.about->comments = "A comment";
    about.about->license = "MIT";
    about.about->website = "https://example.org/";
    about.about->website_label = "Example";
    backend.set_menu_bar(1, submenu(1, "", {submenu(10, "App", {about})}));
    gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(11).item));
    GtkWidget* dialog = backend.about_dialog();
    ASSERT_TRUE(GTK_IS_ABOUT_DIALOG(dialog));
    gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(11).item));
    EXPECT_EQ(backend.about_dialog(), dialog) << "a second About presents the first dialog again";
    GtkAboutDialog* shown = GTK_ABOUT_DIALOG(dialog);
    EXPECT_STREQ(gtk_about_dialog_get_program_name(shown), "Studio X");
    EXPECT_STREQ(gtk_about_dialog_get_version(shown), "2104 (2.1)");
    EXPECT_STREQ(gtk_about_dialog_get_copyright(shown), "(c) Corvanta");
    EXPECT_STREQ(gtk_about_dialog_get_comments(shown), "Made by the studio team") << "the credits alone";
    EXPECT_EQ(gtk_about_dialog_get_website(shown), nullptr);
    EXPECT_EQ(gtk_about_dialog_get_license(shown), nullptr);
    EXPECT_EQ(gtk_about_dialog_get_authors(shown), nullptr);
    EXPECT_EQ(GTK_WIDGET(gtk_window_get_transient_for(GTK_WINDOW(dialog))), backend.window_by_id(1)->window);
    EXPECT_TRUE(recorder.menu_facts.empty());
    // Closed from outside, as the user would close it. The backend has to notice this and forget
    // the pointer, or the next About would try to present a destroyed dialog.
    gtk_widget_destroy(dialog);
    EXPECT_EQ(backend.about_dialog(), nullptr);
}

// The version line from whichever of the two versions the panel has.
TEST_F(GtkMenuTest, AboutVersionLineFromEitherVersion) {
    open("page");
    struct Case {
        std::optional<std::string> version, short_version;
        const char* shown; // null: no version line
    };
    // One version, the other, and neither. The case with both, "2104 (2.1)", is checked in the
    // test before. With neither, GTK has to hold null and not an empty line.
    for (const Case& c : {Case{"2104", std::nullopt, "2104"}, Case{std::nullopt, "2.1", "2.1"},
                          Case{std::nullopt, std::nullopt, nullptr}}) {
        MenuElement about = leaf(11, "About", MenuRole::About);
        about.about = AboutPanel{};
        about.about->version = c.version;
        about.about->short_version = c.short_version;
        backend.set_menu_bar(1, submenu(1, "", {submenu(10, "App", {about})}));
        gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(11).item));
        GtkWidget* dialog = backend.about_dialog();
        ASSERT_TRUE(GTK_IS_ABOUT_DIALOG(dialog));
        EXPECT_STREQ(gtk_about_dialog_get_version(GTK_ABOUT_DIALOG(dialog)), c.shown)
            << c.version.value_or("-") << " / " << c.short_version.value_or("-");
        // Without this the next round would be handed the same dialog again, still showing the
        // version of the round before.
        gtk_widget_destroy(dialog);
    }
}

// A Windows submenu lists the open windows after its own items and follows them.
TEST_F(GtkMenuTest, WindowsMenuListsTheOpenWindows) {
    WindowSpec first, second;
    first.id = 1;
    first.properties = {window_change::Title{"First"}};
    MenuElement windows = submenu(10, "Window", {leaf(11, "Minimize", MenuRole::Minimize)});
    windows.submenu_role = SubmenuRole::Windows;
    first.menu_bar = submenu(1, "", {windows});
    second.id = 2;
    second.properties = {window_change::Title{"Second"}};
    ASSERT_TRUE(backend.create_window(first).ok());
    // Reads the texts of the submenu from the widgets, in order, with "-" for a separator. Items
    // from the tree carry their node as object data and are read through its label. Those added
    // for the open windows have no node, so the menu item's own label is taken.
    auto listed = [&] {
        std::vector<std::string> texts;
        GList* items = gtk_container_get_children(GTK_CONTAINER(bar_node(10).shell));
        for (GList* it = items; it; it = it->next) {
            auto* node = static_cast<const MenuNode*>(g_object_get_data(G_OBJECT(it->data), k_node_key));
            texts.push_back(GTK_IS_SEPARATOR_MENU_ITEM(it->data) ? "-"
                            : node                               ? text_of(*node)
                                   : gtk_menu_item_get_label(GTK_MENU_ITEM(it->data)));
        }
        g_list_free(items);
        return texts;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"Minimize", "-", "First"}));
    ASSERT_TRUE(backend.create_window(second).ok());
    // The new title has to reach the menu of the other window, which was built before this window
    // existed.
    backend.change_window(2, window_change::Title{"Renamed"});
    EXPECT_EQ(listed(), (std::vector<std::string>{"Minimize", "-", "First", "Renamed"}));
    const MenuNode& node = bar_node(10);
    // The separator is one of the three, then come "First" and "Renamed", so index 2 is the second
    // window. Once that window is destroyed its item must be gone too, while the separator and
    // "First" stay.
    ASSERT_EQ(node.window_items.size(), 3u);
    gtk_menu_item_activate(GTK_MENU_ITEM(node.window_items[2]));
    backend.window_action(2, window_action::Destroy{});
    EXPECT_EQ(listed(), (std::vector<std::string>{"Minimize", "-", "First"}));
}

// WebKit edits the page on the editing keys itself; the menu items with the same shortcuts must
// not do it a second time.
TEST_F(GtkMenuTest, EditingKeysEditThePageOnce) {
    open_key_page();
    backend.set_menu_bar(1, submenu(1, "",
                                    {submenu(10, "Edit",
                                             {leaf(11, "Copy", MenuRole::Copy, ctrl('C')),
                                              leaf(12, "Paste", MenuRole::Paste, ctrl('V')),
                                              leaf(13, "Select All", MenuRole::SelectAll, ctrl('A'))})}));
    // The field holds "ab". Select all and copy take "ab", End puts the caret behind it, and one
    // paste gives "abab". A menu item that pasted as well would give "ababab".
    backend.evaluate_script(7, shown(), "t.focus(); t.setSelectionRange(2, 2);" + post("'focused'"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("focused"); }));
    press_and_settle(GDK_KEY_a, GDK_CONTROL_MASK);
    press_and_settle(GDK_KEY_c, GDK_CONTROL_MASK);
    press_and_settle(GDK_KEY_End, GdkModifierType(0));
    press_and_settle(GDK_KEY_v, GDK_CONTROL_MASK);
    backend.evaluate_script(7, shown(), post("'value ' + t.value"));
    // Waits for any value and not for the right one, so a wrong text fails at once and is printed
    // instead of using up the time.
    ASSERT_TRUE(run_until([&] {
        return std::any_of(recorder.messages.begin(), recorder.messages.end(),
                           [](const Message& m) { return m.text.starts_with("value "); });
    }));
    EXPECT_TRUE(recorder.has_message("value abab")) << recorder.messages.back().text;
    EXPECT_TRUE(recorder.menu_facts.empty());
}

// The editing items act on the focused page when chosen from the menu.
TEST_F(GtkMenuTest, EditingItemsActOnTheFocusedPage) {
    open_key_page();
    backend.set_menu_bar(
        1, submenu(1, "",
                   {submenu(10, "Edit",
                            {leaf(11, "Copy", MenuRole::Copy), leaf(12, "Paste", MenuRole::Paste),
                             leaf(13, "Select All", MenuRole::SelectAll)})}));
    backend.evaluate_script(7, shown(), "t.focus();" + post("'focused'"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("focused"); }));
    // Handle 13 selects everything and 11 then copies it. The other way round there would be
    // nothing selected to copy.
    for (MenuHandle handle : {13, 11})
        gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(handle).item));
    // Commands run in the web process in order: the collapse to the end comes after the copy.
    backend.evaluate_script(7, shown(), "t.setSelectionRange(2, 2);" + post("'collapsed'"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("collapsed"); }));
    gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(12).item));
    // Pasting is carried out in the web process some time after the activation, so the value is
    // asked for every 100 ms. As in the storage test, each reply is also the fact that lets
    // run_until look again.
    guint asking = g_timeout_add(
        100,
        +[](gpointer self) -> gboolean {
            auto* test = static_cast<GtkBackendTest*>(self);
            test->backend.evaluate_script(7, test->shown(), post("'value ' + t.value"));
            return G_SOURCE_CONTINUE;
        },
        this);
    bool pasted = run_until([&] { return recorder.has_message("value abab"); }, 5000);
    g_source_remove(asking);
    EXPECT_TRUE(pasted) << recorder.messages.back().text;
}

} // namespace
} // namespace corvanta::native::gtk
