#pragma once
// A Windows submenu lists the open windows below its own items, on platforms whose menus do not
// do it themselves: a separator, then one item per window in the order they opened, named by its
// title; choosing one brings that window forward. Each window keeps one item handle for the run,
// so a new title changes the item in place wherever it is shown.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "native/menu.hpp"
#include "native/units.hpp"

namespace corvanta::menus {

struct ListedWindow {
    native::WindowId id = 0;
    std::string title;
};

class WindowList {
  public:
    // Adds the list to every Windows submenu in `tree`.
    void add_to(native::MenuElement& tree, const std::vector<ListedWindow>& windows);
    // The window an item of the list brings forward.
    std::optional<native::WindowId> window_of(native::MenuHandle item) const;
    // The window's item, once a list has shown it.
    std::optional<native::MenuHandle> item_of(native::WindowId window) const;
    void forget(native::WindowId window) { m_items.erase(window); }

    // Whether `tree` has a Windows submenu to fill.
    static bool has_list(const native::MenuElement& tree);

  private:
    native::MenuHandle item_for(native::WindowId window);

    std::map<native::WindowId, native::MenuHandle> m_items;
    native::MenuHandle m_separator = 0;
};

} // namespace corvanta::menus
