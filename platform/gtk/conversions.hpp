#pragma once
// Every translation between the native interface's portable values and GTK's, in one place.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "gobject_ref.hpp"
#include "native/menu.hpp"
#include "native/units.hpp"
#include "native/webview.hpp"
#include "native/window.hpp"

namespace corvanta::native::gtk {

GdkRGBA to_gdk(const Rgba& colour);
// A CSS colour for a style provider; GTK3 windows take their background only through CSS.
std::string to_css(const Rgba& colour);
// A copy of the pixels; null for no icon.
GRef<GdkPixbuf> to_pixbuf(const IconView& icon);

// GDK coordinates are already logical ("application pixels"), top-left origin.
LogicalRect to_logical(const GdkRectangle& rect);
// Window sizes are whole application pixels in GTK.
int to_gtk_length(double logical);
// A desktop coordinate; values from outside may be anything, GDK takes ints.
int to_gtk_coordinate(double logical);
// Size hints are ints in GTK and X11 caps them at 16 bits; "no limit" arrives as +-DBL_MAX.
int to_gtk_hint(double logical, int extra);

struct KeepLayer {
    bool above = false, below = false;
};
KeepLayer to_gtk(WindowLevel level);

WindowState to_window_state(GdkWindowState flags);

// The CSS name GDK knows the shape by ("not-allowed").
const char* css_cursor_name(CursorIcon icon);
GdkWindowEdge to_gtk(ResizeEdge edge);

// The key and modifiers an accelerator means in GDK; keyval 0 for a key GDK has no name for.
struct GdkKey {
    guint keyval = 0;
    GdkModifierType modifiers = GdkModifierType(0);
};
GdkKey to_gdk(const Accelerator& accelerator);

// The freedesktop icon name closest to a named system image ("Add" → "list-add"); null when the
// icon themes have nothing like it.
const char* freedesktop_icon_name(std::string_view stem);

// What an item of WebKit's own context menu does, by its stock action; custom items and actions
// this table does not know are Other.
EngineMenuItem to_engine_menu_item(WebKitContextMenuAction action);

} // namespace corvanta::native::gtk
