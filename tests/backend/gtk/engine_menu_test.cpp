// WebKit's own context menu on GTK, opened by real right clicks: it holds only the items the web
// view keeps, with no separator left at an edge or beside another, and nothing is shown when
// nothing is left.

#include <algorithm>
#include <chrono>
#include <vector>

#include "gtk/gtk_fixture.hpp"
#include "suite/x11_input.hpp"

namespace corvanta::native::conformance {
namespace {

using namespace std::chrono_literals;

// What the program keeps: everything but what would navigate, open windows or inspect.
EngineMenuItems kept_items() {
    auto items = EngineMenuItems::all();
    for (EngineMenuItem item :
         {EngineMenuItem::OpenLink, EngineMenuItem::OpenInNewWindow, EngineMenuItem::Back,
          EngineMenuItem::Forward, EngineMenuItem::Stop, EngineMenuItem::Reload, EngineMenuItem::Inspect})
        items.keep(item, false);
    return items;
}

class EngineMenuTest : public GtkTest {
  protected:
    // The page: a link across the top, plain text below; it reports each contextmenu event.
    void open_page() {
        recorder.pages["page"] =
            "<body style='margin:0'><a href='nuvet://localhost/next' style='display:block;height:100px;"
            "font-size:40px'>a link</a><p id=p style='margin-top:150px'>plain text</p><script>"
            "addEventListener('contextmenu', () => " +
            post("'contextmenu'") + ");" + post("'ready'") + "</script></body>";
        recorder.pages["next"] = "<p>next</p>";
        WindowSpec window;
        window.id = k_window;
        window.properties = {window_change::Title{"backend test"}, window_change::InnerSize{{640, 480}}};
        ASSERT_TRUE(backend->create_window(window).ok());
        WebViewSpec spec;
        spec.id = k_view;
        spec.url = "nuvet://localhost/page";
        spec.incognito = true;
        spec.engine_menu = kept_items();
        spec.properties = {webview_change::Visible{true}};
        ASSERT_TRUE(backend->create_webview(k_window, spec).ok());
        ASSERT_TRUE(run_until([&] { return recorder.has_message("ready"); }));
        // Runs after the backend's handler: sees the menu as it will be shown, and shows it.
        g_signal_connect(view(), "context-menu",
                         G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                        WebKitHitTestResult*, gpointer self) -> gboolean {
                             auto& test = *static_cast<EngineMenuTest*>(self);
                             test.menus_shown.emplace_back();
                             for (GList* it = webkit_context_menu_get_items(menu); it; it = it->next)
                                 test.menus_shown.back().push_back(webkit_context_menu_item_get_stock_action(
                                     WEBKIT_CONTEXT_MENU_ITEM(it->data)));
                             return FALSE;
                         }),
                         this);
    }
    // A right click at a point of the page; true once the page saw it.
    bool right_click(double x, double y) {
        std::size_t before = std::count_if(recorder.messages.begin(), recorder.messages.end(),
                                           [](const Message& m) { return m.text == "contextmenu"; });
        int ox = 0, oy = 0;
        gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(view())), &ox, &oy);
        GtkAllocation at;
        gtk_widget_get_allocation(GTK_WIDGET(view()), &at);
        if (!x11::right_click({double(ox + at.x) + x, double(oy + at.y) + y}))
            return false;
        return run_until([&] {
            return std::size_t(std::count_if(recorder.messages.begin(), recorder.messages.end(),
                                             [](const Message& m) { return m.text == "contextmenu"; })) >
                   before;
        });
    }
    // A menu on screen, if any: the test shows no other.
    static GtkWidget* open_menu() {
        GtkWidget* found = nullptr;
        GList* toplevels = gtk_window_list_toplevels();
        for (GList* it = toplevels; it; it = it->next) {
            GtkWidget* child = gtk_bin_get_child(GTK_BIN(it->data));
            if (child && GTK_IS_MENU(child) && gtk_widget_get_mapped(child))
                found = child;
        }
        g_list_free(toplevels);
        return found;
    }

    std::vector<std::vector<WebKitContextMenuAction>> menus_shown; // each menu about to be shown
};

bool tidy(const std::vector<WebKitContextMenuAction>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        bool separator = items[i] == WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;
        if (separator &&
            (i == 0 || i + 1 == items.size() || items[i - 1] == WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION))
            return false;
    }
    return true;
}

TEST_F(EngineMenuTest, ALinksMenuKeepsCopyingAndDownloadingOnly) {
    open_page();
    ASSERT_TRUE(right_click(60, 50));
    ASSERT_TRUE(run_until([&] { return !menus_shown.empty() && open_menu(); }, 5s)) << "no menu on the link";
    const auto& items = menus_shown.back();
    auto has = [&](WebKitContextMenuAction action) {
        return std::find(items.begin(), items.end(), action) != items.end();
    };
    EXPECT_TRUE(has(WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD));
    EXPECT_TRUE(has(WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK)) << "downloads ask where to save";
    for (auto removed :
         {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
          WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
          WEBKIT_CONTEXT_MENU_ACTION_STOP, WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
          WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT})
        EXPECT_FALSE(has(removed)) << removed;
    EXPECT_TRUE(tidy(items));
    gtk_menu_popdown(GTK_MENU(open_menu()));
}

// The page's own menu is history and reloading, all of it left out: no menu at all.
TEST_F(EngineMenuTest, APlainPagesMenuLeftEmptyIsNotShown) {
    open_page();
    ASSERT_TRUE(right_click(60, 300));
    run_for(500ms);
    EXPECT_TRUE(menus_shown.empty()) << "shown with " << menus_shown.back().size() << " items";
    EXPECT_FALSE(open_menu());
}

// Selected text keeps its Copy, and nothing that reloads or navigates comes with it.
TEST_F(EngineMenuTest, SelectedTextKeepsCopy) {
    open_page();
    backend->evaluate_script(k_view, shown(), "getSelection().selectAllChildren(p);" + post("'selected'"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("selected"); }));
    ASSERT_TRUE(right_click(40, 265));
    ASSERT_TRUE(run_until([&] { return !menus_shown.empty(); }, 5s)) << "no menu on the selection";
    const auto& items = menus_shown.back();
    EXPECT_NE(std::find(items.begin(), items.end(), WEBKIT_CONTEXT_MENU_ACTION_COPY), items.end());
    for (auto action : items)
        EXPECT_TRUE(action != WEBKIT_CONTEXT_MENU_ACTION_RELOAD &&
                    action != WEBKIT_CONTEXT_MENU_ACTION_GO_BACK && action != WEBKIT_CONTEXT_MENU_ACTION_STOP)
            << action;
    EXPECT_TRUE(tidy(items));
    if (GtkWidget* menu = open_menu())
        gtk_menu_popdown(GTK_MENU(menu));
}

} // namespace
} // namespace corvanta::native::conformance
