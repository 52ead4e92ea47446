/*
 * Stores listener records in nested ordered maps and scans them to find who hears an event. Adding
 * creates the map levels on demand, and removal by id drops an event's list once it is empty. Both
 * queries look the event up under each web view and leave the maps unchanged.
 */
#include "events/event_registry.hpp"

namespace corvanta::events {

void EventRegistry::add(const std::string& webview_label, const std::string& event, ListenerRecord record) {
    m_by_webview[webview_label][event].push_back(std::move(record));
}

void EventRegistry::remove(const std::string& event, std::uint32_t id) {
    for (auto& [label, events] : m_by_webview) {
        auto it = events.find(event);
        if (it == events.end())
            continue;
        std::erase_if(it->second, [&](const ListenerRecord& r) { return r.id == id; });
        // Erasing from the inner map leaves the outer loop's iterator valid; the web view's own
        // entry stays, even with no events left.
        if (it->second.empty())
            events.erase(it);
    }
}

void EventRegistry::remove_webview(const std::string& webview_label) {
    m_by_webview.erase(webview_label);
}

std::vector<Delivery> EventRegistry::collect(const std::string& event, const EmitScope& scope,
                                             Audience audience) const {
    std::vector<Delivery> out;
    for (const auto& [label, events] : m_by_webview) {
        auto it = events.find(event);
        if (it == events.end())
            continue;
        Delivery delivery{label, {}};
        // Ids keep registration order: if records 4, 7 and 9 are stored and only 7 fails the test,
        // the delivery holds 4 and 9.
        for (const auto& record : it->second)
            if (listener_matches(record.target, scope) && (audience == Audience::Everyone || record.local))
                delivery.ids.push_back(record.id);
        if (!delivery.ids.empty())
            out.push_back(std::move(delivery));
    }
    return out;
}

bool EventRegistry::any_listener(const std::string& event,
                                 const std::function<bool(const EventTarget&)>& wanted) const {
    for (const auto& [label, events] : m_by_webview) {
        auto it = events.find(event);
        if (it == events.end())
            continue;
        for (const auto& record : it->second)
            if (wanted(record.target))
                return true;
    }
    return false;
}

} // namespace corvanta::events
