// What carrying something back to a page costs: the scheme response of a JSON answer, the
// fallback's answer script, and the delivery script of one emit.
#include <benchmark/benchmark.h>

#include "calls/fallback.hpp"
#include "calls/ipc_scheme.hpp"
#include "events/event_emitter.hpp"

using namespace corvanta;
using namespace corvanta::calls;
using namespace corvanta::events;

namespace {

// An answer the size of a typical studio result: a small object.
Json small_answer() {
    return {{"width", 1280}, {"height", 800}, {"title", "Corvanta Studio"}, {"focused", true}};
}

void answer_response(benchmark::State& state) {
    const CallAnswer answer{CallAnswer::Kind::Json, small_answer(), {}};
    for (auto _ : state) {
        auto response = response_for_answer(answer);
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(answer_response);

void answer_response_bytes(benchmark::State& state) {
    const CallAnswer answer{CallAnswer::Kind::Bytes, nullptr,
                            Bytes(static_cast<std::size_t>(state.range(0)), 7)};
    for (auto _ : state) {
        auto response = response_for_answer(answer);
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(answer_response_bytes)->Arg(64)->Arg(1 << 20);

// As the call path does it: the answer is handed over, its bytes become the body.
void answer_response_bytes_handed_over(benchmark::State& state) {
    const Bytes bytes(static_cast<std::size_t>(state.range(0)), 7);
    for (auto _ : state) {
        state.PauseTiming();
        CallAnswer answer{CallAnswer::Kind::Bytes, nullptr, bytes};
        state.ResumeTiming();
        auto response = response_for_answer(std::move(answer));
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(answer_response_bytes_handed_over)->Arg(1 << 20);

void fallback_answer_script(benchmark::State& state) {
    const CallAnswer answer{CallAnswer::Kind::Json, small_answer(), {}};
    for (auto _ : state) {
        auto script = answer_script(answer, 3735928559u, 2882400018u);
        benchmark::DoNotOptimize(script);
    }
}
BENCHMARK(fallback_answer_script);

// One web view with one listener for the event, as the studio page has for its window events.
void emit_delivery_script(benchmark::State& state) {
    EventRegistry registry;
    registry.add("main", "nuvet://resize",
                 {EventTarget{EventTarget::Kind::Any, {}}, registry.next_id(), true});
    benchmark::IterationCount delivered = 0;
    EventEmitter emitter(registry, [&](const std::string&, std::string script) -> Status {
        delivered += !script.empty();
        return {};
    });
    const Json payload = {{"width", 1280}, {"height", 800}};
    const EmitScope scope = EmitToEverything{};
    for (auto _ : state)
        benchmark::DoNotOptimize(emitter.emit("nuvet://resize", payload, scope));
    if (delivered != state.iterations())
        state.SkipWithError("an emit was not delivered");
}
BENCHMARK(emit_delivery_script);

} // namespace

BENCHMARK_MAIN();
