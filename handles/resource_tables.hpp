#pragma once
// The resource tables of the application, each window and each web view. A table lives as long
// as its owner and releases what it still holds with it.

#include <map>
#include <memory>

#include "handles/resource_table.hpp"
#include "native/units.hpp"

namespace corvanta::handles {

class ResourceTables {
  public:
    explicit ResourceTables(RandomU32 random = system_random_u32);

    ResourceTable& application() { return *m_application; }
    // Made on first use. The table stays valid for the caller while it holds the pointer.
    std::shared_ptr<ResourceTable> window(native::WindowId id);
    std::shared_ptr<ResourceTable> webview(native::WebViewId id);

    // The calling web view's table, then its window's, then the application's: the first that
    // holds the id drops it. "The resource id {rid} is invalid." when none does.
    Status close(native::WebViewId webview, native::WindowId window, ResourceId rid);

    // The owner went away: its table releases everything.
    void drop_window(native::WindowId id);
    void drop_webview(native::WebViewId id);
    // The application is exiting: web views, windows, then the application's own.
    void release_all();

  private:
    std::shared_ptr<ResourceTable> find(std::map<std::uint64_t, std::shared_ptr<ResourceTable>>& tables,
                                        std::uint64_t id, bool make);
    void drop(std::map<std::uint64_t, std::shared_ptr<ResourceTable>>& tables, std::uint64_t id);

    RandomU32 m_random;
    std::shared_ptr<ResourceTable> m_application;
    std::map<std::uint64_t, std::shared_ptr<ResourceTable>> m_windows, m_webviews;
};

} // namespace corvanta::handles
