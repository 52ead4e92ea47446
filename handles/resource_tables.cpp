/*
 * Hands out one handle table per window and per web view, made on first request, beside a single
 * one for the application. They share a random source, but each counts its own budgets. Both maps
 * go through the same find and drop, and close tries the narrowest owner first.
 */
#include "handles/resource_tables.hpp"

namespace corvanta::handles {

// m_random is declared before m_application, so it is ready when the first table copies it.
ResourceTables::ResourceTables(RandomU32 random)
    : m_random(std::move(random)), m_application(std::make_shared<ResourceTable>(m_random)) {}

std::shared_ptr<ResourceTable>
ResourceTables::find(std::map<std::uint64_t, std::shared_ptr<ResourceTable>>& tables, std::uint64_t id,
                     bool make) {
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

// Looks up with make = false, so closing an unknown id leaves no empty table behind. An id found
// in one table is left alone in the wider ones.
Status ResourceTables::close(native::WebViewId webview, native::WindowId window, ResourceId rid) {
    if (auto table = find(m_webviews, webview, false); table && table->close(rid))
        return {};
    if (auto table = find(m_windows, window, false); table && table->close(rid))
        return {};
    if (m_application->close(rid))
        return {};
    return invalid_resource(rid);
}

void ResourceTables::drop(std::map<std::uint64_t, std::shared_ptr<ResourceTable>>& tables, std::uint64_t id) {
    auto it = tables.find(id);
    if (it == tables.end())
        return;
    std::shared_ptr<ResourceTable> table = std::move(it->second);
    tables.erase(it);
    table->clear(); // once out of the map: releasing may run the objects' own clean-up
}

void ResourceTables::drop_window(native::WindowId id) {
    drop(m_windows, id);
}

void ResourceTables::drop_webview(native::WebViewId id) {
    drop(m_webviews, id);
}

void ResourceTables::release_all() {
    std::map<std::uint64_t, std::shared_ptr<ResourceTable>> webviews, windows;
    // Both maps are emptied before any object is released, so clean-up that asks for a table here
    // does not reach an old window or web view table.
    webviews.swap(m_webviews);
    windows.swap(m_windows);
    for (auto& [id, table] : webviews)
        table->clear();
    for (auto& [id, table] : windows)
        table->clear();
    m_application->clear();
}

} // namespace corvanta::handles
