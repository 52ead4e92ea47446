/*
 * Maps a BaseDirectory to a path, using a macOS or an XDG table according to m_layout. Both tables
 * build on the same helpers for the home, temporary and resource directories, which read the
 * environment and other facts from m_inputs. Inside, a directory that can't be determined is an
 * empty optional that passes through each step; base_directory turns it into an error at the end.
 * A page's relative path is appended last, after rewriting when the base is the resource
 * directory.
 */
#include "commands/path_resolver.hpp"

#include "commands/path_text.hpp"

namespace corvanta::commands {
namespace {

using Optional = std::optional<std::string>;

// A missing base stays missing, so calls can be nested without checking each level.
Optional under(const Optional& base, std::string_view relative) {
    if (!base)
        return std::nullopt;
    return path_text::append(*base, relative);
}

// The root keeps its slash: "/opt/bin/tool" gives "/opt/bin", "/tool" gives "/", and a name
// without a slash gives an empty view.
std::string_view parent_of(std::string_view path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos)
        return {};
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string_view last_name(std::string_view path) {
    auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The components of a page's path made harmless below the resource directory. A NUL ends its
// component the way a C string would, so ".." followed by a NUL still counts as "..".
std::string inside_resources(std::string_view path) {
    // "_root_" and "_up_" are ordinary folder names standing in for a leading slash and for "..",
    // so the result never climbs: "/a/../b" becomes "_root_/a/_up_/b".
    std::string rewritten = path_text::is_absolute(path) ? "_root_" : "";
    while (!path.empty()) {
        auto slash = path.find('/');
        auto name = path.substr(0, slash);
        // Only the current component is cut at the NUL; what follows the next slash is still read.
        name = name.substr(0, name.find('\0'));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Drops the empty names left by leading, doubled or trailing slashes. This must follow the
        // NUL cut, which can itself leave an empty name or ".".
        if (name.empty() || name == ".")
            continue;
        if (!rewritten.empty())
            rewritten += '/';
        rewritten += name == ".." ? std::string_view("_up_") : name;
    }
    return rewritten;
}

} // namespace

Result<std::string> PathResolver::base_directory(BaseDirectory directory) const {
    // Empty either because the layout has no such directory or because something it rests on, such
    // as the home, is unknown; the page sees the same error for both.
    auto found = m_layout == DirectoryLayout::MacOS ? mac_directory(directory) : xdg_directory(directory);
    if (!found)
        return Error::not_found("unknown path");
    return std::move(*found);
}

Result<std::string> PathResolver::resolve_directory(BaseDirectory directory,
                                                    const std::optional<std::string>& path) const {
    auto base = TRY(base_directory(directory));
    if (!path)
        return base;
    if (directory == BaseDirectory::Resource)
        return path_text::append(base, inside_resources(*path));
    return path_text::append(base, *path);
}

// HOME when set, else the user database: the home a shell would start in.
std::optional<std::string> PathResolver::home() const {
    if (auto value = m_inputs.environment("HOME"); value && !value->empty())
        return value;
    // The lookup is optional, so it is tested before being called. An empty answer counts as none,
    // as an empty HOME does.
    if (auto value = m_inputs.user_database_home ? m_inputs.user_database_home() : std::nullopt;
        value && !value->empty())
        return value;
    return std::nullopt;
}

// Always has an answer, so Temp works even when no home is known.
std::string PathResolver::temp_directory() const {
    if (auto value = m_inputs.environment("TMPDIR"); value && !value->empty())
        return *value;
    return "/tmp";
}

// Inside an application bundle (Name.app/Contents/MacOS/name) its Resources folder; an installed
// Linux program (<prefix>/bin/name) has its data in <prefix>/share/<product>; anywhere else, as in
// a build tree, the executable's own folder.
std::optional<std::string> PathResolver::resource_directory() const {
    // The parent steps below need a full path; a relative or unknown executable leaves the
    // resource directory undetermined.
    if (!m_inputs.executable || !path_text::is_absolute(*m_inputs.executable))
        return std::nullopt;
    // Both are views into m_inputs.executable. For "/usr/bin/tool", `folder` is "/usr/bin" and
    // `above` is "/usr", so the Xdg layout yields "/usr/share" plus the product name.
    auto folder = parent_of(*m_inputs.executable);
    auto above = parent_of(folder);
    if (m_layout == DirectoryLayout::MacOS && last_name(folder) == "MacOS" && last_name(above) == "Contents")
        return path_text::append(above, "Resources");
    if (m_layout == DirectoryLayout::Xdg && last_name(folder) == "bin" && !above.empty())
        return path_text::append(path_text::append(above, "share"), m_inputs.product_name);
    return std::string(folder);
}

std::optional<std::string> PathResolver::mac_directory(BaseDirectory directory) const {
    using enum BaseDirectory;
    const auto& id = m_inputs.identifier;
    switch (directory) {
    case Audio:
        return under(home(), "Music");
    case Cache:
        return under(home(), "Library/Caches");
    // Three names share one folder here, and so do their App counterparts below; files written
    // through one are visible through the others.
    case Config:
    case Data:
    case LocalData:
        return under(home(), "Library/Application Support");
    case Document:
        return under(home(), "Documents");
    case Download:
        return under(home(), "Downloads");
    case Picture:
        return under(home(), "Pictures");
    case Public:
        return under(home(), "Public");
    case Video:
        return under(home(), "Movies");
    case Resource:
        return resource_directory();
    case Temp:
        return temp_directory();
    case AppConfig:
    case AppData:
    case AppLocalData:
        return under(under(home(), "Library/Application Support"), id);
    case AppCache:
        return under(under(home(), "Library/Caches"), id);
    case AppLog:
        return under(under(home(), "Library/Logs"), id);
    case Desktop:
        return under(home(), "Desktop");
    case Font:
        return under(home(), "Library/Fonts");
    case Home:
        return home();
    // These have no folder in this layout, so asking for one ends in the "unknown path" error.
    case Executable:
    case Runtime:
    case Template:
        return std::nullopt;
    }
    return std::nullopt;
}

// An empty or relative value is ignored in favour of the folder under home: XDG_CACHE_HOME set to
// "cache" still gives ".cache" there. An absolute value is used as it stands, even when no home is
// known.
std::optional<std::string> PathResolver::xdg_variable(std::string_view variable,
                                                      std::string_view home_relative) const {
    if (auto value = m_inputs.environment(variable); value && path_text::is_absolute(*value))
        return value;
    return under(home(), home_relative);
}

std::optional<std::string> PathResolver::xdg_directory(BaseDirectory directory) const {
    using enum BaseDirectory;
    const auto& id = m_inputs.identifier;
    switch (directory) {
    case Audio:
        return xdg_variable("XDG_MUSIC_DIR", "Music");
    case Cache:
        return xdg_variable("XDG_CACHE_HOME", ".cache");
    case Config:
        return xdg_variable("XDG_CONFIG_HOME", ".config");
    case Data:
    case LocalData:
        return xdg_variable("XDG_DATA_HOME", ".local/share");
    case Document:
        return xdg_variable("XDG_DOCUMENTS_DIR", "Documents");
    case Download:
        return xdg_variable("XDG_DOWNLOAD_DIR", "Downloads");
    case Picture:
        return xdg_variable("XDG_PICTURES_DIR", "Pictures");
    case Public:
        return xdg_variable("XDG_PUBLICSHARE_DIR", "Public");
    case Video:
        return xdg_variable("XDG_VIDEOS_DIR", "Videos");
    case Resource:
        return resource_directory();
    case Temp:
        return temp_directory();
    case AppConfig:
        // Going back through this function lets the user's override apply to the application's
        // folder too: with XDG_CONFIG_HOME at "/cfg" and identifier "app", the result is
        // "/cfg/app".
        return under(xdg_directory(Config), id);
    case AppData:
    case AppLocalData:
        return under(xdg_directory(Data), id);
    case AppCache:
        return under(xdg_directory(Cache), id);
    case AppLog:
        // The identifier comes before "logs", so each application has its own log folder inside
        // its state folder.
        return under(under(xdg_variable("XDG_STATE_HOME", ".local/state"), id), "logs");
    case Desktop:
        return xdg_variable("XDG_DESKTOP_DIR", "Desktop");
    case Executable:
        return under(home(), ".local/bin");
    case Font:
        // Fonts follow XDG_DATA_HOME, since they sit below the data directory.
        return under(xdg_directory(Data), "fonts");
    case Home:
        return home();
    case Runtime:
        // There is no fallback under home: without an absolute value the directory is reported as
        // unknown.
        if (auto value = m_inputs.environment("XDG_RUNTIME_DIR"); value && path_text::is_absolute(*value))
            return value;
        return std::nullopt;
    case Template:
        return xdg_variable("XDG_TEMPLATES_DIR", "Templates");
    }
    return std::nullopt;
}

} // namespace corvanta::commands
