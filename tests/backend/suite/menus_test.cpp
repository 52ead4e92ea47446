// Menus: the bar and its items chosen by the user's real keys, popups chosen by a real click,
// item updates in place, and the content area's size around a bar.

#include "suite/fixture.hpp"
#include "suite/menu_trees.hpp"
#include "suite/x11_input.hpp"

namespace corvanta::native::conformance {
namespace {

using namespace std::chrono_literals;

const std::string k_title = "backend test";
const Accelerator k_marker = ctrl('M');

class MenuTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        recorder.serve("page", {});
    }
    void open_page() {
        open("page");
        ASSERT_TRUE(run_until([&] { return recorder.loaded() && !recorder.geometries.empty(); }));
    }
    // The bar with the marker item beside `items`.
    static MenuElement bar(std::vector<MenuElement> items, std::vector<MenuElement> more_menus = {}) {
        items.push_back(leaf(99, "Marker", MenuRole::None, k_marker));
        std::vector<MenuElement> menus = {submenu(10, "File", std::move(items))};
        for (MenuElement& m : more_menus)
            menus.push_back(std::move(m));
        return submenu(1, "", std::move(menus));
    }
    // Presses the keys on the window, then the marker's: keys are handled in order, so once the
    // marker's activation is in, every outcome of the keys is. Returns the facts before the marker.
    std::vector<std::string> press(Accelerator keys) {
        const std::size_t before = recorder.menu_facts.size();
        EXPECT_TRUE(harness().press(k_title, keys));
        EXPECT_TRUE(harness().press(k_title, k_marker));
        const bool settled = run_until(
            [&] { return recorder.menu_facts.size() > before && recorder.menu_facts.back() == "menu 99"; });
        EXPECT_TRUE(settled) << "the marker was not activated";
        if (!settled)
            return {"(unsettled)"};
        return {recorder.menu_facts.begin() + std::ptrdiff_t(before), recorder.menu_facts.end() - 1};
    }
};

