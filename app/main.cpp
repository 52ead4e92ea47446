#include "app/run.hpp"

int main(int argc, char** argv) {
#ifdef CORVANTA_KEEP_PLATFORM_DIAGNOSTICS
    return corvanta::app::main_routine(argc, argv, true);
#else
    return corvanta::app::main_routine(argc, argv, false);
#endif
}
