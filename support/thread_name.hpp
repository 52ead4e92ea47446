#pragma once
// Names the calling thread for debuggers and crash reports. Each platform's way is in
// thread_name_<platform>.cpp, the one CMake builds for it.

#include <string>

namespace corvanta {

void name_current_thread(const std::string& name);

} // namespace corvanta
