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
    MenuBuilder(shell::MenuIds& ids, const bridge::ResourceTable& table, std::string_view app_name)
        : m_ids(ids), m_table(table), m_app_name(app_name) {}

    Result<shell::MenuElement::Ptr> build(const ItemDescription& description);
    Result<std::vector<shell::MenuElement::Ptr>> build_all(const std::vector<ItemDescription>& descriptions);

    // The (item id, channel callback) pairs the built descriptions asked for, in order.
    const std::vector<std::pair<std::string, std::uint32_t>>& handlers() const { return m_handlers; }

  private:
    Result<shell::MenuElement::Ptr> predefined(const PredefinedDescription& description,
                                               const std::optional<std::string>& text);

    shell::MenuIds& m_ids;
    const bridge::ResourceTable& m_table;
    std::string_view m_app_name;
    std::vector<std::pair<std::string, std::uint32_t>> m_handlers;
};

// A native icon by name, or the image the value gives (inline or a handle).
Result<shell::MenuIcon> resolve_icon(const IconDescription& icon, const bridge::ResourceTable& table);

} // namespace corvanta::commands
