#pragma once

namespace corvanta::app {

// Builds the application and runs it; returns only with the process exit status. Test builds keep
// the platform libraries' warnings.
int main_routine(int argc, char** argv, bool keep_platform_diagnostics);

} // namespace corvanta::app
