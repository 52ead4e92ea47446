#pragma once
// The suite's test fixture: a fresh backend per test behind the recorder, the loop run until a
// condition holds, and one window with one web view to put pages in.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "suite/harness.hpp"
#include "suite/recorder.hpp"

namespace corvanta::native::conformance {

// Skips a check the backend under test cannot run, saying why in one line.
#define CONFORMANCE_SKIP_ON(backend_name, why)                                                               \
    do {                                                                                                     \
        if (harness().name() == (backend_name))                                                              \
            GTEST_SKIP() << (why);                                                                           \
    } while (0)

class BackendTest : public testing::Test {
  public:
    static constexpr WindowId k_window = 1;
    static constexpr WebViewId k_view = 7;

    void SetUp() override;
    void TearDown() override;

    // Runs the loop until `done` holds (checked after every fact and every few milliseconds), or
    // the time runs out. Returns whether it holds.
    bool run_until(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Runs the loop for a while, whatever happens.
    void run_for(std::chrono::milliseconds time);

    // Window 1 at 640 × 480 with web view 7 loading "nuvet://localhost/<path>".
    void open(const std::string& path, std::vector<UserScript> scripts = {});
    // The main frame's document as last announced.
    DocumentId shown() const { return recorder.documents.empty() ? 0 : recorder.documents.back().first; }
    std::string script(const Script& s) { return harness().script(s); }

    Recorder recorder;
    std::unique_ptr<Backend> backend;
};

} // namespace corvanta::native::conformance
