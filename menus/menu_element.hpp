#pragma once
// The menu model: menus, submenus and items with shared ownership. An element may sit in several
// menus at once and lives as long as anything holds it (a parent, the application, a page's
// handle). Main thread only, like the native menus made from it; ids come from the process-wide
// counter.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "menus/accelerator.hpp"
#include "menus/menu_ids.hpp"
#include "menus/native_icons.hpp"
#include "menus/predefined_item.hpp"
#include "native/image.hpp"
#include "native/units.hpp"

namespace corvanta::menus {

enum class MenuKind { Menu, Submenu, MenuItem, Check, Icon, Predefined };
// The names pages use: "Menu", "Submenu", "MenuItem", "Check", "Icon", "Predefined".
std::string_view menu_kind_name(MenuKind kind);
std::optional<MenuKind> menu_kind_named(std::string_view name);
// A native handle no element or item has had in this run.
native::MenuHandle draw_menu_handle();

// Pixels whose byte count was checked before they reached the model.
using MenuImage = native::RgbaImage;
using MenuIcon = std::variant<MenuImage, NativeIcon>;

// What an About item's panel shows; every field optional.
struct AboutMetadata {
    std::optional<std::string> name, version, short_version;
    std::optional<std::vector<std::string>> authors;
    std::optional<std::string> comments, copyright, license, website, website_label, credits;
    std::optional<MenuImage> icon;
    bool operator==(const AboutMetadata&) const = default;
};

// Given directly to a submenu, or taken from a reserved id when its menu is installed.
enum class SubmenuRole { None, WindowMenu, HelpMenu };
inline constexpr const char* kWindowMenuId = "__nuvet_window_menu__";
inline constexpr const char* kHelpMenuId = "__nuvet_help_menu__";

class MenuElement {
  public:
    using Ptr = std::shared_ptr<MenuElement>;

    // An absent id is drawn from the counter; menus and submenus draw one more for their native
    // menu.
    static Ptr menu(MenuIds& ids, std::optional<std::string> id);
    static Ptr submenu(MenuIds& ids, std::optional<std::string> id, std::string_view text, bool enabled);
    static Ptr item(MenuIds& ids, std::optional<std::string> id, std::string_view text, bool enabled,
                    std::optional<ParsedAccelerator> accelerator);
    static Ptr check(MenuIds& ids, std::optional<std::string> id, std::string_view text, bool enabled,
                     bool checked, std::optional<ParsedAccelerator> accelerator);
    static Ptr icon_item(MenuIds& ids, std::optional<std::string> id, std::string_view text, bool enabled,
                         std::optional<ParsedAccelerator> accelerator, std::optional<MenuIcon> icon);
    // Always an automatic id and always enabled; no text: the kind's own.
    static Ptr predefined(MenuIds& ids, PredefinedKind kind, std::optional<std::string_view> text,
                          std::string_view app_name, std::optional<AboutMetadata> about = std::nullopt);

    ~MenuElement();
    MenuElement(const MenuElement&) = delete;
    MenuElement& operator=(const MenuElement&) = delete;

    MenuKind kind() const { return m_kind; }
    const std::string& id() const { return m_id; }
    // Names the element to the native layer for the whole run, unlike its id, which may repeat.
    native::MenuHandle handle() const { return m_handle; }
    // Sits in at least one menu or submenu, so native items exist for it wherever that is shown.
    bool placed() const { return m_placements > 0; }
    // The number drawn for a menu's or submenu's native menu; 0 for items.
    std::uint64_t native_menu_number() const { return m_native_menu; }

    const std::string& text() const { return m_text; }
    void set_text(std::string_view text); // mnemonics removed
    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled);
    bool checked() const { return m_checked; }
    void set_checked(bool checked) { m_checked = checked; }
    const std::optional<ParsedAccelerator>& accelerator() const { return m_accelerator; }
    void set_accelerator(std::optional<ParsedAccelerator> accelerator) { m_accelerator = accelerator; }
    const std::optional<MenuIcon>& icon() const { return m_icon; }
    void set_icon(std::optional<MenuIcon> icon) { m_icon = std::move(icon); }
    std::optional<PredefinedKind> predefined_kind() const { return m_predefined; }
    const std::optional<AboutMetadata>& about() const { return m_about; }
    SubmenuRole role() const { return m_role; }
    void set_role(SubmenuRole role) { m_role = role; }

    // Menus and submenus only.
    const std::vector<Ptr>& children() const { return m_children; }
    void append(const std::vector<Ptr>& elements);
    void prepend(const std::vector<Ptr>& elements); // they keep their given order
    // The i-th element goes to `position` + i; a position past the end appends.
    void insert(std::size_t position, const std::vector<Ptr>& elements);
    // The children this element would have after insert(position, elements), itself unchanged.
    std::vector<Ptr> children_with(std::size_t position, const std::vector<Ptr>& elements) const;
    // "This menu item is not a child of this `Menu` or `Submenu`" when it is not one.
    Status remove(const MenuElement& child);
    // The removed element, or null when the position is past the end.
    Ptr remove_at(std::size_t position);
    // The first direct child with that id; submenus are not searched.
    Ptr child_with_id(std::string_view id) const;
    bool has_children() const { return m_kind == MenuKind::Menu || m_kind == MenuKind::Submenu; }

  private:
    MenuElement(MenuKind kind, std::string id);
    static std::string id_or_next(MenuIds& ids, std::optional<std::string> id);
    void adopt(const std::vector<Ptr>& elements);

    MenuKind m_kind;
    std::string m_id;
    native::MenuHandle m_handle;
    int m_placements = 0; // how many places in menus hold this element
    std::uint64_t m_native_menu = 0;
    std::string m_text;
    bool m_enabled = true;
    bool m_checked = false;
    std::optional<ParsedAccelerator> m_accelerator;
    std::optional<MenuIcon> m_icon;
    std::optional<PredefinedKind> m_predefined;
    std::optional<AboutMetadata> m_about;
    SubmenuRole m_role = SubmenuRole::None;
    std::vector<Ptr> m_children;
};

// The submenus an application menu hands the platform: the first direct child with each reserved
// id, when it is a submenu. Deeper ones, and other kinds under those ids, are passed over.
struct InstalledRoles {
    MenuElement::Ptr window_menu, help_menu;
};
InstalledRoles roles_of_application_menu(const MenuElement& menu);

} // namespace corvanta::menus
