/*
 * Picks the XDG directory layout for Linux builds of the path resolver.
 */
#include "commands/path_resolver.hpp"

namespace corvanta::commands {

DirectoryLayout platform_directory_layout() {
    return DirectoryLayout::Xdg;
}

} // namespace corvanta::commands
