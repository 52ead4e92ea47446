#pragma once
// The start-up sequence: invoke key, context on its own thread, the application build, the loop.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application.hpp"
#include "app/context.hpp"

namespace corvanta::app {

struct StartOptions {
    std::function<Result<AppContext>()> build_context = app::build_context;
    std::function<std::shared_ptr<native::Backend>()> make_backend;
    LineSink stderr_line;
    SetupHook setup_hook = [](Application&) -> Status { return {}; }; // this program's hook does nothing
    std::vector<std::string> arguments;
    ExtraFamilies extra_families;           // test builds: families the product does not carry
    bool keep_platform_diagnostics = false; // test builds: platform warnings stay in failure logs
    bool describe_menus = false;            // test builds: shown menus are printed for the tests
    bool echo_page_console = false;         // test builds: page console lines go to standard output
};

inline constexpr const char* k_context_thread_name = "generated nuvet context creation";
inline constexpr std::size_t k_context_thread_stack = 8 * 1024 * 1024;

// Runs the program; returns the process exit status (0, or 101 after a fatal error).
int run_application(StartOptions options);

} // namespace corvanta::app
