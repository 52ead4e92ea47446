/*
 * Groups resource tables by lifetime: one per window, one per web view and one for the
 * application. Window and web view tables are made on first request and emptied when their owner
 * is dropped. m_mutex guards only the two maps; each table locks itself, so tables are cleared
 * after m_mutex is released.
 */
#include "bridge/resource_tables.hpp"

namespace corvanta::bridge {

// Members are initialized in declaration order, so m_random must be declared before m_application,
// which copies it.
ResourceTables::ResourceTables(RandomU32 random)
    : m_random(std::move(random)), m_application(std::make_shared<ResourceTable>(m_random)) {}

// The returned shared pointer keeps a table alive even if its owner is dropped meanwhile. With
// make false an unknown id gives null and adds nothing to the map.
std::shared_ptr<ResourceTable>
ResourceTables::find(std::map<std::uint64_t, std::shared_ptr<ResourceTable>>& tables, std::uint64_t id,
                     bool make) {
    std::lock_guard lock(m_mutex);
    auto it = tables.find(id);
    if (it != tables.end())
        return it->second;
    if (!make)
        return nullptr;
    return tables.emplace(id, std::make_shared<ResourceTable>(m_random)).first->second;
}

std::shared_ptr<ResourceTable> ResourceTables::window(native::WindowId id) {
    return find(m_windows, id, true);
}

std::shared_ptr<ResourceTable> ResourceTables::webview(native::WebViewId id) {
    return find(m_webviews, id, true);
}

// Searches from the narrowest owner outward and stops at the first hit. Ids are unique only within
// one table, so if two tables hold the same id, the web view's goes first.
Status ResourceTables::close(native::WebViewId webview, native::WindowId window, ResourceId rid) {
    if (auto table = find(m_webviews, webview, false); table && table->close(rid))
        return {};
    if (auto table = find(m_windows, window, false); table && table->close(rid))
        return {};
    if (m_application->close(rid))
        return {};
    return invalid_resource(rid);
}

void ResourceTables::drop_window(native::WindowId id) {
    std::shared_ptr<ResourceTable> table;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_windows.find(id);
        if (it == m_windows.end())
            return;
        // Once detached from the map, the table can be cleared without m_mutex, letting resource
        // destructors use these tables again.
        table = std::move(it->second);
        m_windows.erase(it);
    }
    table->clear();
}

void ResourceTables::drop_webview(native::WebViewId id) {
    std::shared_ptr<ResourceTable> table;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_webviews.find(id);
        if (it == m_webviews.end())
            return;
        table = std::move(it->second);
        m_webviews.erase(it);
    }
    table->clear();
}

void ResourceTables::release_all() {
    std::map<std::uint64_t, std::shared_ptr<ResourceTable>> webviews, windows;
    {
        std::lock_guard lock(m_mutex);
        webviews.swap(m_webviews);
        windows.swap(m_windows);
    }
    for (auto& [id, table] : webviews)
        table->clear();
    for (auto& [id, table] : windows)
        table->clear();
    // The application table is emptied but stays in place, so it can still take resources.
    m_application->clear();
}

} // namespace corvanta::bridge
