#pragma once
// Owning holders for GLib allocations, so every early return releases what it took.

#include <glib-object.h>

#include <utility>

namespace corvanta::native::gtk {

// One strong reference to a GObject; adopts a reference the caller already owns.
template <typename T> class GRef {
  public:
    GRef() = default;
    explicit GRef(T* adopted) : m_ptr(adopted) {}
    static GRef ref(T* borrowed) {
        return GRef(borrowed ? static_cast<T*>(g_object_ref(borrowed)) : nullptr);
    }
    GRef(const GRef& other) : m_ptr(other.m_ptr ? static_cast<T*>(g_object_ref(other.m_ptr)) : nullptr) {}
    GRef(GRef&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    GRef& operator=(GRef other) noexcept {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }
    ~GRef() {
        if (m_ptr)
            g_object_unref(m_ptr);
    }

    T* get() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

  private:
    T* m_ptr = nullptr;
};

// A g_malloc'ed string.
class GText {
  public:
    explicit GText(gchar* adopted) : m_ptr(adopted) {}
    GText(const GText&) = delete;
    GText& operator=(const GText&) = delete;
    ~GText() { g_free(m_ptr); }
    const gchar* get() const { return m_ptr; }

  private:
    gchar* m_ptr;
};

} // namespace corvanta::native::gtk
