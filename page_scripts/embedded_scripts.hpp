#pragma once
// The page scripts as built into the program: one entry per file of page_scripts/js, generated at build
// time (cmake/embed_scripts.cmake).

#include <span>
#include <string_view>

namespace corvanta::page_scripts {

struct EmbeddedScript {
    std::string_view file_name;
    std::string_view source;
};

std::span<const EmbeddedScript> embedded_scripts();

} // namespace corvanta::page_scripts
