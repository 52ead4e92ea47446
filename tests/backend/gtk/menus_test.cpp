// Menus on GTK: the widgets a tree becomes, activation of those widgets, the page's keys before
// the bar's, the About dialog and the editing items.

#include <algorithm>
#include <chrono>
#include <map>

#include "gtk/gtk_fixture.hpp"
#include "suite/menu_trees.hpp"

namespace corvanta::native::conformance {
namespace {

using namespace std::chrono_literals;
using gtk::GText;
using gtk::k_node_key;
using gtk::MenuNode;
using gtk::WindowRecord;

// The middle of a widget on the screen.
LogicalPoint screen_centre(GtkWidget* widget) {
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    int x = 0, y = 0, ox = 0, oy = 0;
    gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
    return {double(ox + x + gtk_widget_get_allocated_width(widget) / 2),
            double(oy + y + gtk_widget_get_allocated_height(widget) / 2)};
}

// The widgets of the element with the handle, from the window's bar or its last popup.
const MenuNode* find_node(const MenuNode& node, MenuHandle handle) {
    if (node.handle == handle)
        return &node;
    for (const auto& child : node.children)
        if (const MenuNode* found = find_node(*child, handle))
            return found;
    return nullptr;
}

class GtkMenuTest : public GtkTest {
  protected:
    const MenuNode& bar_node(MenuHandle handle) {
        const MenuNode* node = find_node(gtk().window_by_id(1)->menu_bar->root, handle);
        EXPECT_TRUE(node) << handle;
        static const MenuNode none;
        return node ? *node : none;
    }
    static std::string text_of(const MenuNode& node) { return gtk_label_get_text(GTK_LABEL(node.label)); }

    // A key pressed and released on the window as the X server would deliver it.
    void press(guint keyval, GdkModifierType state) {
        GtkWidget* window = gtk().window_by_id(1)->window;
        GdkDisplay* display = gtk_widget_get_display(window);
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        ASSERT_TRUE(
            gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count));
        for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
            GdkEvent* event = gdk_event_new(type);
            event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
            event->key.send_event = TRUE;
            event->key.time = GDK_CURRENT_TIME;
            event->key.state = state;
            event->key.keyval = keyval;
            // The key that gives the symbol at the level the state chooses ("+" is Shift and "=").
            int level = (state & GDK_SHIFT_MASK) ? 1 : 0;
            const GdkKeymapKey* key =
                std::find_if(keys, keys + count, [&](const GdkKeymapKey& k) { return k.level == level; });
            if (key == keys + count)
                key = keys;
            event->key.hardware_keycode = guint16(key->keycode);
            event->key.group = guint8(key->group);
            gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
            gtk_main_do_event(event);
            gdk_event_free(event);
        }
        g_free(keys);
    }

    // The page reports each keydown it sees, and keeps Ctrl+Z and Ctrl+Q from the menus, and F11
    // once told to. It has a text field "t".
    void open_key_page() {
        recorder.pages["keys"] =
            "<body><textarea id=t>ab</textarea><script>addEventListener('keydown', e => {"
            "  const kept = (e.ctrlKey && (e.key === 'z' || e.key === 'q') && !window.letGo) ||"
            "    (e.key === 'F11' && window.keepF11);"
            "  if (kept) e.preventDefault();" +
            post("'key ' + e.key + (kept ? ' kept' : '')") + "});" + post("'ready'") + "</script></body>";
        open("keys");
        ASSERT_TRUE(run_until([&] { return recorder.has_message("ready"); }));
        gtk_widget_grab_focus(GTK_WIDGET(view()));
    }
    // Every key the page saw, in order.
    std::vector<std::string> keys_seen() const {
        std::vector<std::string> keys;
        for (const Message& m : recorder.messages)
            if (m.text.starts_with("key "))
                keys.push_back(m.text);
        return keys;
    }
    // Presses the key, then Escape as a marker: WebKit answers keys in order, so by the time the
    // page saw the marker every outcome of the key is in.
    void press_and_settle(guint keyval, GdkModifierType state) {
        std::size_t before = keys_seen().size();
        press(keyval, state);
        press(GDK_KEY_Escape, GdkModifierType(0));
        ASSERT_TRUE(run_until([&] {
            auto keys = keys_seen();
            return keys.size() > before && keys.back() == "key Escape";
        }));
    }
};

