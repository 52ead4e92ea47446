// The desktop on GTK: the application's appearance is GTK's one dark-theme preference.

#include "gtk/gtk_fixture.hpp"

namespace corvanta::native::conformance {
namespace {

// The application's appearance is GTK's one dark-theme preference.
TEST_F(GtkTest, AppearanceIsApplicationWide) {
    backend->set_appearance(Theme::Dark);
    EXPECT_EQ(backend->desktop().theme, Theme::Dark);
    backend->set_appearance(std::nullopt);
    backend->set_appearance(Theme::Light);
    GtkSettings* settings = gtk_settings_get_default();
    // Starts as TRUE so that the check below can pass only if the property was really read as
    // false.
    gboolean dark = TRUE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
    EXPECT_FALSE(dark);
}

// Changes GTK's setting directly instead of going through the backend, so the backend has to
// notice it by itself. The loop is not run between a change and its checks: the reports must
// arrive before g_object_set returns.
TEST_F(GtkTest, ThemeChangesReachEveryWindow) {
    WindowSpec first, second;
    first.id = 1;
    second.id = 2;
    ASSERT_TRUE(backend->create_window(first).ok());
    ASSERT_TRUE(backend->create_window(second).ok());
    GtkSettings* settings = gtk_settings_get_default();
    g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
    EXPECT_EQ(backend->desktop().theme, Theme::Dark);
    EXPECT_EQ(recorder.themes, (std::vector<Theme>{Theme::Dark, Theme::Dark}));
    g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
    EXPECT_EQ(backend->desktop().theme, Theme::Light);
    // Two windows times two changes: one report per window for each change, added to the two
    // already recorded.
    EXPECT_EQ(recorder.themes.size(), 4u);
    EXPECT_EQ(recorder.themes.back(), Theme::Light);
}

} // namespace
} // namespace corvanta::native::conformance
