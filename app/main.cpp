#include "app/run.hpp"
#include "native/make_backend.hpp"

// The product's entry point; the test program has its own (tests/e2e/test_program_main.cpp).
int main(int argc, char** argv) {
    return corvanta::app::main_routine(argc, argv, corvanta::native::make_backend,
                                       corvanta::app::BuildDiagnostics{});
}
