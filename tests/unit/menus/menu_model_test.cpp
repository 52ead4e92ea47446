// The menu model: stored texts, automatic ids, children, the roles an application menu hands the
// platform, and the default menu bar.
#include <gtest/gtest.h>

#include "menus/default_menu.hpp"
#include "menus/menu_element.hpp"
#include "menus/menu_text.hpp"

namespace {

using namespace corvanta::menus;
using corvanta::native::key_for_character;

// A doubled marker becomes one literal "&" and a single one is dropped, reading from the left. In
// "&&&" the first two give "&" and the third, with nothing after it, vanishes; "&&&&" is two pairs
// and gives "&&".
TEST(MenuText, MnemonicMarkersAreRemoved) {
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {{"Save && Exit", "Save & Exit"},
                 {"&Open", "Open"},
                 {"C&lose Window", "Close Window"},
                 {"&&&", "&"},
                 {"a&", "a"},
                 {"", ""},
                 {"&&&&", "&&"}};
    for (const auto& c : cases)
        EXPECT_EQ(strip_mnemonics(c.given), c.stored) << c.given;
    MenuIds ids;
    // Creating an item already strips the markers, so text() returns the stored form and never the
    // text as given.
    EXPECT_EQ(MenuElement::item(ids, std::nullopt, "Save && E&xit", true, std::nullopt)->text(),
              "Save & Exit");
}

// All elements draw from the one counter in MenuIds. A takes 1, the submenu takes 2 for its id and
// 3 for its native menu number, so B gets 4.
TEST(MenuIds, AutomaticIdsAreUniqueAndMenusDrawTwice) {
    MenuIds ids;
    auto a = MenuElement::item(ids, std::nullopt, "A", true, std::nullopt);
    auto sub = MenuElement::submenu(ids, std::nullopt, "S", true);
    auto b = MenuElement::item(ids, std::nullopt, "B", true, std::nullopt);
    EXPECT_EQ(a->id(), "1");
    EXPECT_EQ(sub->id(), "2");
    EXPECT_EQ(sub->native_menu_number(), 3u);
    EXPECT_EQ(b->id(), "4");
    auto same1 = MenuElement::item(ids, std::string("x"), "A", true, std::nullopt);
    auto same2 = MenuElement::check(ids, std::string("x"), "B", true, false, std::nullopt);
    EXPECT_EQ(same1->id(), same2->id()) << "a supplied id is used as given, even twice";
    // The automatic id is "5", the number right after B's, which shows that the two items with a
    // supplied id took nothing from the counter.
    EXPECT_EQ(MenuElement::predefined(ids, PredefinedKind::Copy, std::nullopt, "app")->id(), "5");
}

// Follows one list through every edit. Append gives ab and prepend gives cdab; inserting e and a
// at 1 gives ceadab. The element a is then in the menu twice, which is allowed.
TEST(MenuElementChildren, InsertPrependRemove) {
    MenuIds ids;
    auto menu = MenuElement::menu(ids, std::nullopt);
    // The id is supplied and doubles as the text, so the order of the children can be read as a
    // string of letters.
    auto make = [&](const char* id) {
        return MenuElement::item(ids, std::string(id), id, true, std::nullopt);
    };
    auto a = make("a"), b = make("b"), c = make("c"), d = make("d"), e = make("e");
    menu->append({a, b});
    menu->prepend({c, d});
    menu->insert(1, {e, a});
    auto ids_of = [&] {
        std::string out;
        for (const auto& child : menu->children())
            out += child->id();
        return out;
    };
    EXPECT_EQ(ids_of(), "ceadab") << "prepended keep their order; the i-th inserted goes to position + i";
    EXPECT_EQ(menu->child_with_id("a"), a) << "the first match";
    // The six children have positions 0 to 5, so 6 is the first one past the end. It returns null
    // and leaves the list alone.
    EXPECT_EQ(menu->remove_at(6), nullptr) << "past the end";
    EXPECT_EQ(ids_of(), "ceadab");
    // The element taken out is returned, here the first one, and the list becomes eadab.
    EXPECT_EQ(menu->remove_at(0), c);
    // Removing by element takes out only its first occurrence: eadab becomes edab, and the second
    // a stays.
    EXPECT_TRUE(menu->remove(*a).ok());
    EXPECT_EQ(ids_of(), "edab");
    auto stranger = make("z");
    // Removing an element that was never added is reported as an error and must leave the children
    // unchanged.
    auto refused = menu->remove(*stranger);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "This menu item is not a child of this `Menu` or `Submenu`");
    EXPECT_EQ(ids_of(), "edab");
}

// Only direct children lend their role, and only submenus.
TEST(ApplicationMenuRoles, ComeFromDirectSubmenuChildrenOnly) {
    MenuIds ids;
    auto menu = MenuElement::menu(ids, std::nullopt);
    auto outer = MenuElement::submenu(ids, std::nullopt, "Outer", true);
    // It has the right id and is a submenu, but sits one level too deep to be given the role.
    auto nested_window = MenuElement::submenu(ids, std::string(kWindowMenuId), "Window", true);
    outer->append({nested_window});
    // An item with the help id is placed before the submenu with the same id. The search stops at
    // the first child with the id, so the item hides the submenu behind it.
    auto help_item = MenuElement::item(ids, std::string(kHelpMenuId), "Help", true, std::nullopt);
    auto help_first = MenuElement::submenu(ids, std::string(kHelpMenuId), "Help", true);
    menu->append({outer, help_item, help_first});
    auto roles = roles_of_application_menu(*menu);
    EXPECT_EQ(roles.window_menu, nullptr) << "too deep";
    EXPECT_EQ(roles.help_menu, nullptr) << "the first child with the id is an item";
    // Once the item is gone, the submenu is the first match. The roles are worked out again,
    // because the earlier result describes the menu as it was.
    ASSERT_TRUE(menu->remove(*help_item).ok());
    EXPECT_EQ(roles_of_application_menu(*menu).help_menu, help_first);
}

