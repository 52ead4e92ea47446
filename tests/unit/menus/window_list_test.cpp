// Where the platform's menus do not list the open windows (Linux), the core adds them to every
// Windows submenu, follows windows opening, closing and changing title, and names the window an
// item brings forward. AppKit keeps its own list: there the trees stay as pages made them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "doubles/fake_backend.hpp"
#include "menus/default_menu.hpp"
#include "menus/installed_menus.hpp"
#include "menus/menu_conventions.hpp"

namespace {

using namespace corvanta;
using native::MenuElement;
using native::SubmenuRole;

// Searches depth first and returns the first match, or null. The pointer leads into the given
// tree, so that tree must outlive its use.
const MenuElement* windows_submenu(const MenuElement& tree) {
    if (tree.submenu_role == SubmenuRole::Windows)
        return &tree;
    for (const MenuElement& child : tree.children)
        if (const MenuElement* found = windows_submenu(child))
            return found;
    return nullptr;
}

// The Windows submenu's items after its own, as texts ("-" for the separator).
std::vector<std::string> listed(const MenuElement& bar, std::size_t own) {
    std::vector<std::string> texts;
    // A bar without a Windows submenu gives an empty list, and so does a submenu with no more than
    // `own` items.
    const MenuElement* windows = windows_submenu(bar);
    for (std::size_t i = own; windows && i < windows->children.size(); ++i)
        texts.push_back(windows->children[i].role == native::MenuRole::Separator ? "-"
                                                                                 : windows->children[i].text);
    return texts;
}

struct WindowListFixture : ::testing::Test {
    void install(menus::MenuConventions conventions) {
        // The callback returns a copy of `open` as it stands at the call, so a test edits the
        // vector first and then reports the change.
        installed = std::make_unique<menus::InstalledMenus>(
            backend, [this] { return open; }, std::move(conventions));
        app = menus::build_default_menu(ids,
                                        {"corvanta-studio", "1.0.7", "Corvanta", std::nullopt, std::nullopt});
        ASSERT_TRUE(installed->set_app_menu(app).ok());
        // The Windows submenu's own items, as the platform shows them with no window to list.
        auto windows = std::exchange(open, {});
        // With `open` emptied for a moment, the count covers just the submenu's own items. It is
        // then the index where the separator of the window list is expected. The real list must be
        // put back before the test goes on.
        own_items = windows_submenu(*installed->bar_of(1))->children.size();
        open = std::move(windows);
    }
    const MenuElement& last_bar_of(native::WindowId id) { return *backend.menu_bar_of(id); }
    // Matches by text, so a title must differ from the submenu's own labels. The window needs a
    // bar with a Windows submenu, and 0 means that no item has the title.
    native::MenuHandle item_of(native::WindowId window, const std::string& title) {
        for (const MenuElement& item : windows_submenu(last_bar_of(window))->children)
            if (item.text == title)
                return item.handle;
        return 0;
    }

