#include "app/run.hpp"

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
    return corvanta::app::main_routine(argc, argv, diagnostics);
}
