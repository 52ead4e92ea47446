#include "app/run.hpp"

#ifdef CORVANTA_LOADTEST_FAMILY
#include "tests/loadtest/loadtest_registration.hpp"
#endif

int main(int argc, char** argv) {
    corvanta::app::BuildDiagnostics diagnostics;
#ifdef CORVANTA_KEEP_PLATFORM_DIAGNOSTICS
    diagnostics.keep_platform_diagnostics = true;
#endif
#ifdef CORVANTA_DESCRIBE_MENUS
    diagnostics.describe_menus = true;
#endif
#ifdef CORVANTA_ECHO_PAGE_CONSOLE
    diagnostics.echo_page_console = true;
#endif
#ifdef CORVANTA_REPORT_INVARIANTS
    diagnostics.report_invariants = true;
#endif
#ifdef CORVANTA_LOADTEST_FAMILY
    diagnostics.extra_families = corvanta::loadtest::add_loadtest_family;
#endif
    return corvanta::app::main_routine(argc, argv, diagnostics);
}
