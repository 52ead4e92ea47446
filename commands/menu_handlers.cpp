#include "commands/menu_handlers.hpp"

#include <set>

namespace corvanta::commands {

Status MenuHandlers::set(std::vector<Registration> registrations) {
    // What each document would hold once these replaced what they replace.
    std::map<DocumentKey, std::size_t> counts = m_counts;
    std::set<std::string> seen;
    for (const auto& [id, channel] : registrations) {
        if (!seen.insert(id).second)
            continue;
        if (auto it = m_channels.find(id); it != m_channels.end())
            --counts[key_of(*it->second)];
        if (++counts[key_of(*channel)] > kMaxPerDocument)
            return Error::invalid("a page may register at most " + std::to_string(kMaxPerDocument) +
                                  " menu item handlers");
    }
    // Replaced channels tell their pages they ended once they are let go, after the table is whole.
    std::vector<std::shared_ptr<calls::Channel>> replaced;
    for (auto& [id, channel] : registrations)
        replaced.push_back(std::exchange(m_channels[id], std::move(channel)));
    std::erase_if(counts, [](const auto& entry) { return entry.second == 0; });
    m_counts = std::move(counts);
    return {};
}

bool MenuHandlers::activated(const std::string& item_id) {
    auto it = m_channels.find(item_id);
    if (it == m_channels.end())
        return false;
    std::shared_ptr<calls::Channel> channel = it->second; // the page's answer may replace it
    channel->send(Json(item_id));
    return true;
}

void MenuHandlers::drop_webview(native::WebViewId webview) {
    std::vector<std::shared_ptr<calls::Channel>> dropped;
    std::erase_if(m_channels, [&](auto& entry) {
        if (entry.second->owner().webview != webview)
            return false;
        dropped.push_back(std::move(entry.second));
        return true;
    });
    std::erase_if(m_counts, [&](const auto& entry) { return entry.first.first == webview; });
}

} // namespace corvanta::commands
