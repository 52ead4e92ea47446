#include "app/run.hpp"

// The product's entry point; the test program has its own (tests/e2e/test_program_main.cpp).
int main(int argc, char** argv) {
    return corvanta::app::main_routine(argc, argv, corvanta::app::BuildDiagnostics{});
}
