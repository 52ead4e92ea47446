#include "app/run.hpp"
#include "native/make_backend.hpp"
#include "tests/loadtest/loadtest_registration.hpp"

// The test program: the product's code, plus what the scenarios read in its logs and the
// test-only "loadtest" family they drive the bridge with.
int main(int argc, char** argv) {
    corvanta::app::BuildDiagnostics diagnostics;
    diagnostics.keep_platform_diagnostics = true;
    diagnostics.describe_menus = true;
    diagnostics.echo_page_console = true;
    diagnostics.report_invariants = true;
    diagnostics.extra_families = corvanta::loadtest::add_loadtest_family;
    return corvanta::app::main_routine(argc, argv, corvanta::native::make_backend, diagnostics);
}
