// Connections the typed signal helper must refuse. Each case is compiled on its own; case 0 holds
// the accepted forms, so a refusal cannot come from a broken setup.

#include "signal_table.hpp"

using namespace corvanta::native::gtk;

namespace {

[[maybe_unused]] gboolean on_delete(GtkWidget*, GdkEvent*, gpointer) noexcept {
    return FALSE;
}

[[maybe_unused]] gboolean may_throw(GtkWidget*, GdkEvent*, gpointer) {
    return FALSE;
}

// The shape of "destroy", not of "delete-event".
[[maybe_unused]] void on_destroy(GtkWidget*, gpointer) noexcept {}

} // namespace

void connect_cases([[maybe_unused]] GtkWidget* window) {
#if CORVANTA_CASE == 0
    connect<"delete-event">(window, on_delete, nullptr);
    connect_after<"destroy">(window, on_destroy, nullptr);
    connect<"notify::title">(
        window, [](GObject*, GParamSpec*, gpointer) noexcept {}, nullptr);
    (void)to_gcallback<void(GtkWidget*, gpointer)>(on_destroy);
#elif CORVANTA_CASE == 1
    connect<"delete-event">(window, may_throw, nullptr);
#elif CORVANTA_CASE == 2
    connect<"delete-event">(window, on_destroy, nullptr);
#elif CORVANTA_CASE == 3
    connect<"no-such-signal">(window, on_delete, nullptr);
#elif CORVANTA_CASE == 4
    connect<"destroy">(
        window, [](GtkWidget*, gpointer) {}, nullptr);
#elif CORVANTA_CASE == 5
    connect<"notify::title">(window, on_destroy, nullptr);
#elif CORVANTA_CASE == 6
    (void)to_gcallback<void(GtkWidget*, gpointer)>(on_delete);
#endif
}
