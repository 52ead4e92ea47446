// Where the web process extension lives: found from the executable's own path, so neither the
// environment nor the working directory can point WebKit at other code.

#include <filesystem>
#include <system_error>

#include "platform/gtk/gtk_backend.hpp"

namespace corvanta::native::gtk {

namespace {

// The build root holds every test and tool executable at most this deep; an installed program
// sits one level down, in bin/.
constexpr int k_levels_up = 3;

} // namespace

Result<std::string> find_web_extension_dir() {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return Error::platform("cannot locate the program: " + error.message());
    fs::path dir = executable.parent_path();
    for (int level = 0; level <= k_levels_up && !dir.empty(); ++level, dir = dir.parent_path()) {
        fs::path candidate = dir / CORVANTA_WEB_EXTENSION_SUBDIR;
        if (fs::is_regular_file(candidate / CORVANTA_WEB_EXTENSION_FILE, error))
            return candidate.string();
        if (dir == dir.root_path())
            break;
    }
    return Error::platform("the web process extension " CORVANTA_WEB_EXTENSION_FILE " was not found beside " +
                           executable.string());
}

} // namespace corvanta::native::gtk