TEST_F(GtkMenuTest, BarIsBuiltFromTheTree) {
    MenuElement wrap = leaf(22, "Wrap");
    wrap.checked = true;
    MenuElement frozen = leaf(23, "Frozen");
    frozen.enabled = false;
    MenuElement add =
        leaf(24, "Add", MenuRole::None, Accelerator{key_for_character('N'), kModControl | kModShift});
    add.native_icon = "Add";
    MenuElement tree =
        submenu(1, "",
                {
                    submenu(10, "corvanta-studio",
                            {leaf(11, "About", MenuRole::About), separator(12),
                             leaf(13, "Quit", MenuRole::Quit, ctrl('Q'))}),
                    submenu(20, "Edit", {leaf(21, "Copy", MenuRole::Copy, ctrl('C')), wrap, frozen, add}),
                    submenu(30, "Empty", {}),
                });
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    backend->set_menu_bar(1, tree);
    WindowRecord* record = gtk().window_by_id(1);
    ASSERT_TRUE(record->menu_bar);
    GtkWidget* bar = record->menu_bar->widget.get();
    ASSERT_TRUE(GTK_IS_MENU_BAR(bar));
    EXPECT_EQ(gtk_widget_get_parent(bar), record->menu_slot);
    GList* tops = gtk_container_get_children(GTK_CONTAINER(bar));
    ASSERT_EQ(g_list_length(tops), 3u);
    EXPECT_EQ(tops->data, bar_node(10).item) << "the application menu comes first";
    g_list_free(tops);

    struct Expected {
        MenuHandle handle;
        const char* text;
        GType type;
        bool sensitive;
        const char* accel; // as GTK shows it
    } cases[] = {
        {10, "corvanta-studio", GTK_TYPE_MENU_ITEM, true, ""},
        {13, "Quit", GTK_TYPE_MENU_ITEM, true, "Ctrl+Q"},
        {21, "Copy", GTK_TYPE_MENU_ITEM, true, "Ctrl+C"},
        {22, "Wrap", GTK_TYPE_CHECK_MENU_ITEM, true, ""},
        {23, "Frozen", GTK_TYPE_MENU_ITEM, false, ""},
        {24, "Add", GTK_TYPE_MENU_ITEM, true, "Shift+Ctrl+N"},
        {30, "Empty", GTK_TYPE_MENU_ITEM, true, ""},
    };
    for (const Expected& c : cases) {
        const MenuNode& node = bar_node(c.handle);
        ASSERT_TRUE(node.item) << c.text;
        EXPECT_EQ(G_OBJECT_TYPE(node.item), c.type) << c.text;
        EXPECT_EQ(text_of(node), c.text);
        EXPECT_EQ(bool(gtk_widget_get_sensitive(node.item)), c.sensitive) << c.text;
        guint key = 0;
        GdkModifierType mods;
        gtk_accel_label_get_accel(GTK_ACCEL_LABEL(node.label), &key, &mods);
        GText shown(gtk_accelerator_get_label(key, mods));
        EXPECT_STREQ(key ? shown.get() : "", c.accel) << c.text;
    }
    EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(bar_node(12).item));
    EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(bar_node(22).item)));
    GtkWidget* empty = gtk_menu_item_get_submenu(GTK_MENU_ITEM(bar_node(30).item));
    ASSERT_TRUE(GTK_IS_MENU(empty)) << "an empty submenu is still a menu";
    EXPECT_TRUE(gtk_image_get_storage_type(GTK_IMAGE(bar_node(24).image)) == GTK_IMAGE_ICON_NAME);
    EXPECT_TRUE(gtk_widget_get_visible(bar_node(24).image));
    EXPECT_FALSE(gtk_widget_get_visible(bar_node(21).image)) << "no icon, no space for one";

    backend->set_menu_bar(1, std::nullopt);
    EXPECT_FALSE(record->menu_bar);
    GList* left = gtk_container_get_children(GTK_CONTAINER(record->menu_slot));
    EXPECT_EQ(left, nullptr) << "removing the bar leaves the slot empty";
    g_list_free(left);
}

