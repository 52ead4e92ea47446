/*
 * Picks the macOS directory layout for macOS builds of the path resolver.
 */
#include "commands/path_resolver.hpp"

namespace corvanta::commands {

DirectoryLayout platform_directory_layout() {
    return DirectoryLayout::MacOS;
}

} // namespace corvanta::commands
