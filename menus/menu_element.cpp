/*
 * Implements the menu model: factories build elements of each kind, and the list operations place
 * them in parents, which share ownership of them. Each place in a child list counts once in the
 * child's m_placements, so code that adds or takes out a child must change that counter together
 * with m_children. Handles come from a process-wide counter here, ids and native menu numbers from
 * the caller's MenuIds.
 */
#include "menus/menu_element.hpp"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "menus/menu_text.hpp"

namespace corvanta::menus {
namespace {

// Indexed by MenuKind's value, so the order must follow the enum's, and a new kind needs its name
// at the same position.
constexpr std::string_view kind_names[] = {"Menu", "Submenu", "MenuItem", "Check", "Icon", "Predefined"};

std::atomic<native::MenuHandle> last_handle{0};

} // namespace

// fetch_add returns the value before the addition, so the first handle is 1, not 0. Relaxed order
// is enough because only the number's uniqueness matters, not the order of other memory accesses.
native::MenuHandle draw_menu_handle() {
    return last_handle.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::string_view menu_kind_name(MenuKind kind) {
    return kind_names[std::size_t(kind)];
}

// The match is exact and case-sensitive: "Check" gives MenuKind::Check, "check" nothing.
std::optional<MenuKind> menu_kind_named(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kind_names); ++i)
        if (kind_names[i] == name)
            return MenuKind(i);
    return std::nullopt;
}

MenuElement::MenuElement(MenuKind kind, std::string id)
    : m_kind(kind), m_id(std::move(id)), m_handle(draw_menu_handle()) {}

// A chain of submenus may be as deep as a page made it: each level is let go here, in a loop,
// rather than by the next destructor down.
MenuElement::~MenuElement() {
    std::vector<Ptr> released = std::move(m_children);
    while (!released.empty()) {
        Ptr child = std::move(released.back());
        released.pop_back();
        // Lowered before the ownership test, since the place in this parent is gone even when
        // something else keeps the child alive. A child listed twice here is passed over the first
        // time and taken apart the second, when `child` is its last owner.
        --child->m_placements;
        if (child.use_count() > 1)
            continue; // held elsewhere: it keeps its children
        std::move(child->m_children.begin(), child->m_children.end(), std::back_inserter(released));
        // Moving left null pointers behind. The child's own destructor runs when `child` goes out
        // of scope and would dereference them if they were still listed.
        child->m_children.clear();
    }
}

// Counts one placement per entry, so an element listed twice gains 2. Entries must not be null.
void MenuElement::adopt(const std::vector<Ptr>& elements) {
    for (const Ptr& element : elements)
        ++element->m_placements;
}

// Only an absent id is replaced; an empty string is kept as given.
std::string MenuElement::id_or_next(MenuIds& ids, std::optional<std::string> id) {
    return id ? std::move(*id) : ids.next();
}

MenuElement::Ptr MenuElement::menu(MenuIds& ids, std::optional<std::string> id) {
    Ptr element(new MenuElement(MenuKind::Menu, id_or_next(ids, std::move(id))));
    // Drawn after the id: on a fresh counter, a menu without a given id gets id "1" and native
    // menu number 2.
    element->m_native_menu = ids.draw();
    return element;
}

MenuElement::Ptr MenuElement::submenu(MenuIds& ids, std::optional<std::string> id, std::string_view text,
                                      bool enabled) {
    Ptr element(new MenuElement(MenuKind::Submenu, id_or_next(ids, std::move(id))));
    element->m_native_menu = ids.draw();
    element->m_text = strip_mnemonics(text);
    element->m_enabled = enabled;
    return element;
}

MenuElement::Ptr MenuElement::item(MenuIds& ids, std::optional<std::string> id, std::string_view text,
                                   bool enabled, std::optional<ParsedAccelerator> accelerator) {
    Ptr element(new MenuElement(MenuKind::MenuItem, id_or_next(ids, std::move(id))));
    element->m_text = strip_mnemonics(text);
    element->m_enabled = enabled;
    element->m_accelerator = accelerator;
    return element;
}

MenuElement::Ptr MenuElement::check(MenuIds& ids, std::optional<std::string> id, std::string_view text,
                                    bool enabled, bool checked,
                                    std::optional<ParsedAccelerator> accelerator) {
    Ptr element = item(ids, std::move(id), text, enabled, accelerator);
    // item() has already handled the id, text and accelerator; only the kind and the check state
    // differ.
    element->m_kind = MenuKind::Check;
    element->m_checked = checked;
    return element;
}

