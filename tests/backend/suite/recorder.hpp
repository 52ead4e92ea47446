#pragma once
// The suite's listener: records every fact and question a backend reports, and serves the test's
// pages on the "nuvet" scheme from a table of paths (any host).

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "native/backend.hpp"
#include "suite/page.hpp"

namespace corvanta::native::conformance {

struct Message {
    ScriptMessage facts;
    std::string text; // the envelope's "m" member
};

class Recorder final : public Listener {
  public:
    Backend* backend = nullptr;
    std::function<void()> after_each;
    std::map<std::string, std::string> pages;           // "<path>" of "nuvet://<host>/<path>" → body
    std::map<std::string, std::string> content_types;   // by page path; text/html when absent
    std::map<std::string, std::vector<Header>> headers; // by page path: more response headers
    std::set<std::string> held_pages;                   // requested but never answered
    bool answer_pages_later = false; // from a task of the loop, not inside the request's report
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
    Verdict download_verdict = Verdict::Deny; // the answer to every ask::Download
    std::vector<SaveRequest> save_requests;
    std::optional<SaveQuestion> save; // the answer to every save question; none: refused
    std::vector<fact::SaveAnswered> save_answers;
    std::vector<fact::DownloadEnded> downloads_ended;
    std::vector<std::pair<PermissionRequest, bool>> permission_answers;
    std::vector<std::pair<std::string, LoadPhase>> loads;
    std::vector<std::string> asks; // new window, download, response, attachment, failure
    std::vector<WindowGeometry> geometries;
    std::vector<RequestId> cancelled;
    std::vector<Theme> themes;
    std::vector<WindowState> states;
    int close_asked = 0, closing = 0, woken = 0, launched = 0;
    // "menu <handle> <id>", "quit", "close <window>", "to front <window>"
    std::vector<std::string> menu_facts;
    std::vector<std::pair<WebViewId, SideButtonEvent>> side_buttons;
    int facts = 0; // every fact, recorded or not

    // Serves `page` at `path`, written in the engine's own language.
    void serve(const std::string& path, const Page& page);

    void on_fact(Fact fact) override;
    PermissionQuestion permission_question(const PermissionRequest& r) override;
    std::optional<SaveQuestion> save_question(const SaveRequest& r) override;
    Verdict on_ask(const Ask& question) override;

    const Message* message(const std::string& text) const;
    bool has_message(const std::string& text) const { return message(text) != nullptr; }
    bool loaded() const { return !loads.empty() && loads.back().second == LoadPhase::Finished; }

  private:
    void take_request(SchemeRequest request);
    void take_message(ScriptMessage message);
    template <typename F> void note(F&& change) {
        change();
        if (after_each)
            after_each();
    }
};

} // namespace corvanta::native::conformance
