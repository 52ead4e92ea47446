// What the platform shows of a menu tree: Linux leaves out macOS's application duties, the
// separators that leaves stranded and the submenus it empties, and gives some standard items
// keys of its own; macOS shows the tree as it is. A page's own items are never touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/fake_backend.hpp"
#include "menus/default_menu.hpp"
#include "menus/installed_menus.hpp"
#include "menus/menu_conventions.hpp"
#include "menus/native_menu.hpp"

namespace {

using namespace corvanta;
using native::Accelerator;
using native::KeyCode;
using native::MenuElement;
using native::MenuRole;
using native::SubmenuRole;

// Builds a native element directly, without the menu model. With the default role None it stands
// for a page's own item, which the conventions must leave alone.
MenuElement item(const std::string& text, MenuRole role = MenuRole::None,
                 std::optional<Accelerator> accelerator = std::nullopt) {
    MenuElement e;
    e.text = text;
    e.role = role;
    e.accelerator = accelerator;
    return e;
}
// A separator is an ordinary element told apart by its role; its empty text plays no part in how
// render recognises it.
MenuElement sep() {
    return item("", MenuRole::Separator);
}
// The submenu flag is set explicitly, because an empty list of children must still count as a
// submenu. Several cases depend on that, and the root of each tree is built this way too, with an
// empty text.
MenuElement sub(const std::string& text, std::vector<MenuElement> children,
                SubmenuRole role = SubmenuRole::None) {
    MenuElement e;
    e.text = text;
    e.submenu = true;
    e.submenu_role = role;
    e.children = std::move(children);
    return e;
}
Accelerator ctrl(char key) {
    return {native::key_for_character(key), native::kModControl};
}

// Writes the modifiers in a fixed order, Ctrl, Super, Alt, Shift, whatever order they were
// combined in, so that the expected strings have just one form.
std::string key_text(const Accelerator& a) {
    std::string out;
    if (a.modifiers & native::kModControl)
        out += "Ctrl+";
    if (a.modifiers & native::kModSuper)
        out += "Super+";
    if (a.modifiers & native::kModAlt)
        out += "Alt+";
    if (a.modifiers & native::kModShift)
        out += "Shift+";
    // F11 is not a character key, so it needs its own text. Other keys fall through to the cast
    // below, which is readable only for keys whose code equals their character. A case with
    // another named key needs a branch here.
    if (a.key == KeyCode::F11)
        return out + "F11";
    return out + char(std::uint32_t(a.key));
}

// "-" for a separator, "Text(key)" for an item, "Text{...}" for a submenu.
std::string render(const MenuElement& e) {
    // The submenu flag is tested first, so only a leaf can be drawn as "-".
    if (!e.submenu && e.role == MenuRole::Separator)
        return "-";
    std::string out = e.text;
    if (e.accelerator)
        out += "(" + key_text(*e.accelerator) + ")";
    // A leaf ends here, while a submenu without children goes on to give "Text{}". That keeps an
    // empty submenu visible in the expected strings and distinct from an item.
    if (!e.submenu)
        return out;
    out += "{";
    // The space goes before each child but the first, so there is none at the edges. A root with
    // an empty text and a submenu M holding A renders as "{M{A}}".
    for (std::size_t i = 0; i < e.children.size(); ++i)
        out += (i ? " " : "") + render(e.children[i]);
    return out + "}";
}

// Emptiness has to work upwards from the innermost submenu. In the nested case Services is hidden,
// which leaves Low with a lone separator; Low goes, then Mid, then Top, and only Other remains.
// The root is the one exception and stays even when empty.
TEST(MenuConventions, LinuxShowsTreesAsItsUsersExpect) {
    const Accelerator cmd_m = ctrl('M');
    // Full screen starts with Ctrl+Super+F so that the change to F11 shows, and the same key on a
    // page's own item shows that only the role triggers it.
    const Accelerator ctrl_cmd_f{native::key_for_character('F'), native::kModControl | native::kModSuper};
    struct Case {
        const char* name;
        MenuElement tree;
        const char* shown;
    } cases[] = {
        {"separators at the edges and in runs",
         sub("", {sub("M", {sep(), item("A"), sep(), sep(), sep(), item("B"), sep()})}), "{M{A - B}}"},
        {"the application menu's macOS duties and the separators they leave",
         sub("", {sub("App", {item("About", MenuRole::About), sep(), item("Services", MenuRole::Services),
                              sep(), item("Hide", MenuRole::Hide, ctrl('H')),
                              item("Hide Others", MenuRole::HideOthers), item("Show All", MenuRole::ShowAll),
                              sep(), item("Quit", MenuRole::Quit, ctrl('Q'))})}),
         "{App{About - Quit(Ctrl+Q)}}"},
        {"a submenu of separators only goes, and so does its leading separator",
         sub("", {sub("M", {item("A"), sep(), sub("S", {sep(), sep()})})}), "{M{A}}"},
        {"a nested submenu emptied by hidden items goes, then its emptied parent",
         sub("", {sub("Top", {sub("Mid", {sub("Low", {item("Services", MenuRole::Services), sep()})})}),
                  sub("Other", {item("X")})}),
         "{Other{X}}"},
        {"empty submenus go whatever their role: the open windows are listed before",
         sub("",
             {sub("Help", {}, SubmenuRole::Help), sub("Window", {}, SubmenuRole::Windows), sub("Page", {})}),
         "{}"},
        {"standard keys: Minimize none, full screen F11",
         sub("",
             {sub("Window", {item("Minimize", MenuRole::Minimize, cmd_m), item("Zoom", MenuRole::Maximize),
                             item("Full", MenuRole::Fullscreen, ctrl_cmd_f)})}),
         "{Window{Minimize Zoom Full(F11)}}"},
        {"a page's own items keep their texts and keys, whatever they are called",
         sub("",
             {sub("Page", {item("Hide", MenuRole::None, ctrl('H')), item("Minimize", MenuRole::None, cmd_m),
                           item("Full", MenuRole::None, ctrl_cmd_f), sub("Services", {item("S")})})}),
         "{Page{Hide(Ctrl+H) Minimize(Ctrl+M) Full(Ctrl+Super+F) Services{S}}}"},
        {"the root stays even with nothing to show", sub("", {sub("Help", {}), sep()}), "{}"},
        {"separators between submenus of a bar", sub("", {sep(), sub("A", {item("a")}), sep(), sep()}),
         "{A{a}}"},
    };
    const auto linux_conventions = menus::linux_menu_conventions();
    const auto macos_conventions = menus::macos_menu_conventions();
    for (const Case& c : cases) {
        // In the application menu case, hiding Services and the three Hide and Show items leaves
        // About, three separators in a row and Quit. The run shrinks to one separator: "{App{About
        // - Quit(Ctrl+Q)}}".
        EXPECT_EQ(render(menus::shown_tree(c.tree, linux_conventions)), c.shown) << c.name;
        // The expected value is the rendering of the input itself, so stray separators and empty
        // submenus must come through unchanged.
        EXPECT_EQ(render(menus::shown_tree(c.tree, macos_conventions)), render(c.tree))
            << c.name << ": macOS shows the tree as it is";
    }
}

// Elements keep what the conventions do not decide: handles, states, icons, About facts.
TEST(MenuConventions, ShownElementsKeepEverythingElse) {
    // The check item gets values that a fresh element would be unlikely to carry, so an element
    // rebuilt without copying a field is noticed.
    MenuElement check = item("Wrap", MenuRole::None, ctrl('W'));
    check.handle = 7;
    check.checked = true;
    check.enabled = false;
    check.native_icon = "Add";
    MenuElement about = item("About", MenuRole::About);
    about.handle = 8;
    // The panel is optional and has to be created before its name can be set.
    about.about = native::AboutPanel{};
    about.about->name = "Studio";
    // The leading separator and Services are there to be removed, so the kept elements move: the
    // check item goes from position 1 to 0 and About from 3 to 1. Handles must travel with the
    // elements and not with their positions.
    MenuElement root = sub("", {sub("M", {sep(), check, item("Services", MenuRole::Services), about})});
    root.children[0].handle = 5;
    MenuElement shown = menus::shown_tree(root, menus::linux_menu_conventions());
    // The sizes are asserted before indexing, since a missing child would otherwise be read out of
    // range.
    ASSERT_EQ(shown.children.size(), 1u);
    const MenuElement& menu = shown.children[0];
    EXPECT_EQ(menu.handle, 5u);
    ASSERT_EQ(menu.children.size(), 2u);
    const MenuElement& kept = menu.children[0];
    EXPECT_EQ(kept.handle, 7u);
    EXPECT_EQ(kept.checked, true);
    EXPECT_FALSE(kept.enabled);
    EXPECT_EQ(kept.native_icon, "Add");
    EXPECT_EQ(kept.accelerator, ctrl('W'));
    ASSERT_TRUE(menu.children[1].about);
    EXPECT_EQ(menu.children[1].about->name, "Studio");
}

// The default menu bar as each platform shows it, from the same model.
TEST(MenuConventions, TheDefaultMenuOnLinuxAndOnMacOS) {
    menus::MenuIds ids;
    auto menu =
        menus::build_default_menu(ids, {"corvanta-studio", "1.0.7", "Corvanta", std::nullopt, std::nullopt});
    // The roles are worked out from the model first and passed in, because native_tree needs them
    // to mark the submenus that have a duty of their own.
    MenuElement tree = menus::native_tree(*menu, menus::roles_of_application_menu(*menu));
    // Taken before any convention is applied, this is the baseline for the macOS view on every
    // build and for the platform's own view on Apple builds.
    const std::string as_modelled = render(tree);
    EXPECT_EQ(render(menus::shown_tree(tree, menus::macos_menu_conventions())), as_modelled);
    // The keys are the Linux accelerators the model's own translate to on this build.
#if !defined(__APPLE__)
    EXPECT_EQ(as_modelled,
              "{Corvanta{About Corvanta - Services - Hide Corvanta(Ctrl+H) Hide Others(Ctrl+Alt+H) - "
              "Quit Corvanta(Ctrl+Q)} File{Close Window(Ctrl+W)} Edit{Undo(Ctrl+Z) Redo(Ctrl+Shift+Z) - "
              "Cut(Ctrl+X) Copy(Ctrl+C) Paste(Ctrl+V) Select All(Ctrl+A)} View{Toggle Full "
              "Screen(Ctrl+Super+F)} Window{Minimize(Ctrl+M) Zoom - Close Window(Ctrl+W)} Help{}}");
    // Compared with the modelled text, Services and both Hide items are gone along with the
    // separators around them, Minimize has lost its key, full screen has F11, and the empty Help
    // menu is left out.
    EXPECT_EQ(
        render(menus::shown_tree(tree, menus::linux_menu_conventions())),
        "{Corvanta{About Corvanta - Quit Corvanta(Ctrl+Q)} File{Close Window(Ctrl+W)} Edit{Undo(Ctrl+Z) "
        "Redo(Ctrl+Shift+Z) - Cut(Ctrl+X) Copy(Ctrl+C) Paste(Ctrl+V) Select All(Ctrl+A)} View{Toggle Full "
        "Screen(F11)} Window{Minimize Zoom - Close Window(Ctrl+W)}}");
    // On builds that are not for Apple, the platform's own conventions must show the same tree as
    // the Linux ones.
    EXPECT_EQ(render(menus::shown_tree(tree, menus::platform_menu_conventions())),
              render(menus::shown_tree(tree, menus::linux_menu_conventions())));
#else
    EXPECT_EQ(render(menus::shown_tree(tree, menus::platform_menu_conventions())), as_modelled);
#endif
}

// Bars and popups reach the platform as its conventions show them; the model keeps everything.
TEST(MenuConventions, InstalledBarsAndPopupsFollowTheConventionsTheyWereGiven) {
    // Stands in for the platform and records the bars and popups it is sent, which the checks
    // below read back.
    corvanta::testing::FakeBackend backend;
    // The conventions are passed in, so the Linux behaviour can be tested on any build. The
    // callback supplies the open windows, here a single one with id 1, and that is how the
    // application menu reaches it.
    menus::InstalledMenus installed{backend,
                                    [] {
                                        return std::vector<menus::ListedWindow>{{1, "Studio"}};
                                    },
                                    menus::linux_menu_conventions()};
    menus::MenuIds ids;
    auto menu =
        menus::build_default_menu(ids, {"corvanta-studio", "1.0.7", "Corvanta", std::nullopt, std::nullopt});
    ASSERT_TRUE(installed.set_app_menu(menu).ok());
    ASSERT_TRUE(backend.menu_bar_of(1));
    EXPECT_EQ(backend.menu_bar_of(1)->children.size(), 5u) << "no Help";
    EXPECT_EQ(menu->children().size(), 6u) << "the model keeps its Help";
    // The eight are About, Services, Hide, Hide Others and Quit with three separators. Linux shows
    // only three of them, so the tree sent must have been filtered without changing the model.
    EXPECT_EQ(menu->children()[0]->children().size(), 8u) << "and its application menu";

    // On Linux this popup has nothing to show: Services is hidden and the separator then stands
    // alone.
    auto popup = menus::MenuElement::menu(ids, std::nullopt);
    popup->append({menus::MenuElement::predefined(ids, menus::PredefinedKind::Services, std::nullopt, "C"),
                   menus::MenuElement::predefined(ids, menus::PredefinedKind::Separator, std::nullopt, "C")});
    // A popup with nothing to show still counts as success; it just never reaches the backend.
    EXPECT_TRUE(installed.popup(1, popup, std::nullopt).ok());
    EXPECT_TRUE(backend.popups.empty()) << "nothing to show pops up nothing";
    // The same popup now has something to show. The separator has no visible item before it, so it
    // is dropped as a leading one and Copy is left alone.
    popup->append({menus::MenuElement::predefined(ids, menus::PredefinedKind::Copy, std::nullopt, "C")});
    EXPECT_TRUE(installed.popup(1, popup, std::nullopt).ok());
    ASSERT_EQ(backend.popups.size(), 1u);
    EXPECT_EQ(render(backend.popups[0].menu), "{Copy(Ctrl+C)}");
}

} // namespace

