// Calls per second of reading an ipc request and dispatching a cheap command, native side only.
#include <chrono>
#include <cstdio>
#include <optional>

#include "bridge/dispatcher.hpp"
#include "bridge/ipc_scheme.hpp"

using namespace corvanta;
using namespace corvanta::bridge;

namespace {

class Cheap : public CommandFamily {
  public:
    std::string_view name() const override { return "window"; }
    const CommandTable& commands() const override { return m_commands; }

  private:
    CommandTable m_commands{{"title", [](Call& call) {
                                 call.resolver.resolve("Corvanta");
                                 return Status();
                             }}};
};

} // namespace

int main() {
    const std::string key = "0123456789abcdefghij";
    FamilyRegistry families;
    (void)families.add(std::make_unique<Cheap>(), nullptr);
    families.freeze();
    config::PermissionTable table;
    for (int i = 0; i < 92; ++i) {
        config::Grant grant;
        grant.window_patterns.push_back(*GlobPattern::compile("main"));
        table.allowed["plugin:window|command_" + std::to_string(i)] = {grant};
    }
    table.allowed["plugin:window|title"] = table.allowed["plugin:window|command_0"];
    Dispatcher dispatcher(key, *Url::parse("https://studio.corvanta.app/?v=3"), std::move(table), families);
    std::string body = R"({"label":"main"})";
    native::SchemeRequest request{1,
                                  1,
                                  "ipc",
                                  "POST",
                                  "ipc://localhost/plugin%3Awindow%7Ctitle",
                                  {{"Content-Type", "application/json"},
                                   {"Nuvet-Invoke-Key", key},
                                   {"Origin", "https://studio.corvanta.app"},
                                   {"Nuvet-Callback", "1"},
                                   {"Nuvet-Error", "2"}}};
    const std::vector<std::uint8_t> bytes(body.begin(), body.end());
    Caller caller{1, "main", 1, "main"};
    const int calls = 200000;
    size_t answered = 0;
    // The platform hands the body over as soon as it is asked for, as a read of a small body does.
    std::optional<IpcSchemeServer> server;
    server.emplace(dispatcher,
                   IpcSchemeServer::Platform{
                       [&](native::RequestId, native::SchemeResponse r) { answered += r.status == 200; },
                       [](native::RequestId) {},
                       [&](native::RequestId id, std::size_t) {
                           server->on_body(id, {native::SchemeBody::Outcome::Read, bytes});
                       },
                       [](const Caller&) { return true; }});
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        server->on_request(request, caller);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("read+dispatch: %d calls in %.3f s, %.0f calls/s (%zu answered)\n", calls, seconds,
                calls / seconds, answered);
    return answered == size_t(calls) ? 0 : 1;
}
