// Native menus made from the core's menu trees: the menu bar of each window (shown while it is
// key), context menus, and items updated in place. What choosing an item does is menu_actions.mm.

#include "appkit_backend.h"
#include "conversions.h"

#include <cstring>

using namespace corvanta::native;

namespace corvanta::native::macos {

namespace {

// AppKit's named images: NSImageNameAddTemplate is "NSAddTemplate", NSImageNameAdvanced "NSAdvanced".
NSImage* system_image(const std::string& stem) {
    if (stem.empty())
        return nil;
    NSImage* image = [NSImage imageNamed:to_ns("NS" + stem + "Template")];
    return image ? image : [NSImage imageNamed:to_ns("NS" + stem)];
}

// A picture stands 18 points high in a menu, its width following its proportions.
NSImage* item_image(const MenuItemState& state) {
    NSImage* image = to_ns_image(state.icon);
    if (!image)
        return system_image(state.native_icon);
    NSSize pixels = [image size];
    [image setSize:NSMakeSize(pixels.width * 18 / pixels.height, 18)];
    return image;
}

// A role's item without a key of the core's keeps the one AppKit gave it.
void apply_state(NSMenuItem* item, MenuRole role, const MenuItemState& state) {
    [item setTitle:to_ns(state.text)];
    [[item submenu] setTitle:to_ns(state.text)];
    [item setEnabled:state.enabled];
    [item setState:state.checked.value_or(false) ? NSControlStateValueOn : NSControlStateValueOff];
    if (state.accelerator) {
        [item setKeyEquivalent:key_equivalent(*state.accelerator)];
        [item setKeyEquivalentModifierMask:key_equivalent_modifiers(*state.accelerator)];
    } else if (role == MenuRole::None) {
        [item setKeyEquivalent:@""];
    }
    [item setImage:item_image(state)];
}

MenuItemState state_of(const MenuElement& e) {
    return {e.text, e.enabled, e.checked, e.accelerator, e.icon, e.native_icon};
}

} // namespace

NSMenuItem* AppKitBackend::build_item(const MenuElement& element, BuiltMenu& built) {
    if (element.role == MenuRole::Separator)
        return (NSMenuItem*)[NSMenuItem separatorItem];
    NSMenuItem* item = [[NSMenuItem alloc] initWithTitle:to_ns(element.text)
                                                  action:nullptr
                                           keyEquivalent:@""];
    [item setRepresentedObject:[NSNumber numberWithUnsignedLongLong:element.handle]];
    remember_item(element);
    built.items[element.handle] = item;
    // AppKit hears of the special submenus when this tree becomes the menu bar shown.
    if (element.submenu) {
        NSMenu* submenu = build_menu(element, built);
        [item setSubmenu:submenu];
        if (element.submenu_role == SubmenuRole::Windows && !built.windows)
            built.windows = submenu;
        else if (element.submenu_role == SubmenuRole::Help && !built.help)
            built.help = submenu;
    } else if (element.role == MenuRole::Services) {
        NSMenu* services = [[NSMenu alloc] initWithTitle:to_ns(element.text)];
        [item setSubmenu:services];
        if (!built.services)
            built.services = services;
    } else if (element.role == MenuRole::Quit) {
        [item setTarget:m_menu_target];
        [item setAction:@selector(quit:)];
    } else if (element.role == MenuRole::About) {
        [item setTarget:m_menu_target];
        [item setAction:@selector(showAbout:)];
    } else if (SEL action = role_action(element.role)) {
        [item setAction:action]; // no target: the key window's responder chain
    } else {
        [item setTarget:m_menu_target];
        [item setAction:@selector(activate:)];
    }
    apply_state(item, element.role, state_of(element));
    return item;
}

NSMenu* AppKitBackend::build_menu(const MenuElement& element, BuiltMenu& built) {
    NSMenu* menu = [[NSMenu alloc] initWithTitle:to_ns(element.text)];
    // The core says which items are enabled; AppKit must not second-guess it.
    [menu setAutoenablesItems:NO];
    for (const MenuElement& child : element.children)
        [menu addItem:build_item(child, built)];
    return menu;
}

void AppKitBackend::remember_item(const MenuElement& element) {
    ItemRecord& item = m_items[element.handle];
    item.role = element.role;
    item.about = element.about;
}

void AppKitBackend::set_menu_bar(WindowId window, const std::optional<MenuElement>& menu) {
    WindowRecord* record = window_by_id(window);
    if (!record)
        return;
    if (!menu) {
        record->menu_bar = nullptr;
        m_bars.erase(window);
    } else {
        BuiltMenu& built = m_bars[window];
        built = BuiltMenu{};
        record->menu_bar = build_menu(*menu, built);
    }
    forget_unshown_items();
    if ([record->window isKeyWindow] || ![NSApp mainMenu])
        window_became_key(*record);
}

// A Mac has one menu bar: it shows the key window's menus, and AppKit's Window, Help and Services
// menus are that bar's own, not another window's copy of them.
void AppKitBackend::window_became_key(WindowRecord& record) {
    auto bar = m_bars.find(record.id);
    const BuiltMenu* built = record.menu_bar && bar != m_bars.end() ? &bar->second : nullptr;
    [NSApp setMainMenu:built ? record.menu_bar : [NSMenu new]];
    [NSApp setWindowsMenu:built ? built->windows : nil];
    [NSApp setHelpMenu:built ? built->help : nil];
    [NSApp setServicesMenu:built ? built->services : nil];
}

// An item's record lives while a window's menu bar or an open context menu holds the item.
void AppKitBackend::forget_unshown_items() {
    auto shown = [this](MenuHandle handle) {
        for (const auto& [window, bar] : m_bars)
            if (bar.items.contains(handle))
                return true;
        for (const BuiltMenu& popup : m_popups)
            if (popup.items.contains(handle))
                return true;
        return false;
    };
    std::erase_if(m_items, [&](const auto& entry) { return !shown(entry.first); });
}

void AppKitBackend::update_menu_item(MenuHandle handle, const MenuItemState& state) {
    auto record = m_items.find(handle);
    if (record == m_items.end())
        return; // shown nowhere
    auto apply = [&](const BuiltMenu& built) {
        if (auto item = built.items.find(handle); item != built.items.end())
            apply_state(item->second, record->second.role, state);
    };
    for (const auto& [window, bar] : m_bars)
        apply(bar);
    for (const BuiltMenu& popup : m_popups)
        apply(popup);
}

void AppKitBackend::popup_menu(WindowId window, const MenuElement& menu, std::optional<LogicalPoint> at) {
    WindowRecord* record = window_by_id(window);
    if (!record)
        return;
    auto open = m_popups.emplace(m_popups.end());
    NSMenu* popup = build_menu(menu, *open);
    NSView* content = [record->window contentView];
    NSPoint location;
    if (at) // from the content area's top-left corner
        location = NSMakePoint(at->x, [content isFlipped] ? at->y : [content bounds].size.height - at->y);
    else
        location = [content convertPoint:[record->window mouseLocationOutsideOfEventStream] fromView:nil];
    // Tracks the menu until it closes. The chosen item's action may still be on its way: its record
    // goes on the next turn of the loop.
    [popup popUpMenuPositioningItem:nil atLocation:location inView:content];
    schedule(std::chrono::milliseconds(0), [this, open] {
        m_popups.erase(open);
        forget_unshown_items();
    });
}

} // namespace corvanta::native::macos
