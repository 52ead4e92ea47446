#pragma once
// Makes menu elements from what a page described: existing elements are taken from the calling
// web view's table (rid and kind must match), descriptions become new elements, submenus
// recursively. New elements are not entered in the table.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/menu_description.hpp"
#include "handles/resource_table.hpp"
#include "menus/menu_element.hpp"

namespace corvanta::commands {

inline constexpr const char* kUnexpectedKind = "unexpected menu item kind";

class MenuBuilder {
  public:
    MenuBuilder(menus::MenuIds& ids, const handles::ResourceTable& table, std::string_view app_name)
        : m_ids(ids), m_table(table), m_app_name(app_name) {}

    Result<menus::MenuElement::Ptr> build(const ItemDescription& description);
    Result<std::vector<menus::MenuElement::Ptr>> build_all(const std::vector<ItemDescription>& descriptions);

    // The (item id, channel callback) pairs the built descriptions asked for, in order.
    const std::vector<std::pair<std::string, std::uint32_t>>& handlers() const { return m_handlers; }

  private:
    Result<menus::MenuElement::Ptr> predefined(const PredefinedDescription& description,
                                               const std::optional<std::string>& text);

    menus::MenuIds& m_ids;
    const handles::ResourceTable& m_table;
    std::string_view m_app_name;
    std::vector<std::pair<std::string, std::uint32_t>> m_handlers;
};

// A native icon by name, or the image the value gives (inline or a handle).
Result<menus::MenuIcon> resolve_icon(const IconDescription& icon, const handles::ResourceTable& table);

} // namespace corvanta::commands
