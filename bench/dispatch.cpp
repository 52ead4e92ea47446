// The native side of one call: reading an ipc request and dispatching a granted command that
// reads its argument, and the same call arriving as a fallback envelope.
#include <benchmark/benchmark.h>

#include <optional>

#include "calls/arguments.hpp"
#include "calls/dispatcher.hpp"
#include "calls/fallback.hpp"
#include "calls/ipc_scheme.hpp"
#include "doubles/fake_backend.hpp"

using namespace corvanta;
using namespace corvanta::calls;

namespace {

const std::string kKey = "0123456789abcdefghij";

// A family with a single command that does next to no work, so the time measured is mostly the
// path to the command and back.
class Cheap : public CommandFamily {
  public:
    std::string_view name() const override { return "window"; }
    const CommandTable& commands() const override { return m_commands; }

  private:
    // The Status return type has to be spelled out: TRY returns an Error from inside the lambda
    // while the last line returns a Status, so deduction would fail. A missing or non-string label
    // leaves through TRY before the resolver is touched.
    CommandTable m_commands{{"title", [](Call& call) -> Status {
                                 ArgumentReader args(call);
                                 auto label = TRY(args.required("label", json::read_string));
                                 call.resolver.resolve(label == "main" ? "Corvanta" : "");
                                 return Status();
                             }}};
};

// The studio's permission table has about this many command keys; the called one is among them.
struct Setup {
    // The family is added before the registry is frozen, and the table is filled before it is
    // moved into the dispatcher.
    Setup() {
        (void)families.add(std::make_unique<Cheap>(), nullptr);
        families.freeze();
        config::PermissionTable table;
        // 92 filler keys, command_0 to command_91, plus title make 93 keys, each granted to
        // windows matching "main".
        for (int i = 0; i < 92; ++i) {
            config::Grant grant;
            grant.window_patterns.push_back(*GlobPattern::compile("main"));
            table.allowed["plugin:window|command_" + std::to_string(i)] = {grant};
        }
        table.allowed["plugin:window|title"] = table.allowed["plugin:window|command_0"];
        dispatcher.emplace(kKey, *Url::parse("https://studio.corvanta.app/?v=3"), std::move(table), families);
    }
    FamilyRegistry families;
    // Optional because the dispatcher can be built only once the constructor body has filled the
    // table. It is declared after families, so it is destroyed before the registry it was given.
    std::optional<Dispatcher> dispatcher;
    const Caller caller{1, "main", 1, "main"};
};

// What the platform hands over for one call of the studio page.
native::SchemeRequest studio_request() {
    // The path is percent-encoded: %3A is a colon and %7C a bar, so it names plugin:window|title,
    // the key Setup grants. The key header and the origin match what the dispatcher was built
    // with.
    return {1,
            1,
            "ipc",
            "POST",
            "ipc://localhost/plugin%3Awindow%7Ctitle",
            {{"Content-Type", "application/json"},
             {"Nuvet-Invoke-Key", kKey},
             {"Origin", "https://studio.corvanta.app"},
             {"Nuvet-Callback", "3735928559"},
             {"Nuvet-Error", "2882400018"}}};
}

// One iteration is a full round trip: on_request asks the backend for the body, the backend calls
// straight back into on_body, and the answer arrives in finish_scheme_request. No main loop or
// thread is involved on the backend's side.
void read_and_dispatch(benchmark::State& state) {
    Setup setup;
    const std::string body = R"({"label":"main"})";
    const std::vector<std::uint8_t> bytes(body.begin(), body.end());
    const native::SchemeRequest request = studio_request();
    benchmark::IterationCount answered = 0;
    // The platform hands the body over as soon as it is asked for, as a read of a small body does.
    struct Backend : corvanta::testing::FakeBackend {
        // The server needs the backend at construction and the backend needs the server to deliver
        // bodies. These function members break the circle: they are filled in after both exist,
        // and must be set before the first request, since calling an empty std::function throws.
        std::function<void(native::RequestId)> read;
        std::function<void(const native::SchemeResponse&)> finished;
        void read_scheme_body(native::RequestId id, std::size_t) override { read(id); }
        void finish_scheme_request(native::RequestId, native::SchemeResponse r) override { finished(r); }
    } backend;
    windows::WindowModel windows;
    windows.add_webview({1, "main", 1, "main", "", 0});
    IpcSchemeServer server(*setup.dispatcher, backend, windows);
    backend.read = [&](native::RequestId id) {
        server.on_body(id, {native::SchemeBody::Outcome::Read, bytes});
    };
    // Just status 200 counts, so a refused call leaves answered below the iteration count and the
    // benchmark reports an error instead of the time of a refusal.
    backend.finished = [&](const native::SchemeResponse& r) { answered += r.status == 200; };
    for (auto _ : state)
        server.on_request(request);
    if (answered != state.iterations())
        state.SkipWithError("a call was not answered");
}
BENCHMARK(read_and_dispatch);

void fallback_dispatch(benchmark::State& state) {
    Setup setup;
    // The same call as studio_request, with the key, the callback ids and the arguments inside one
    // JSON text instead of in headers and a body. The key is spliced in between two raw strings,
    // the last of which closes its quote and the object.
    const std::string envelope = R"({"cmd":"plugin:window|title","callback":3735928559,"error":2882400018,)"
                                 R"("payload":{"label":"main"},"options":{"customProtocolIpcBlocked":true},)"
                                 R"("__NUVET_INVOKE_KEY__":")" +
                                 kKey + R"("})";
    benchmark::IterationCount answered = 0;
    // The page's URL and the caller are passed beside the envelope, not read from it. The callback
    // receives the answer as a script, and a non-empty one counts as answered.
    for (auto _ : state)
        serve_fallback_message(envelope, "https://studio.corvanta.app/?v=3", setup.caller, *setup.dispatcher,
                               [&](std::string script) { answered += !script.empty(); });
    if (answered != state.iterations())
        state.SkipWithError("a call was not answered");
}
BENCHMARK(fallback_dispatch);

} // namespace

BENCHMARK_MAIN();
