#pragma once

namespace corvanta::app {

// Builds the application and runs it; returns only with the process exit status.
int main_routine(int argc, char** argv);

} // namespace corvanta::app