// An item update changes the widgets the item has, in the bar and in an open popup alike, and
// a new tree gets new widgets.
TEST_F(GtkMenuTest, ItemUpdatesKeepTheWidgetsAndANewTreeRebuilds) {
    MenuElement check = leaf(12, "Check");
    check.checked = false;
    const MenuElement tree =
        submenu(1, "", {submenu(10, "File", {leaf(11, "Open", MenuRole::None, ctrl('K')), check})});
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded() && !recorder.geometries.empty(); }));
    backend->set_menu_bar(1, tree);
    backend->popup_menu(1, tree.children[0], LogicalPoint{10, 10});
    GtkWidget* bar = gtk().window_by_id(1)->menu_bar->widget.get();
    GtkWidget* item = bar_node(11).item;
    GtkWidget* check_item = bar_node(12).item;
    const MenuNode* in_popup = find_node(gtk().window_by_id(1)->popup->root, 11);
    ASSERT_TRUE(in_popup);

    MenuItemState open_recent;
    open_recent.text = "Open Recent";
    open_recent.enabled = false;
    backend->update_menu_item(11, open_recent);
    MenuItemState checked;
    checked.text = "Check";
    checked.checked = true;
    backend->update_menu_item(12, checked);
    EXPECT_EQ(gtk().window_by_id(1)->menu_bar->widget.get(), bar);
    EXPECT_EQ(bar_node(11).item, item);
    EXPECT_EQ(text_of(bar_node(11)), "Open Recent");
    EXPECT_EQ(text_of(*in_popup), "Open Recent") << "the popup's copy too";
    EXPECT_FALSE(gtk_widget_get_sensitive(item));
    EXPECT_FALSE(gtk_widget_get_sensitive(in_popup->item));
    EXPECT_EQ(bar_node(11).key.keyval, 0u) << "the key went with the state";
    EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(check_item)));
    EXPECT_TRUE(recorder.menu_facts.empty()) << "setting a check item's state is no activation";

    backend->set_menu_bar(1, tree);
    EXPECT_NE(bar_node(11).item, item) << "a tree sent again gets new widgets";
    EXPECT_EQ(text_of(bar_node(11)), "Open");
}

// Choosing an item, by click or by its accelerator, reports it or carries out its role.
TEST_F(GtkMenuTest, ActivationReportsItemsAndCarriesOutRoles) {
    struct Case {
        MenuRole role;
        std::vector<std::string> facts;
    } cases[] = {
        {MenuRole::None, {"menu 11"}},
        {MenuRole::Quit, {"quit"}},
        {MenuRole::CloseWindow, {"close 1"}},
        {MenuRole::BringAllToFront, {"to front 1"}},
        {MenuRole::HideOthers, {}},
        {MenuRole::Services, {}},
        {MenuRole::Copy, {}}, // the page's own editing, nothing for the core
    };
    open("page");
    for (const Case& c : cases) {
        recorder.menu_facts.clear();
        backend->set_menu_bar(1, submenu(1, "", {submenu(10, "File", {leaf(11, "Item", c.role)})}));
        gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(11).item));
        EXPECT_EQ(recorder.menu_facts, c.facts) << int(c.role);
        EXPECT_TRUE(gtk().window_by_id(1)) << "the window stays until the core closes it";
    }
    // A check item is reported like any other; its new state comes from the core.
    MenuElement check = leaf(11, "Check");
    check.checked = false;
    recorder.menu_facts.clear();
    backend->set_menu_bar(1, submenu(1, "", {submenu(10, "File", {check})}));
    gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(11).item));
    EXPECT_EQ(recorder.menu_facts, (std::vector<std::string>{"menu 11"}));
}