    // Members are destroyed in reverse order, so `installed` goes before the backend and the list
    // its callback reads.
    corvanta::testing::FakeBackend backend;
    std::vector<menus::ListedWindow> open{{1, "Studio"}, {2, "Preview"}};
    std::unique_ptr<menus::InstalledMenus> installed;
    menus::MenuIds ids;
    menus::MenuElement::Ptr app;
    std::size_t own_items = 0;
};

TEST_F(WindowListFixture, EveryWindowsSubmenuListsTheOpenWindowsAndFollowsThem) {
    install(menus::linux_menu_conventions());
    // The backend's record of bars grows through the test: 2 after install, 4 after window 3
    // opens, 6 after window 2 closes.
    ASSERT_EQ(backend.menu_bars.size(), 2u);
    EXPECT_EQ(listed(last_bar_of(1), own_items), (std::vector<std::string>{"-", "Studio", "Preview"}));
    native::MenuHandle preview = item_of(1, "Preview");
    EXPECT_EQ(item_of(2, "Preview"), preview) << "one item handle per window, in every bar";
    EXPECT_EQ(installed->listed_window(preview), 2u);
    EXPECT_EQ(installed->listed_window(item_of(1, "Studio")), 1u);

    // `open` still says "Preview" here, so the new title comes from the argument. One update
    // serves both bars because they share the item's handle.
    installed->window_retitled(2, "Renamed");
    ASSERT_EQ(backend.item_updates.size(), 1u);
    EXPECT_EQ(backend.item_updates[0].first, preview);
    EXPECT_EQ(backend.item_updates[0].second.text, "Renamed");
    EXPECT_EQ(backend.menu_bars.size(), 2u) << "a new title changes the item in place";

    // Bars built from now on take their titles from `open`, so it has to carry the new one too.
    open[1].title = "Renamed";
    // A new window opens with a bar that lists it; the others are sent theirs again once it is open.
    auto opening = installed->bar_of_new(3, "Third");
    ASSERT_TRUE(opening);
    EXPECT_EQ(listed(*opening, own_items), (std::vector<std::string>{"-", "Studio", "Renamed", "Third"}));
    // Window 3 was not in `open` while its own bar was made, which is why bar_of_new took its id
    // and title. It must be listed before window_opened sends the others their bars.
    open.push_back({3, "Third"});
    installed->window_opened(3);
    ASSERT_EQ(backend.menu_bars.size(), 4u) << "the bars of windows 1 and 2, not the new one's";
    EXPECT_EQ(listed(last_bar_of(2), own_items),
              (std::vector<std::string>{"-", "Studio", "Renamed", "Third"}));

    // Index 1 is window 2. Windows 1 and 3 remain, and each is sent a new bar, which takes the
    // count from 4 to 6.
    open.erase(open.begin() + 1);
    installed->window_closed(2);
    ASSERT_EQ(backend.menu_bars.size(), 6u);
    EXPECT_EQ(listed(last_bar_of(1), own_items), (std::vector<std::string>{"-", "Studio", "Third"}));
    EXPECT_EQ(installed->listed_window(preview), std::nullopt) << "a closed window's item presents nothing";
}

TEST_F(WindowListFixture, OnlyBarsWithAWindowsSubmenuAreSentAgain) {
    install(menus::linux_menu_conventions());
    auto plain = menus::MenuElement::menu(ids, std::nullopt);
    plain->append({menus::MenuElement::submenu(ids, std::nullopt, "File", true)});
    ASSERT_TRUE(installed->set_window_menu(2, plain).ok());
    // Counting starts after window 2 has its own menu, so what was sent during setup does not
    // matter.
    std::size_t sent = backend.menu_bars.size();
    open.push_back({3, "Third"});
    installed->window_opened(3);
    // One bar is expected, for window 1: window 2 has no list to refresh and window 3 is the new
    // one.
    ASSERT_EQ(backend.menu_bars.size(), sent + 1);
    for (std::size_t i = sent; i < backend.menu_bars.size(); ++i)
        EXPECT_NE(backend.menu_bars[i].first, 2u) << "window 2's own menu has no Windows submenu";
}

TEST_F(WindowListFixture, AppKitListsTheWindowsItself) {
    install(menus::macos_menu_conventions());
    // install has already found a Windows submenu in this menu, so an empty result means no added
    // items, not a missing submenu.
    EXPECT_TRUE(listed(last_bar_of(1), own_items).empty());
    installed->window_retitled(1, "Renamed");
    EXPECT_TRUE(listed(*installed->bar_of_new(3, "Third"), own_items).empty());
    open.push_back({3, "Third"});
    installed->window_opened(3);
    installed->window_closed(3);
    EXPECT_TRUE(backend.item_updates.empty());
    // These two bars date from install; the new title, the opening and the closing sent nothing
    // more.
    EXPECT_EQ(backend.menu_bars.size(), 2u);
}

} // namespace