// A real key the page leaves alone reaches the bar: an item without role reports itself, the
// predefined roles report what they stand for, disabled items and items of a disabled menu do nothing.
TEST_F(MenuTest, RealKeysActivateTheBarsItems) {
    MenuElement disabled = leaf(14, "Disabled", MenuRole::None, ctrl('D'));
    disabled.enabled = false;
    MenuElement off = submenu(20, "Off", {leaf(21, "Under a disabled menu", MenuRole::None, ctrl('U'))});
    off.enabled = false;
    MenuElement check = leaf(15, "Check", MenuRole::None, ctrl('J'));
    check.checked = false;
    open_page();
    backend->set_menu_bar(k_window, bar({leaf(11, "Kick", MenuRole::None, ctrl('K')),
                                         leaf(12, "New", MenuRole::None, ctrl('N', kModShift)),
                                         leaf(13, "Quit", MenuRole::Quit, ctrl('Q')), disabled, check,
                                         leaf(16, "Close", MenuRole::CloseWindow, ctrl('W'))},
                                        {off}));
    struct Case {
        const char* name;
        Accelerator keys;
        std::vector<std::string> facts;
    } cases[] = {
        {"item", ctrl('K'), {"menu 11"}},
        {"with Shift", ctrl('N', kModShift), {"menu 12"}},
        {"Shift is no part of Kick's keys", ctrl('K', kModShift), {}},
        {"quit role", ctrl('Q'), {"quit"}},
        {"disabled item", ctrl('D'), {}},
        {"item of a disabled menu", ctrl('U'), {}},
        {"check item", ctrl('J'), {"menu 15"}},
        {"close role", ctrl('W'), {"close 1"}},
        {"no item", ctrl('Y'), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(press(c.keys), c.facts) << c.name;
    EXPECT_TRUE(backend->window_snapshot(k_window)) << "the window stays until the core closes it";
    EXPECT_EQ(recorder.closing, 0);
}

// An item update changes the item where it is shown: what the keys reach follows its new state,
// setting a check item's state is no activation, and an element shown nowhere is no error. A new
// tree replaces the bar.
TEST_F(MenuTest, ItemUpdatesChangeTheShownItemInPlace) {
    MenuElement check = leaf(12, "Check", MenuRole::None, ctrl('J'));
    check.checked = false;
    open_page();
    backend->set_menu_bar(k_window, bar({leaf(11, "Open", MenuRole::None, ctrl('K')), check}));
    EXPECT_EQ(press(ctrl('K')), (std::vector<std::string>{"menu 11"}));
    auto state = [](const char* text, bool enabled, std::optional<Accelerator> keys,
                    std::optional<bool> checked = std::nullopt) {
        MenuItemState s;
        s.text = text;
        s.enabled = enabled;
        s.accelerator = keys;
        s.checked = checked;
        return s;
    };
    struct Case {
        const char* name;
        MenuHandle handle;
        MenuItemState state;
        Accelerator keys;
        std::vector<std::string> facts;
    } cases[] = {
        {"disabled in place", 11, state("Open", false, ctrl('K')), ctrl('K'), {}},
        {"enabled again", 11, state("Open", true, ctrl('K')), ctrl('K'), {"menu 11"}},
        {"the old key is gone", 11, state("Open Recent", true, ctrl('L')), ctrl('K'), {}},
        {"the new key is the item's", 11, state("Open Recent", true, ctrl('L')), ctrl('L'), {"menu 11"}},
        {"no key at all", 11, state("Open Recent", true, std::nullopt), ctrl('L'), {}},
        {"a check item's state", 12, state("Check", true, ctrl('J'), true), ctrl('J'), {"menu 12"}},
        {"shown nowhere", 77, state("None", true, ctrl('J')), ctrl('J'), {"menu 12"}},
    };
    for (const Case& c : cases) {
        const std::size_t facts = recorder.menu_facts.size();
        backend->update_menu_item(c.handle, c.state);
        run_for(50ms);
        EXPECT_EQ(recorder.menu_facts.size(), facts) << c.name << ": an update is no activation";
        EXPECT_EQ(press(c.keys), c.facts) << c.name;
    }
    backend->set_menu_bar(k_window, bar({leaf(13, "More", MenuRole::None, ctrl('O'))}));
    EXPECT_EQ(press(ctrl('O')), (std::vector<std::string>{"menu 13"}));
    EXPECT_EQ(press(ctrl('J')), (std::vector<std::string>{})) << "the old bar is gone";
    backend->set_menu_bar(k_window, std::nullopt);
    backend->update_menu_item(13, state("More", true, ctrl('O')));
    EXPECT_TRUE(harness().press(k_title, ctrl('O')));
    run_for(300ms);
    ASSERT_FALSE(recorder.menu_facts.empty());
    EXPECT_EQ(recorder.menu_facts.back(), "menu 99") << "no bar, no keys";
}

// The core may replace the bar or close the window while it hears of an activation.
TEST_F(MenuTest, TheCoreMayReplaceTheMenuWhileHearingOfIt) {
    open_page();
    backend->set_menu_bar(k_window, bar({leaf(11, "Close", MenuRole::CloseWindow, ctrl('W')),
                                         leaf(12, "Item", MenuRole::None, ctrl('L'))}));
    bool destroyed = false;
    recorder.after_each = [&] {
        if (recorder.menu_facts == std::vector<std::string>{"menu 12"})
            backend->set_menu_bar(k_window, bar({leaf(21, "Other", MenuRole::None, ctrl('O'))}));
    };
    EXPECT_TRUE(harness().press(k_title, ctrl('L')));
    ASSERT_TRUE(run_until([&] { return !recorder.menu_facts.empty(); }));
    recorder.after_each = nullptr;
    EXPECT_EQ(press(ctrl('O')), (std::vector<std::string>{"menu 21"})) << "the new bar is in place";
    EXPECT_EQ(press(ctrl('L')), (std::vector<std::string>{})) << "the old bar is gone";

    backend->set_menu_bar(k_window, bar({leaf(11, "Close", MenuRole::CloseWindow, ctrl('W'))}));
    recorder.menu_facts.clear();
    recorder.after_each = [&] {
        if (recorder.menu_facts.size() == 1 && !std::exchange(destroyed, true))
            backend->window_action(k_window, window_action::Destroy{});
    };
    EXPECT_TRUE(harness().press(k_title, ctrl('W')));
    ASSERT_TRUE(run_until([&] { return destroyed; }));
    recorder.after_each = nullptr;
    run_for(200ms);
    EXPECT_FALSE(backend->window_snapshot(k_window));
    EXPECT_EQ(recorder.menu_facts, (std::vector<std::string>{"close 1"}));
    EXPECT_EQ(recorder.closing, 1);
}

// A popup opens at the point of the content area asked for; a real click on its first item
// reports that item.
TEST_F(MenuTest, APopupItemIsChosenByARealClick) {
    open_page();
    const LogicalPoint at{100, 50};
    MenuElement menu = submenu(1, "", {leaf(2, "Inspect"), leaf(3, "Cut", MenuRole::Cut)});
    bool chosen = false;
    for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
        run_for(300ms); // the window settles where it is shown
        const LogicalPoint content = backend->window_snapshot(k_window)->geometry.content.origin;
        // The click comes from the loop once the menu is on screen: a platform may track its context
        // menu inside popup_menu(), which then returns once the menu has closed. Inside the first
        // item, whatever the platform's padding and item height; a menu the click missed is closed.
        bool clicked = false;
        backend->schedule(500ms, [&] {
            clicked = harness().click({content.x + at.x + 30, content.y + at.y + 12});
        });
        backend->schedule(2500ms, [&] {
            x11::key("Escape");
            harness().click({1279, 799}); // a corner of the screen, outside every window
        });
        backend->popup_menu(k_window, menu, at);
        chosen = run_until([&] { return !recorder.menu_facts.empty(); }, 3s);
        EXPECT_TRUE(clicked);
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(recorder.menu_facts, (std::vector<std::string>{"menu 2"}));
}

// Adding or removing the bar leaves the content area at its size.
TEST_F(MenuTest, ContentKeepsItsSizeWithAndWithoutABar) {
    WindowSpec window;
    window.id = k_window;
    window.properties = {window_change::InnerSize{{640, 480}}};
    window.menu_bar = bar({leaf(11, "Item")});
    ASSERT_TRUE(backend->create_window(window).ok());
    WebViewSpec view;
    view.id = k_view;
    view.url = "nuvet://localhost/page";
    view.incognito = true;
    view.properties = {webview_change::Visible{true}};
    ASSERT_TRUE(backend->create_webview(k_window, view).ok());
    auto content_keeps_its_size = [&] {
        run_for(300ms); // the frame and the content settle in steps; what counts is where they end
        return run_until([&] {
            return backend->window_snapshot(k_window)->geometry.content.size == LogicalSize{640, 480};
        });
    };
    ASSERT_TRUE(content_keeps_its_size());
    backend->set_menu_bar(k_window, std::nullopt);
    EXPECT_TRUE(content_keeps_its_size()) << "without the bar";
    backend->set_menu_bar(k_window, submenu(1, "", {submenu(10, "File", {})}));
    EXPECT_TRUE(content_keeps_its_size()) << "with a bar again";
}

} // namespace
} // namespace corvanta::native::conformance