// GTK's bar sits in the window above the content: the frame grows and shrinks by its height.
TEST_F(GtkMenuTest, TheFrameMakesRoomForTheBar) {
    WindowSpec window;
    window.id = 1;
    window.properties = {window_change::InnerSize{{640, 480}}};
    window.menu_bar = submenu(1, "", {submenu(10, "File", {leaf(11, "Item")})});
    ASSERT_TRUE(backend->create_window(window).ok());
    WebViewSpec view;
    view.id = 7;
    view.url = "nuvet://localhost/page";
    view.incognito = true;
    view.properties = {webview_change::Visible{true}};
    ASSERT_TRUE(backend->create_webview(1, view).ok());
    auto content_is = [&](LogicalSize size) {
        return run_until(
            [&] { return !recorder.geometries.empty() && recorder.geometries.back().content.size == size; });
    };
    ASSERT_TRUE(content_is({640, 480}));
    int bar_height = gtk().window_by_id(1)->menu_height;
    EXPECT_GT(bar_height, 0);
    auto frame_height = [&] { return recorder.geometries.back().frame.size.height; };
    double with_bar = frame_height();
    // The frame and the content settle in steps; what counts is where they end.
    backend->set_menu_bar(1, std::nullopt);
    EXPECT_TRUE(run_until([&] {
        return frame_height() == with_bar - bar_height &&
               recorder.geometries.back().content.size == LogicalSize{640, 480};
    })) << frame_height()
        << " " << recorder.geometries.back().content.size.height;
    backend->set_menu_bar(1, submenu(1, "", {submenu(10, "File", {})}));
    EXPECT_TRUE(run_until([&] {
        return frame_height() == with_bar && recorder.geometries.back().content.size == LogicalSize{640, 480};
    })) << frame_height()
        << " " << recorder.geometries.back().content.size.height;
}

// The bar's items chosen by real clicks, as a user does: its menu's title, then the item. Where a
// platform puts the bar is its own (inside the window here, across the screen's top on macOS), so
// the places come from the widgets.
TEST_F(GtkMenuTest, ABarItemIsChosenByRealClicks) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded() && !recorder.geometries.empty(); }));
    backend->set_menu_bar(1, submenu(1, "",
                                     {submenu(10, "File", {leaf(11, "Open"), leaf(12, "Save")}),
                                      submenu(20, "Edit", {leaf(21, "Find")})}));
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_allocated_width(bar_node(20).item) > 1; }, 5s));
    const LogicalPoint title = screen_centre(bar_node(20).item);
    ASSERT_TRUE(harness().click(title)) << title.x << ", " << title.y;
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(bar_node(20).shell); }, 5s))
        << "the menu did not open";
    run_for(100ms); // until the menu is placed
    ASSERT_TRUE(harness().click(screen_centre(bar_node(21).item)));
    ASSERT_TRUE(run_until([&] { return !recorder.menu_facts.empty(); }, 5s));
    EXPECT_EQ(recorder.menu_facts, (std::vector<std::string>{"menu 21"}));
    EXPECT_TRUE(run_until([&] { return !gtk_widget_get_mapped(bar_node(20).shell); }, 5s))
        << "the menu stays open";
}

// The page has every key first; a key it leaves alone goes to the bar's accelerators, once.
TEST_F(GtkMenuTest, KeysReachMenusOnlyWhenThePageLeavesThem) {
    MenuElement disabled = leaf(14, "Disabled", MenuRole::None, ctrl('D'));
    disabled.enabled = false;
    MenuElement off = submenu(20, "Off", {leaf(21, "Under a disabled menu", MenuRole::None, ctrl('U'))});
    off.enabled = false;
    open_key_page();
    backend->set_menu_bar(
        1, submenu(1, "",
                   {submenu(10, "File",
                            {leaf(11, "Kick", MenuRole::None, ctrl('K')),
                             leaf(12, "Undo", MenuRole::None, ctrl('Z')),
                             leaf(13, "Quit", MenuRole::Quit, ctrl('Q')), disabled,
                             leaf(15, "Redo", MenuRole::None,
                                  Accelerator{key_for_character('Z'), kModControl | kModShift}),
                             leaf(16, "Bigger", MenuRole::None, ctrl('+'))}),
                    off}));
    const auto ctrl_key = GDK_CONTROL_MASK;
    const auto ctrl_shift = GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    struct Case {
        guint keyval;
        GdkModifierType state;
        const char* page_sees;
        std::vector<std::string> menu_facts;
    } cases[] = {
        {GDK_KEY_k, ctrl_key, "key k", {"menu 11"}},
        {GDK_KEY_z, ctrl_key, "key z kept", {}},
        {GDK_KEY_q, ctrl_key, "key q kept", {}},
        {GDK_KEY_d, ctrl_key, "key d", {}},            // the item is disabled
        {GDK_KEY_u, ctrl_key, "key u", {}},            // its submenu is
        {GDK_KEY_Z, ctrl_shift, "key Z", {"menu 15"}}, // not Ctrl+Z's item
        {GDK_KEY_plus, ctrl_shift, "key +", {"menu 16"}},
        {GDK_KEY_K, ctrl_shift, "key K", {}}, // Shift is no part of Kick's shortcut
    };
    for (const Case& c : cases) {
        recorder.menu_facts.clear();
        std::size_t before = keys_seen().size();
        press_and_settle(c.keyval, c.state);
        auto keys = keys_seen();
        ASSERT_EQ(keys.size(), before + 2) << c.page_sees;
        EXPECT_EQ(keys[before], c.page_sees);
        EXPECT_EQ(recorder.menu_facts, c.menu_facts) << c.page_sees;
    }
    // Once the page lets Ctrl+Q go, it quits, once.
    backend->evaluate_script(7, shown(), "window.letGo = true");
    recorder.menu_facts.clear();
    press_and_settle(GDK_KEY_q, GDK_CONTROL_MASK);
    EXPECT_EQ(recorder.menu_facts, (std::vector<std::string>{"quit"}));
}

