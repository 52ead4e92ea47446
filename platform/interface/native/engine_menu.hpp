#pragma once
// The engine's own context menu as a web view keeps it: one rule for every backend, which hands it
// the menu's entries in order and removes what it does not keep.

#include <cstddef>
#include <optional>
#include <vector>

#include "native/webview.hpp"

namespace corvanta::native {

// Which entries of the engine's context menu stay, in order (a separator given as none): the items
// the web view keeps, and one separator wherever a run of them ends and another begins. A separator
// left at an edge or beside another goes.
inline std::vector<bool> engine_menu_kept(const std::vector<std::optional<EngineMenuItem>>& entries,
                                          EngineMenuItems kept) {
    constexpr std::size_t none = std::size_t(-1);
    std::vector<bool> keep(entries.size(), false);
    bool item_before = false;
    std::size_t separator = none; // after the last item kept, until an item follows it
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]) {
            if (item_before && separator == none)
                separator = i;
        } else if (kept.keeps(*entries[i])) {
            if (separator != none)
                keep[separator] = true;
            separator = none;
            keep[i] = true;
            item_before = true;
        }
    }
    return keep;
}

} // namespace corvanta::native
