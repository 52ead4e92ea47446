#pragma once

#include "app/application.hpp"

namespace corvanta::app {

// Builds the application and runs it; returns only with the process exit status. Test builds keep
// the platform libraries' warnings.
// What a test build adds for its logs; the product keeps both off.
struct BuildDiagnostics {
    bool keep_platform_diagnostics = false;
    bool describe_menus = false;
    bool echo_page_console = false;
    // Command families for driving the bridge in tests and benchmarks, with their grants.
    ExtraFamilies extra_families;
    // A broken internal rule is written to standard error, for the tests to find.
    bool report_invariants = false;
};

// The backend is the executable's choice: the core names none.
using MakeBackend = std::unique_ptr<native::Backend> (*)();

int main_routine(int argc, char** argv, MakeBackend make_backend, BuildDiagnostics diagnostics);

} // namespace corvanta::app
