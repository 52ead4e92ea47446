#include "app/run.hpp"

namespace corvanta::app {

int main_routine(int, char**) { return 0; }

} // namespace corvanta::app
