/*
 * Turns each reported fact into a list entry or a counter that tests can read, and each question
 * into an answer the test set up beforehand or a fixed one. Facts enter through on_fact, which
 * passes scheme requests and script messages on to take_request and take_message. Recording goes
 * through note, which makes the change and then runs after_each, so that callback sees the new
 * state. Page requests are answered through backend, so it must be set before the first one
 * arrives.
 */
#include "suite/recorder.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

#include "base/overloaded.hpp"
#include "suite/harness.hpp"

namespace corvanta::native::conformance {

// Serving a path again replaces its body and type for later requests. Tests may also fill both
// tables directly to serve raw content.
void Recorder::serve(const std::string& path, const Page& page) {
    pages[path] = harness().render(page);
    content_types[path] = harness().page_content_type();
}

void Recorder::on_fact(Fact fact) {
    // Counted before the dispatch, so a fact that falls through to the empty last handler still
    // counts, although after_each does not run for it.
    ++facts;
    std::visit(
        Overloaded{
            [&](fact::Launched&) { note([&] { ++launched; }); },
            [&](fact::Woken&) { note([&] { ++woken; }); },
            [&](fact::WindowGeometryChanged& f) { note([&] { geometries.push_back(f.geometry); }); },
            [&](fact::CloseAsked& f) {
                // Counted and also listed: menu_facts is shared with quit and menu facts, so it
                // keeps their relative order. Window 1 adds "close 1".
                note([&] {
                    ++close_asked;
                    menu_facts.push_back("close " + std::to_string(f.window));
                });
            },
            [&](fact::QuitAsked&) { note([&] { menu_facts.push_back("quit"); }); },
            [&](fact::MenuActivated& f) {
                note([&] { menu_facts.push_back("menu " + std::to_string(f.handle)); });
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
            [&](fact::SaveAnswered& f) { note([&] { save_answers.push_back(f); }); },
            [&](fact::DownloadEnded& f) { note([&] { downloads_ended.push_back(std::move(f)); }); },
            [&](fact::PageLoad& f) { note([&] { loads.emplace_back(std::move(f.url), f.phase); }); },
            [&](fact::SideMouseButton& f) { note([&] { side_buttons.emplace_back(f.webview, f.event); }); },
            [](auto&) {}, // the rest is not recorded
        },
        fact);
}

PermissionQuestion Recorder::permission_question(const PermissionRequest& r) {
    return {"question for " + r.document_url, "Allow it?"};
}

std::optional<SaveQuestion> Recorder::save_question(const SaveRequest& r) {
    note([&] { save_requests.push_back(r); });
    return save;
}

Verdict Recorder::on_ask(const Ask& question) {
    return std::visit(Overloaded{
                          [&](const ask::Navigation& a) {
                              // Navigations leave no entry in asks; a test that wants them listed
                              // does so in its own allow_navigation.
                              return allow_navigation(a.url) ? Verdict::Allow : Verdict::Deny;
                          },
                          [&](const ask::NewWindow& a) {
                              note([&] { asks.push_back("new window " + a.url); });
                              return Verdict::Deny;
                          },
                          [&](const ask::Download& a) {
                              note([&] { asks.push_back("download " + a.url); });
                              return download_verdict;
                          },
                          [&](const ask::Response& a) {
                              // Tested before displayable, so an attachment that cannot be
                              // displayed is listed only as an attachment.
                              if (a.attachment) {
                                  note([&] { asks.push_back("attachment " + a.url); });
                                  return Verdict::AskUser;
                              }
                              if (!a.displayable)
                                  note([&] { asks.push_back("not displayable " + a.url); });
                              return a.displayable ? Verdict::Allow : Verdict::Deny;
                          },
                          [&](const ask::LoadFailed& a) {
                              note([&] { asks.push_back("load failed " + a.url); });
                              return Verdict::Deny;
                          },
                          [&](const ask::Permission& a) {
                              // The verdict is taken before the ask is listed, so a test that
                              // waits for permission_asks to grow knows it has been computed.
                              Verdict answer = verdict(a.request);
                              note([&] { permission_asks.push_back(a.request); });
                              return answer;
                          },
                      },
                      question);
}

void Recorder::take_request(SchemeRequest request) {
    // Only kept here: the test answers, fails or reads it later by its id.
    if (request.scheme == "ipc")
        return note([&] { ipc_requests.push_back(std::move(request)); });
    std::string path = request.uri.substr(request.uri.find('/', std::string("nuvet://").size()) + 1);
    page_requests.push_back(path);
    // The path is already listed above, so the empty note only runs after_each.
    if (held_pages.contains(path))
        return note([] {});
    // A prefix match, so "fail-here" fails too, even if a page is served there.
    if (path.starts_with("fail")) {
        backend->fail_scheme_request(request.id);
        return note([] {});
    }
    // An unknown path still gets status 200. Checking contains first keeps the lookup from adding
    // an empty entry.
    std::string body = pages.contains(path) ? pages[path] : "missing";
    std::string type = content_types.contains(path) ? content_types[path] : "text/html";
    SchemeResponse response{200, {{"Content-Type", type}}, {body.begin(), body.end()}};
    if (headers.contains(path))
        response.headers.insert(response.headers.end(), headers[path].begin(), headers[path].end());
    // The task holds this, so the recorder must outlive it; the id and response are its own.
    if (answer_pages_later)
        backend->schedule(std::chrono::milliseconds(0),
                          [this, id = request.id, r = std::move(response)]() mutable {
                              backend->finish_scheme_request(id, std::move(r));
                          });
    else
        backend->finish_scheme_request(request.id, std::move(response));
    note([] {});
}

void Recorder::take_message(ScriptMessage message) {
    // With exceptions off, malformed JSON gives a value that is no object, so the message is still
    // recorded, with empty text.
    auto envelope = nlohmann::json::parse(message.body, nullptr, false);
    std::string text = envelope.is_object() && envelope.contains("m") && envelope["m"].is_string()
                           ? envelope["m"].get<std::string>()
                           : "";
    note([&] { messages.push_back({std::move(message), std::move(text)}); });
}

// The first match wins. The pointer goes into messages, so it may dangle once another message
// arrives or the list is cleared.
const Message* Recorder::message(const std::string& text) const {
    auto it =
        std::find_if(messages.begin(), messages.end(), [&](const Message& m) { return m.text == text; });
    return it == messages.end() ? nullptr : &*it;
}

} // namespace corvanta::native::conformance
