// What a hostile page costs the UI process through the GTK backend: a 200 MB call message with a
// made-up key posted through the document's posting function, and a 200 MB body POSTed on the ipc
// scheme, once failed unread (as the core does for a request whose key header is wrong) and once
// read up to the product's cap. For each it prints how long the main loop was stalled at most, the
// UI process's peak resident memory while it ran, and how long the backend took to report.
// Run: tests/e2e/run_under_xvfb.sh build/bench/bench_gtk_hostile_bodies

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "base/overloaded.hpp"
#include "platform/gtk/gtk_backend.hpp"

namespace {

using namespace corvanta::native;
using corvanta::Overloaded;
using Clock = std::chrono::steady_clock;

constexpr const char* k_key = "bench-key";
// 64 << 20 is 67,108,864 bytes. The page's body of 200 * 1024 * 1024 = 209,715,200 bytes is over
// it, so the read phase is expected to end as too large.
constexpr std::size_t k_cap = std::size_t(64) << 20; // the product's call size cap
// The big string is built while the page loads, before it reports ready, so building it falls
// outside the measured phases. Marks carry the key the backend was started with, while the message
// phase posts a different one. Both fetch phases end in a failed request, and the mark that
// follows is ignored by on_script_message.
constexpr const char* k_page = R"(<script>
const big = 'x'.repeat(200 * 1024 * 1024);
const mark = (m) => window.__NUVET_IPC_POST__(JSON.stringify({__NUVET_INVOKE_KEY__: 'bench-key', m}));
window.phase = (name) => {
  if (name === 'message') {
    window.__NUVET_IPC_POST__(JSON.stringify({__NUVET_INVOKE_KEY__: 'made-up', payload: big}));
  } else {
    fetch('ipc://localhost/' + name, {method: 'POST', body: big}).catch(() => mark(name + ' failed'));
  }
};
mark('ready');
</script>)";

// VmHWM is the kernel's high-water mark of resident memory, in kB. substr(6) cuts off the label,
// and stol skips the blanks and stops at the unit. Returns -1 if there is no such line.
long peak_rss_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Writing 5 to clear_refs makes Linux set the high-water mark back to the current resident size.
// Without it a later phase would show the peak of an earlier one.
void reset_peak_rss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs three phases in turn: message, fail and read. The page's ready mark starts the first; each
// ends when the backend reports its outcome, and end_phase prints the figures and schedules the
// next. m_phase ties it together: it tells the page what to send and on_scheme_request how to
// treat the request.
class Bench final : public Listener {
  public:
    explicit Bench(gtk::GtkBackend& backend) : m_backend(backend) {}

    void on_launched() {
        WindowSpec window;
        window.id = 1;
        if (!m_backend.create_window(window).ok())
            std::printf("no window\n");
        WebViewSpec view;
        view.id = 1;
        view.url = "nuvet://localhost/page";
        view.incognito = true;
        if (!m_backend.create_webview(1, view).ok())
            std::printf("no web view\n");
        // The timer runs on the main loop, so whatever blocks the loop delays it. Gaps of about 2
        // ms are the normal floor of the stall figure.
        g_timeout_add(2, &Bench::tick, this);
    }
    void on_scheme_request(SchemeRequest request) {
        if (request.scheme == "nuvet") {
            std::string html = k_page;
            m_backend.finish_scheme_request(
                request.id, {200, {{"Content-Type", "text/html"}}, {html.begin(), html.end()}});
            return;
        }
        // The read phase ends later, in on_scheme_body. In the fail phase the request is failed
        // without asking for its body, and the phase ends here.
        if (m_phase == "read")
            m_backend.read_scheme_body(request.id, k_cap);
        else
            end_phase("fail_scheme_request at once", [&] { m_backend.fail_scheme_request(request.id); });
    }
    // The request is failed whatever the outcome, since a request whose body was read still waits
    // for an answer.
    void on_scheme_body(RequestId id, SchemeBody body) {
        end_phase(body.outcome == SchemeBody::Outcome::TooLarge ? "read_scheme_body: too large"
                                                                : "read_scheme_body: ?",
                  [&] { m_backend.fail_scheme_request(id); });
    }
    void on_script_message(ScriptMessage message) {
        // The quotes are part of the match, so a later mark such as "fail failed" does not start
        // the phases again.
        if (message.body.find("\"ready\"") != std::string::npos)
            start_phase("message");
    }

