#pragma once
// GObject signal connections that keep the handler's type. Each signal a caller connects has an
// entry giving its handler's C signature (signal_table.hpp), so a handler of another shape, or one
// for a signal with no entry, does not compile. Handlers must be noexcept: an exception escaping
// one stops the program at the handler instead of unwinding through GLib's C frames.

#include <glib-object.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace corvanta::native::gtk {

// A signal's name as a template argument: "delete-event", "notify::is-active".
template <std::size_t N> struct SignalName {
    char text[N];
    constexpr SignalName(const char (&name)[N]) { std::copy_n(name, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// The handler signature of a signal, user data last. Property notifications share one; any other
// signal needs an explicit specialisation.
template <SignalName Name> struct Signal {
    static_assert(Name.view().starts_with("notify::"), "the signal has no entry in the signal table");
    using type = void(GObject*, GParamSpec*, gpointer);
};

namespace detail {
template <typename> struct NoThrow;
template <typename R, typename... Args> struct NoThrow<R(Args...)> { using type = R (*)(Args...) noexcept; };
} // namespace detail

// A C callback of the given signature that cannot throw.
template <typename Signature> using Handler = typename detail::NoThrow<Signature>::type;

// The only place a handler loses its type, for the C interfaces that take a GCallback.
template <typename Signature> GCallback to_gcallback(Handler<Signature> handler) {
    return reinterpret_cast<GCallback>(handler);
}

template <SignalName Name>
gulong connect(gpointer instance, Handler<typename Signal<Name>::type> handler, gpointer data) {
    return g_signal_connect_data(instance, Name.text, to_gcallback<typename Signal<Name>::type>(handler),
                                 data, nullptr, GConnectFlags(0));
}

template <SignalName Name>
gulong connect_after(gpointer instance, Handler<typename Signal<Name>::type> handler, gpointer data) {
    return g_signal_connect_data(instance, Name.text, to_gcallback<typename Signal<Name>::type>(handler),
                                 data, nullptr, G_CONNECT_AFTER);
}

} // namespace corvanta::native::gtk