TEST_F(GtkMenuTest, PopupOpensAtThePointOfTheContentArea) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded() && !recorder.geometries.empty(); }));
    backend->popup_menu(1, submenu(1, "", {leaf(2, "Cut", MenuRole::Cut), leaf(3, "Inspect")}),
                        LogicalPoint{100, 50});
    WindowRecord* record = gtk().window_by_id(1);
    ASSERT_TRUE(record->popup);
    GtkWidget* menu = record->popup->widget.get();
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(menu); }, std::chrono::milliseconds(5000)) ||
                gtk_widget_get_mapped(menu));
    int mx = 0, my = 0, vx = 0, vy = 0;
    gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(menu)), &mx, &my);
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(view())), &vx, &vy);
    EXPECT_EQ(mx - vx, 100);
    EXPECT_EQ(my - vy, 50);
    const MenuNode* inspect = find_node(record->popup->root, 3);
    ASSERT_TRUE(inspect);
    gtk_menu_item_activate(GTK_MENU_ITEM(inspect->item));
    EXPECT_EQ(recorder.menu_facts, (std::vector<std::string>{"menu 3"}));
}

// One About dialog at a time. The version line is the one the core wrote; the credits are a
// section of their own and hold the credits alone; the other facts go to the dialog's own fields.
TEST_F(GtkMenuTest, AboutShowsOneDialogWithThePanelsFacts) {
    open("page");
    MenuElement about = leaf(11, "About", MenuRole::About);
    about.about = AboutPanel{};
    about.about->name = "Studio X";
    about.about->version = "2104 (2.1)";
    about.about->copyright = "(c) Corvanta";
    about.about->credits = "Made by the studio team";
    about.about->authors = {"Ada", "Grace"};
    about.about->comments = "A comment";
    about.about->license = "MIT";
    about.about->website = "https://example.org/";
    about.about->website_label = "Example";
    backend->set_menu_bar(1, submenu(1, "", {submenu(10, "App", {about})}));
    gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(11).item));
    GtkWidget* dialog = gtk().about_dialog();
    ASSERT_TRUE(GTK_IS_ABOUT_DIALOG(dialog));
    gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(11).item));
    EXPECT_EQ(gtk().about_dialog(), dialog) << "a second About presents the first dialog again";
    GtkAboutDialog* shown = GTK_ABOUT_DIALOG(dialog);
    EXPECT_STREQ(gtk_about_dialog_get_program_name(shown), "Studio X");
    EXPECT_STREQ(gtk_about_dialog_get_version(shown), "2104 (2.1)");
    EXPECT_STREQ(gtk_about_dialog_get_copyright(shown), "(c) Corvanta");
    EXPECT_STREQ(gtk_about_dialog_get_comments(shown), "A comment") << "the credits are not comments";
    EXPECT_STREQ(gtk_about_dialog_get_website(shown), "https://example.org/");
    EXPECT_STREQ(gtk_about_dialog_get_website_label(shown), "Example");
    EXPECT_STREQ(gtk_about_dialog_get_license(shown), "MIT");
    const gchar* const* authors = gtk_about_dialog_get_authors(shown);
    ASSERT_TRUE(authors && authors[0] && authors[1]);
    EXPECT_STREQ(authors[1], "Grace");
    EXPECT_EQ(GTK_WIDGET(gtk_window_get_transient_for(GTK_WINDOW(dialog))), gtk().window_by_id(1)->window);
    EXPECT_TRUE(recorder.menu_facts.empty());
    gtk_widget_destroy(dialog);
    EXPECT_EQ(gtk().about_dialog(), nullptr);
}