    void on_fact(Fact fact) override {
        // The generic lambda at the end takes the facts with no handler of their own; without it
        // the visit would not compile. The typed lambdas win over it because a non-template match
        // is preferred.
        std::visit(Overloaded{
                       [&](fact::Launched&) { on_launched(); },
                       [&](fact::SchemeRequested& f) { on_scheme_request(std::move(f.request)); },
                       [&](fact::SchemeBodyRead& f) { on_scheme_body(f.request, std::move(f.body)); },
                       [&](fact::ScriptMessaged& f) { on_script_message(std::move(f.message)); },
                       [&](fact::MessageRefused&) { end_phase("message refused in the web process", [] {}); },
                       [&](fact::WebProcessEnded&) { std::printf("web process ended\n"); },
                       [&](fact::DocumentShown& f) { m_document = f.document; },
                       [](auto&) {},
                   },
                   fact);
    }
    Verdict on_ask(const Ask& question) override {
        // Navigation has to be allowed for the page to load at all; every other question is
        // denied.
        return std::holds_alternative<ask::Navigation>(question) ? Verdict::Allow : Verdict::Deny;
    }

  private:
    static gboolean tick(gpointer data) {
        auto* self = static_cast<Bench*>(data);
        auto now = Clock::now();
        // A default time point means no tick has happened yet, so the first tick has no gap to
        // measure.
        if (self->m_last_tick != Clock::time_point{})
            self->m_longest_stall = std::max(self->m_longest_stall, now - self->m_last_tick);
        self->m_last_tick = now;
        return G_SOURCE_CONTINUE;
    }

    // The phase name is set before the script runs because on_scheme_request reads it. The peak is
    // reset before the baseline is taken, and the script comes last so that its whole cost falls
    // inside the figures.
    void start_phase(std::string phase) {
        m_phase = std::move(phase);
        reset_peak_rss();
        m_rss_before = peak_rss_kib();
        m_longest_stall = {};
        m_started = Clock::now();
        m_backend.evaluate_script(1, m_document, "phase('" + m_phase + "')");
    }

    // The time is taken before then() runs, so failing the request is not part of it, while memory
    // is read afterwards and does include it. The rise is in KiB: 204,800 prints as +200 MiB.
    template <typename Then> void end_phase(const char* what, Then then) {
        auto took = Clock::now() - m_started;
        then();
        std::printf("%-34s reported after %7.1f ms; longest loop stall %6.1f ms; UI peak RSS +%ld MiB\n",
                    what, std::chrono::duration<double, std::milli>(took).count(),
                    std::chrono::duration<double, std::milli>(m_longest_stall).count(),
                    (peak_rss_kib() - m_rss_before) / 1024);
        std::fflush(stdout);
        // After message comes fail, after fail comes read, and after read nothing, which stops the
        // main loop and ends the program.
        const char* next = m_phase == "message" ? "fail" : m_phase == "fail" ? "read" : nullptr;
        if (!next) {
            m_backend.stop();
            return;
        }
        std::string name = next;
        // The name is captured by value because the lambda runs half a second later, when this
        // function has long returned. Stalls in that gap are dropped, as start_phase zeroes the
        // figure.
        m_backend.schedule(std::chrono::milliseconds(500), [this, name] { start_phase(name); });
    }

    gtk::GtkBackend& m_backend;
    std::string m_phase;
    DocumentId m_document = 0;
    Clock::time_point m_started, m_last_tick;
    Clock::duration m_longest_stall{};
    long m_rss_before = 0;
};

} // namespace

int main() {
    gtk::GtkBackend backend;
    Bench bench(backend);
    if (auto status = backend.init(bench, ProcessSpec{k_key, k_cap, false}); !status.ok()) {
        std::fprintf(stderr, "%s\n", status.error().message.c_str());
        return 1;
    }
    // Ends the run if a phase never reports back, for example when the page does not load and no
    // ready mark arrives.
    backend.schedule(std::chrono::seconds(120), [&] {
        std::printf("timed out\n");
        backend.stop();
    });
    backend.run();
    return 0;
}
