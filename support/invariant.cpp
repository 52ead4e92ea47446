/*
 * Keeps one process-wide handler in an atomic, so it can be replaced while other threads report
 * failures.
 */
#include "support/invariant.hpp"

#include <atomic>

namespace corvanta {

namespace {
std::atomic<InvariantHandler> g_handler{nullptr};
}

void set_invariant_handler(InvariantHandler handler) {
    g_handler.store(handler);
}

void invariant_failed(const char* what) {
    // Loaded once, so the pointer tested is the one called.
    if (auto handler = g_handler.load())
        handler(what);
}

} // namespace corvanta
