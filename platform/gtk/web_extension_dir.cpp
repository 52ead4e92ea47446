// Where the web process extension lives: found from the executable's own path, so neither the
// environment nor the working directory can point WebKit at other code. An executable inside the
// build tree uses the build tree's copy; any other is an installed one, with lib/ beside its bin/.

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
    fs::path base = inside(executable, build_root) ? build_root : executable.parent_path().parent_path();
    fs::path dir = base / CORVANTA_WEB_EXTENSION_SUBDIR;
    if (!fs::is_regular_file(dir / CORVANTA_WEB_EXTENSION_FILE, error))
        return Error::platform("the web process extension " CORVANTA_WEB_EXTENSION_FILE " was not found in " +
                               dir.string());
    return dir.string();
}

} // namespace corvanta::native::gtk
