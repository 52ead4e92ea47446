#include "app/run.hpp"

int main(int argc, char** argv) {
    return corvanta::app::main_routine(argc, argv);
}