TEST(PredefinedItems, TextsAcceleratorsAndAlwaysEnabled) {
    MenuIds ids;
    auto quit = MenuElement::predefined(ids, PredefinedKind::Quit, std::nullopt, "  corvanta-studio ");
    // The name goes into the text with its leading spaces, which is why three spaces follow Quit,
    // while the trailing space is dropped.
    EXPECT_EQ(quit->text(), "Quit   corvanta-studio");
    EXPECT_EQ(quit->accelerator(), (ParsedAccelerator{kAccelCommand, key_for_character('Q')}));
    // Predefined items ignore this call and stay enabled.
    quit->set_enabled(false);
    EXPECT_TRUE(quit->enabled());
    auto close = MenuElement::predefined(ids, PredefinedKind::CloseWindow, std::nullopt, "x");
    EXPECT_EQ(close->text(), "Close Window");
    // A text given by the caller replaces the standard one and loses its mnemonic markers like
    // that of any other item.
    auto named = MenuElement::predefined(ids, PredefinedKind::Copy, std::string_view("Co&py it"), "x");
    EXPECT_EQ(named->text(), "Copy it");
    EXPECT_EQ(MenuElement::predefined(ids, PredefinedKind::Separator, std::nullopt, "x")->text(), "");
    EXPECT_EQ(predefined_accelerator(PredefinedKind::Redo),
              (ParsedAccelerator{kAccelShift | kAccelCommand, key_for_character('Z')}));
    EXPECT_EQ(predefined_accelerator(PredefinedKind::Fullscreen),
              (ParsedAccelerator{kAccelControl | kAccelCommand, key_for_character('F')}));
    EXPECT_FALSE(predefined_accelerator(PredefinedKind::Maximize));
    // Each name must lead to a kind that gives the same name back, so the two lookups cannot drift
    // apart.
    for (const char* name : {"Separator", "Copy", "Cut", "Paste", "SelectAll", "Undo", "Redo", "Minimize",
                             "Maximize", "Fullscreen", "Hide", "HideOthers", "ShowAll", "CloseWindow", "Quit",
                             "About", "Services", "BringAllToFront"})
        EXPECT_EQ(predefined_name(*predefined_named(name)), name);
    // Unlike key names, these names are matched with their case: "copy" is refused although "Copy"
    // is known. The icon names below follow the same rule.
    EXPECT_FALSE(predefined_named("copy"));
    EXPECT_EQ(native_icon_name(*native_icon_named("UserGuest")), "UserGuest");
    EXPECT_FALSE(native_icon_named("add"));
}

// The default menu bar, item by item: "text [accelerator]" with "-" for separators. The running
// application's name titles the application menu and its items; the About panel names the package.
TEST(DefaultMenu, HasTheSixMenusOfADesktopApplication) {
    MenuIds ids;
    auto menu = build_default_menu(ids, {"corvanta-studio", "1.0.7", "Corvanta", std::nullopt, std::nullopt});
    auto describe = [](const MenuElement& e) {
        // Separators are recognised by their kind, since their text is empty and would give
        // nothing to read.
        if (e.predefined_kind() == PredefinedKind::Separator)
            return std::string("-");
        std::string out = e.text();
        if (auto a = e.accelerator()) {
            out += " [";
            if (a->modifiers & kAccelShift)
                out += "Shift+";
            if (a->modifiers & kAccelControl)
                out += "Ctrl+";
            if (a->modifiers & kAccelOption)
                out += "Alt+";
            if (a->modifiers & kAccelCommand)
                out += "Cmd+";
            // The cast prints the key correctly because the default menu's accelerators all use
            // letters, whose codes are their characters.
            out += char(a->key);
            out += "]";
        }
        return out;
    };
    std::vector<std::string> bar;
    for (const auto& top : menu->children()) {
        // The title ends in a colon and each item adds a space, its description and a semicolon. A
        // menu without items is therefore just its title, as in "Help:".
        std::string line = top->text() + ":";
        for (const auto& item : top->children())
            line += " " + describe(*item) + ";";
        bar.push_back(line);
    }
    EXPECT_EQ(bar, (std::vector<std::string>{
                       "Corvanta: About Corvanta; -; Services; -; Hide Corvanta [Cmd+H]; "
                       "Hide Others [Alt+Cmd+H]; -; Quit Corvanta [Cmd+Q];",
                       "File: Close Window [Cmd+W];",
                       "Edit: Undo [Cmd+Z]; Redo [Shift+Cmd+Z]; -; Cut [Cmd+X]; Copy [Cmd+C]; Paste [Cmd+V]; "
                       "Select All [Cmd+A];",
                       "View: Toggle Full Screen [Ctrl+Cmd+F];",
                       "Window: Minimize [Cmd+M]; Zoom; -; Close Window [Cmd+W];",
                       "Help:",
                   }));
    auto roles = roles_of_application_menu(*menu);
    // Position 4 is Window and position 5 is Help. Both are direct submenus of the bar, so they
    // qualify for the roles, and Help does so even though it is empty.
    EXPECT_EQ(roles.window_menu, menu->children()[4]);
    EXPECT_EQ(roles.help_menu, menu->children()[5]);
    const auto& about = menu->children()[0]->children()[0]->about();
    // The panel is optional, so it is asserted before its fields are read.
    ASSERT_TRUE(about);
    EXPECT_EQ(about->name, "corvanta-studio");
    EXPECT_EQ(about->version, "1.0.7");
    EXPECT_FALSE(about->copyright);
    EXPECT_FALSE(about->authors);
}

} // namespace
