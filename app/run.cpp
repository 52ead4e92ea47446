/*
 * Turns the arguments of a main function and a set of diagnostic switches into StartOptions, then
 * passes them to run_application, whose result becomes the exit status.
 */
#include "app/run.hpp"

#include <cstdio>

#include "app/startup.hpp"
#include "support/invariant.hpp"

namespace corvanta::app {

int main_routine(int argc, char** argv, MakeBackend make_backend, BuildDiagnostics diagnostics) {
    StartOptions options;
    options.keep_platform_diagnostics = diagnostics.keep_platform_diagnostics;
    options.describe_menus = diagnostics.describe_menus;
    options.echo_page_console = diagnostics.echo_page_console;
    options.extra_families = std::move(diagnostics.extra_families);
    // Installed before the run starts, so that rules broken during start-up are reported too.
    if (diagnostics.report_invariants)
        set_invariant_handler([](const char* what) { std::fprintf(stderr, "invariant broken: %s\n", what); });
    options.make_backend = make_backend;
    // Adds the newline itself, so callers pass lines without one, and flushes so that a line is
    // out before a possible exit.
    options.stderr_line = [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    };
    // Kept only as the record of how the process was started; the program takes no options.
    options.arguments.assign(argv, argv + argc);
    return run_application(std::move(options));
}

} // namespace corvanta::app