// The dialog shows the version line as given (the core writes it); a short version beside it is a
// Mac panel's field, which the dialog has no place for.
TEST_F(GtkMenuTest, AboutShowsTheVersionLineAsGiven) {
    open("page");
    struct Case {
        std::optional<std::string> version, short_version;
        const char* shown; // null: no version line
    };
    for (const Case& c : {Case{"2104 (2.1)", std::nullopt, "2104 (2.1)"}, Case{"2104", "2.1", "2104"},
                          Case{std::nullopt, std::nullopt, nullptr}}) {
        MenuElement about = leaf(11, "About", MenuRole::About);
        about.about = AboutPanel{};
        about.about->version = c.version;
        about.about->short_version = c.short_version;
        backend->set_menu_bar(1, submenu(1, "", {submenu(10, "App", {about})}));
        gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(11).item));
        GtkWidget* dialog = gtk().about_dialog();
        ASSERT_TRUE(GTK_IS_ABOUT_DIALOG(dialog));
        EXPECT_STREQ(gtk_about_dialog_get_version(GTK_ABOUT_DIALOG(dialog)), c.shown)
            << c.version.value_or("-") << " / " << c.short_version.value_or("-");
        gtk_widget_destroy(dialog);
    }
}

// WebKit edits the page on the editing keys itself; the menu items with the same shortcuts must
// not do it a second time.
TEST_F(GtkMenuTest, EditingKeysEditThePageOnce) {
    open_key_page();
    backend->set_menu_bar(1, submenu(1, "",
                                     {submenu(10, "Edit",
                                              {leaf(11, "Copy", MenuRole::Copy, ctrl('C')),
                                               leaf(12, "Paste", MenuRole::Paste, ctrl('V')),
                                               leaf(13, "Select All", MenuRole::SelectAll, ctrl('A'))})}));
    backend->evaluate_script(7, shown(), "t.focus(); t.setSelectionRange(2, 2);" + post("'focused'"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("focused"); }));
    press_and_settle(GDK_KEY_a, GDK_CONTROL_MASK);
    press_and_settle(GDK_KEY_c, GDK_CONTROL_MASK);
    press_and_settle(GDK_KEY_End, GdkModifierType(0));
    press_and_settle(GDK_KEY_v, GDK_CONTROL_MASK);
    backend->evaluate_script(7, shown(), post("'value ' + t.value"));
    ASSERT_TRUE(run_until([&] {
        return std::any_of(recorder.messages.begin(), recorder.messages.end(),
                           [](const Message& m) { return m.text.starts_with("value "); });
    }));
    EXPECT_TRUE(recorder.has_message("value abab")) << recorder.messages.back().text;
    EXPECT_TRUE(recorder.menu_facts.empty());
}

