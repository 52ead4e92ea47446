// Where the web process extension lives: found from the executable's own path, so neither the
// environment nor the working directory can point WebKit at other code. An executable inside the
// build tree uses the build tree's copy; any other is an installed one, which reaches the installed
// copy by the path from its bin/ folder to it that the build fixed.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "gtk_backend.hpp"

namespace corvanta::native::gtk {

namespace {

bool inside(const std::filesystem::path& path, const std::filesystem::path& dir) {
    auto [end, _] = std::mismatch(dir.begin(), dir.end(), path.begin(), path.end());
    return end == dir.end();
}

} // namespace

Result<std::string> find_web_extension_dir() {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return Error::platform("cannot locate the program: " + error.message());
    fs::path build_root = CORVANTA_BUILD_ROOT;
    fs::path dir = inside(executable, build_root)
                       ? build_root / CORVANTA_WEB_EXTENSION_SUBDIR
                       : (executable.parent_path() / CORVANTA_WEB_EXTENSION_FROM_BINDIR).lexically_normal();
    if (!fs::is_regular_file(dir / CORVANTA_WEB_EXTENSION_FILE, error))
        return Error::platform("the web process extension " CORVANTA_WEB_EXTENSION_FILE " was not found in " +
                               dir.string());
    return dir.string();
}

} // namespace corvanta::native::gtk
