/*
 * Maps a signal's name to the C type of its handler at compile time, by specialising the Signal
 * template that connect and connect_after look up; nothing here runs. The key is the name alone,
 * not the class of the instance, which is passed untyped, so a name can have only one signature
 * and the caller must pass an object that has the signal. The cast in signal.hpp rests on these
 * types: an entry that differs from the toolkit's would compile and hand the handler wrong
 * arguments. Names starting with notify:: need no entry.
 */
#pragma once
// The GTK and WebKit signals the backend connects, each with its handler's C signature as the
// toolkit documents it.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "signal.hpp"

namespace corvanta::native::gtk {

// Windows and widgets.
template <> struct Signal<"delete-event"> { using type = gboolean(GtkWidget*, GdkEvent*, gpointer); };
template <> struct Signal<"destroy"> { using type = void(GtkWidget*, gpointer); };
template <> struct Signal<"configure-event"> {
    using type = gboolean(GtkWidget*, GdkEventConfigure*, gpointer);
};
template <> struct Signal<"window-state-event"> {
    using type = gboolean(GtkWidget*, GdkEventWindowState*, gpointer);
};
template <> struct Signal<"key-press-event"> { using type = gboolean(GtkWidget*, GdkEventKey*, gpointer); };
// GTK also sends double and triple presses through this signal, so a handler has to look at the
// event's type to count a press once.
template <> struct Signal<"button-press-event"> {
    using type = gboolean(GtkWidget*, GdkEventButton*, gpointer);
};
template <> struct Signal<"button-release-event"> {
    using type = gboolean(GtkWidget*, GdkEventButton*, gpointer);
};
template <> struct Signal<"size-allocate"> { using type = void(GtkWidget*, GtkAllocation*, gpointer); };
template <> struct Signal<"response"> { using type = void(GtkDialog*, gint, gpointer); };
template <> struct Signal<"hide"> { using type = void(GtkWidget*, gpointer); };
template <> struct Signal<"map"> { using type = void(GtkWidget*, gpointer); };

// Menus.
template <> struct Signal<"activate"> { using type = void(GtkMenuItem*, gpointer); };
// Three parameters are untyped pointers: the first two are rectangles and only the last is the
// user data, a mix-up the compiler cannot catch.
template <> struct Signal<"popped-up"> {
    using type = void(GtkMenu*, gpointer, gpointer, gboolean, gboolean, gpointer);
};

// Files dragged onto a widget.
template <> struct Signal<"drag-motion"> {
    using type = gboolean(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer);
};
// GTK emits this before drag-drop as well, so a leave alone does not mean that the drag went
// elsewhere.
template <> struct Signal<"drag-leave"> { using type = void(GtkWidget*, GdkDragContext*, guint, gpointer); };
template <> struct Signal<"drag-drop"> {
    using type = gboolean(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer);
};
template <> struct Signal<"drag-data-received"> {
    using type = void(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*, guint, guint, gpointer);
};

// Web views.
template <> struct Signal<"decide-policy"> {
    using type = gboolean(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
};
template <> struct Signal<"create"> {
    using type = GtkWidget*(WebKitWebView*, WebKitNavigationAction*, gpointer);
};
template <> struct Signal<"load-changed"> { using type = void(WebKitWebView*, WebKitLoadEvent, gpointer); };
template <> struct Signal<"load-failed"> {
    using type = gboolean(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
};
template <> struct Signal<"web-process-terminated"> {
    using type = void(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);
};
template <> struct Signal<"permission-request"> {
    using type = gboolean(WebKitWebView*, WebKitPermissionRequest*, gpointer);
};
// TRUE refuses the full screen; FALSE lets WebKit go on.
template <> struct Signal<"enter-fullscreen"> { using type = gboolean(WebKitWebView*, gpointer); };
// The messages that the extension sends to the view arrive here; TRUE says that the handler has
// dealt with one.
template <> struct Signal<"user-message-received"> {
    using type = gboolean(WebKitWebView*, WebKitUserMessage*, gpointer);
};

// Print operations.
template <> struct Signal<"finished"> { using type = void(WebKitPrintOperation*, gpointer); };

// Downloads ("finished" is the print operation's entry; a download's is connected by hand).
template <> struct Signal<"decide-destination"> { using type = gboolean(WebKitDownload*, gchar*, gpointer); };
// A download that fails still emits "finished" after this.
template <> struct Signal<"failed"> { using type = void(WebKitDownload*, GError*, gpointer); };

// Web contexts.
template <> struct Signal<"download-started"> {
    using type = void(WebKitWebContext*, WebKitDownload*, gpointer);
};
template <> struct Signal<"initialize-web-extensions"> { using type = void(WebKitWebContext*, gpointer); };

} // namespace corvanta::native::gtk