namespace {

// Where the platform's panel has one version field, the core writes the line a Mac's panel
// shows; a Mac's panel is handed both versions.
TEST(MenuConventions, AboutVersionLine) {
    // on_linux is the single line expected in the version field. With both values it is the
    // version followed by the short one in brackets, "2104 (2.1)"; with one value it is that value
    // alone, and with neither it stays empty.
    struct Case {
        std::optional<std::string> version, short_version, on_linux;
    } cases[] = {
        {"2104", "2.1", "2104 (2.1)"},
        {"2104", std::nullopt, "2104"},
        {std::nullopt, "2.1", "2.1"},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        MenuElement about = item("About", MenuRole::About);
        about.about = native::AboutPanel{};
        about.about->version = c.version;
        about.about->short_version = c.short_version;
        MenuElement root = sub("", {sub("App", {about})});
        // The panel is copied out on purpose. shown_tree returns a temporary tree, and a reference
        // into its children would dangle once this statement ends.
        const native::AboutPanel linux_panel =
            *menus::shown_tree(root, menus::linux_menu_conventions()).children[0].children[0].about;
        EXPECT_EQ(linux_panel.version, c.on_linux);
        // The short version is cleared once it has been written into the line, even when it was
        // the only value given.
        EXPECT_FALSE(linux_panel.short_version);
        const native::AboutPanel mac_panel =
            *menus::shown_tree(root, menus::macos_menu_conventions()).children[0].children[0].about;
        // Both fields must arrive as they were set, empty ones included, with nothing joined
        // together.
        EXPECT_EQ(mac_panel.version, c.version);
        EXPECT_EQ(mac_panel.short_version, c.short_version);
    }
}

// An item's own update reaches the platform as one item, with the key the conventions give its
// role; a structural change sends again only the bars that hold the element, and a menu set where
// it is shown already is not sent again.
TEST(MenuConventions, ItemUpdatesAndRefreshesReachOnlyWhatShowsTheElement) {
    corvanta::testing::FakeBackend backend;
    std::vector<menus::ListedWindow> open{{1, "One"}, {2, "Two"}};
    // The lambda reads the list of two windows by reference each time it is called, so
    // InstalledMenus sees the windows as they are at that moment.
    menus::InstalledMenus installed{backend, [&] { return open; }, menus::linux_menu_conventions()};
    menus::MenuIds ids;
    auto app =
        menus::build_default_menu(ids, {"corvanta-studio", "1.0.7", "Corvanta", std::nullopt, std::nullopt});
    auto own = menus::MenuElement::menu(ids, std::nullopt);
    // File starts empty, so Linux shows nothing of it at first. Window 2 is sent a bar all the
    // same when its menu is set.
    auto file = menus::MenuElement::submenu(ids, std::nullopt, "File", true);
    own->append({file});
    ASSERT_TRUE(installed.set_app_menu(app).ok());
    ASSERT_TRUE(installed.set_window_menu(2, own).ok());
    ASSERT_EQ(backend.menu_bars.size(), 3u) << "both windows got the application menu, then 2 its own";

    // Position 3 of the default bar is the View menu, whose only item is the full screen one.
    auto view = app->children()[3];
    auto full_screen = view->children()[0];
    full_screen->set_text("Full Screen");
    // Changing the text alters the model; this call carries the change to the backend as a single
    // item update.
    installed.update_item(*full_screen);
    ASSERT_EQ(backend.item_updates.size(), 1u);
    EXPECT_EQ(backend.item_updates[0].first, full_screen->handle());
    EXPECT_EQ(backend.item_updates[0].second.text, "Full Screen");
    // The model holds Control+Command+F for this item. The update must pass through the
    // conventions as a whole bar does, or a change of text would bring the old key back.
    EXPECT_EQ(backend.item_updates[0].second.accelerator, (Accelerator{KeyCode::F11, 0})) << "the role's key";
    EXPECT_EQ(backend.menu_bars.size(), 3u) << "no bar is sent for an item's state";

    file->append({menus::MenuElement::item(ids, std::nullopt, "Open", true, std::nullopt)});
    // The new item also makes File visible for the first time, which an item update could not do,
    // so the bar has to be sent again. Only window 2 holds File, and the count goes from 3 to 4.
    installed.refresh(*file);
    ASSERT_EQ(backend.menu_bars.size(), 4u);
    EXPECT_EQ(backend.menu_bars.back().first, 2u) << "only the window whose menu holds the submenu";
    // View belongs to the application menu. Window 2 has a menu of its own and no longer shows
    // that one, so only window 1 is sent a bar.
    installed.refresh(*view);
    ASSERT_EQ(backend.menu_bars.size(), 5u);
    EXPECT_EQ(backend.menu_bars.back().first, 1u);

    // Both calls succeed without sending anything, since each window already shows the menu it is
    // given and the refreshes above have kept it current.
    ASSERT_TRUE(installed.set_app_menu(app).ok());
    ASSERT_TRUE(installed.set_window_menu(2, own).ok());
    EXPECT_EQ(backend.menu_bars.size(), 5u) << "menus shown already are current";
}

} // namespace
