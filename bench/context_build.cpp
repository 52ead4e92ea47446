// Building the whole built-in context (configuration record, identity, icon, permission table),
// as start-up does on its context thread.
#include <benchmark/benchmark.h>

#include "app/context.hpp"

namespace {

void context_build(benchmark::State& state) {
    std::size_t grants = 0;
    for (auto _ : state) {
        auto context = corvanta::app::build_context();
        if (!context.ok()) {
            state.SkipWithError(context.error().message.c_str());
            return;
        }
        grants = context->permissions.allowed.size();
    }
    state.counters["grant_keys"] = static_cast<double>(grants);
}
BENCHMARK(context_build)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