MenuElement::Ptr MenuElement::icon_item(MenuIds& ids, std::optional<std::string> id, std::string_view text,
                                        bool enabled, std::optional<ParsedAccelerator> accelerator,
                                        std::optional<MenuIcon> icon) {
    Ptr element = item(ids, std::move(id), text, enabled, accelerator);
    element->m_kind = MenuKind::Icon;
    element->m_icon = std::move(icon);
    return element;
}

MenuElement::Ptr MenuElement::predefined(MenuIds& ids, PredefinedKind kind,
                                         std::optional<std::string_view> text, std::string_view app_name,
                                         std::optional<AboutMetadata> about) {
    Ptr element(new MenuElement(MenuKind::Predefined, ids.next()));
    element->m_predefined = kind;
    // Only a caller's text is stripped; the kind's own is stored as predefined_text returns it.
    element->m_text = text ? strip_mnemonics(*text) : predefined_text(kind, app_name);
    element->m_accelerator = predefined_accelerator(kind);
    // Metadata passed for another kind is dropped.
    if (kind == PredefinedKind::About)
        element->m_about = std::move(about);
    return element;
}

void MenuElement::set_text(std::string_view text) {
    m_text = strip_mnemonics(text);
}

// Predefined items stay enabled whatever they are told.
void MenuElement::set_enabled(bool enabled) {
    if (m_kind != MenuKind::Predefined)
        m_enabled = enabled;
}

void MenuElement::append(const std::vector<Ptr>& elements) {
    adopt(elements);
    m_children.insert(m_children.end(), elements.begin(), elements.end());
}

void MenuElement::prepend(const std::vector<Ptr>& elements) {
    adopt(elements);
    m_children.insert(m_children.begin(), elements.begin(), elements.end());
}

void MenuElement::insert(std::size_t position, const std::vector<Ptr>& elements) {
    adopt(elements);
    // Clamped because an iterator past end() is undefined: with 3 children, position 9 becomes 3.
    position = std::min(position, m_children.size());
    m_children.insert(m_children.begin() + std::ptrdiff_t(position), elements.begin(), elements.end());
}

// Works on a copy of the list and leaves the placement counts alone. The clamping must stay the
// same as in insert(), or the preview would differ from the result.
std::vector<MenuElement::Ptr> MenuElement::children_with(std::size_t position,
                                                         const std::vector<Ptr>& elements) const {
    std::vector<Ptr> children = m_children;
    position = std::min(position, children.size());
    children.insert(children.begin() + std::ptrdiff_t(position), elements.begin(), elements.end());
    return children;
}

// Looks for the element itself, not its id, and takes out only its first place; an element listed
// twice keeps the other.
Status MenuElement::remove(const MenuElement& child) {
    auto it =
        std::find_if(m_children.begin(), m_children.end(), [&](const Ptr& c) { return c.get() == &child; });
    if (it == m_children.end())
        return Error::invalid("This menu item is not a child of this `Menu` or `Submenu`");
    // Must come before the erase, which may destroy the element.
    --(*it)->m_placements;
    m_children.erase(it);
    return {};
}

MenuElement::Ptr MenuElement::remove_at(std::size_t position) {
    if (position >= m_children.size())
        return nullptr;
    // This extra reference keeps the element alive through the erase.
    Ptr removed = m_children[position];
    --removed->m_placements;
    m_children.erase(m_children.begin() + std::ptrdiff_t(position));
    return removed;
}

MenuElement::Ptr MenuElement::child_with_id(std::string_view id) const {
    for (const Ptr& child : m_children)
        if (child->m_id == id)
            return child;
    return nullptr;
}

InstalledRoles roles_of_application_menu(const MenuElement& menu) {
    // Null when the first child with the id is not a submenu, even if a later child with the same
    // id is one.
    auto submenu_with = [&](std::string_view id) -> MenuElement::Ptr {
        MenuElement::Ptr child = menu.child_with_id(id);
        return child && child->kind() == MenuKind::Submenu ? child : nullptr;
    };
    return {submenu_with(kWindowMenuId), submenu_with(kHelpMenuId)};
}

} // namespace corvanta::menus
