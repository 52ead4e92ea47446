// Prints how long building the whole built-in context takes (configuration record, identity,
// icon, permission table), as start-up does on its context thread.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/context.hpp"

int main() {
    using clock = std::chrono::steady_clock;
    constexpr int k_runs = 2000;
    std::vector<double> micros;
    micros.reserve(k_runs);
    std::size_t grants = 0;
    for (int i = 0; i < k_runs; ++i) {
        auto start = clock::now();
        auto context = corvanta::app::build_context();
        auto end = clock::now();
        if (!context.ok()) {
            std::fprintf(stderr, "context build failed: %s\n", context.error().message.c_str());
            return 1;
        }
        grants += context->permissions.allowed.size();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    std::printf(
        "context build: median %.1f us, p99 %.1f us, min %.1f us over %d runs (%zu grant keys each)\n",
        micros[k_runs / 2], micros[k_runs * 99 / 100], micros.front(), k_runs, grants / k_runs);
    return 0;
}