// The editing items act on the focused page when chosen from the menu.
TEST_F(GtkMenuTest, EditingItemsActOnTheFocusedPage) {
    open_key_page();
    backend->set_menu_bar(
        1, submenu(1, "",
                   {submenu(10, "Edit",
                            {leaf(11, "Copy", MenuRole::Copy), leaf(12, "Paste", MenuRole::Paste),
                             leaf(13, "Select All", MenuRole::SelectAll)})}));
    backend->evaluate_script(7, shown(), "t.focus();" + post("'focused'"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("focused"); }));
    for (MenuHandle handle : {13, 11})
        gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(handle).item));
    // Commands run in the web process in order: the collapse to the end comes after the copy.
    backend->evaluate_script(7, shown(), "t.setSelectionRange(2, 2);" + post("'collapsed'"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("collapsed"); }));
    gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(12).item));
    guint asking = g_timeout_add(
        100,
        +[](gpointer self) -> gboolean {
            auto* test = static_cast<GtkTest*>(self);
            test->backend->evaluate_script(7, test->shown(), post("'value ' + t.value"));
            return G_SOURCE_CONTINUE;
        },
        this);
    bool pasted =
        run_until([&] { return recorder.has_message("value abab"); }, std::chrono::milliseconds(5000));
    g_source_remove(asking);
    EXPECT_TRUE(pasted) << recorder.messages.back().text;
}

// Full screen's key is the page's first; one it leaves toggles full screen, in and out again,
// with the bar in a window that fills the screen.
TEST_F(GtkMenuTest, TheFullScreenKeyTogglesOnceThePageLeavesIt) {
    ASSERT_TRUE(harness().window_manager(true));
    open_key_page();
    MenuElement full = leaf(11, "Toggle Full Screen", MenuRole::Fullscreen, Accelerator{KeyCode::F11, 0});
    backend->set_menu_bar(1, submenu(1, "", {submenu(10, "View", {full})}));
    WindowRecord* record = gtk().window_by_id(1);
    auto full_screen_is = [&](bool on) {
        return run_until([&] { return record->state.fullscreen == on; }, 5s);
    };
    press_and_settle(GDK_KEY_F11, GdkModifierType(0));
    ASSERT_TRUE(full_screen_is(true)) << "F11 did not enter full screen";
    EXPECT_EQ(keys_seen().end()[-2], "key F11") << "the page saw it first";
    press_and_settle(GDK_KEY_F11, GdkModifierType(0));
    EXPECT_TRUE(full_screen_is(false)) << "F11 did not leave full screen";
    backend->evaluate_script(7, shown(), "window.keepF11 = true");
    press_and_settle(GDK_KEY_F11, GdkModifierType(0));
    EXPECT_EQ(keys_seen().end()[-2], "key F11 kept");
    run_for(500ms);
    EXPECT_FALSE(record->state.fullscreen) << "the page kept the key";
    EXPECT_TRUE(recorder.menu_facts.empty()) << "full screen is the platform's, not the core's";
}

// Without a picture of its own the About dialog shows the window's icon, the program's wherever it
// runs, not a themed icon name only an installed tree has; the panel's own picture comes first.
TEST_F(GtkMenuTest, AboutShowsTheWindowsIconWithoutOneOfItsOwn) {
    open("page");
    std::vector<std::uint8_t> pixels(4 * 24 * 20, 200);
    backend->change_window(1, window_change::Icon{RgbaImage::checked(pixels, 24, 20).value()});
    std::vector<std::uint8_t> own_pixels(4 * 12 * 10, 90);
    for (bool panel_icon : {false, true}) {
        MenuElement about = leaf(11, "About", MenuRole::About);
        about.about = AboutPanel{};
        about.about->name = "Studio";
        if (panel_icon)
            about.about->icon = RgbaImage::checked(own_pixels, 12, 10).value();
        backend->set_menu_bar(1, submenu(1, "", {submenu(10, "App", {about})}));
        gtk_menu_item_activate(GTK_MENU_ITEM(bar_node(11).item));
        GtkWidget* dialog = gtk().about_dialog();
        ASSERT_TRUE(GTK_IS_ABOUT_DIALOG(dialog));
        GdkPixbuf* logo = gtk_about_dialog_get_logo(GTK_ABOUT_DIALOG(dialog));
        ASSERT_TRUE(logo) << "a themed icon name instead of a picture; panel icon: " << panel_icon;
        EXPECT_EQ(gdk_pixbuf_get_width(logo), panel_icon ? 12 : 24);
        EXPECT_EQ(gdk_pixbuf_get_height(logo), panel_icon ? 10 : 20);
        EXPECT_EQ(gtk_about_dialog_get_logo_icon_name(GTK_ABOUT_DIALOG(dialog)), nullptr);
        gtk_widget_destroy(dialog);
    }
}

} // namespace
} // namespace corvanta::native::conformance
