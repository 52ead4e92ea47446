#pragma once
// The native side's record of page listeners: per web view label, per event name, the listeners'
// targets and ids. Ids come from one counter for the whole run.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "events/event_target.hpp"

namespace corvanta::events {

struct ListenerRecord {
    EventTarget target;
    std::uint32_t id = 0;
    bool local = true; // the "listen" call was classified local
};

// Which records an emit may reach: events that carry local file paths go to local listeners only.
enum class Audience { Everyone, LocalOnly };

// The ids one web view must receive for one emit.
struct Delivery {
    std::string webview_label;
    std::vector<std::uint32_t> ids;
};

class EventRegistry {
  public:
    std::uint32_t next_id() { return m_next_id++; }

    void add(const std::string& webview_label, const std::string& event, ListenerRecord record);
    // Removes every record with this name and id, in every web view.
    void remove(const std::string& event, std::uint32_t id);
    // Drops every record of a web view: its document is gone, and with it the page's listeners.
    void remove_webview(const std::string& webview_label);
    // For each web view with matching records, in label order.
    std::vector<Delivery> collect(const std::string& event, const EmitScope& scope,
                                  Audience audience = Audience::Everyone) const;
    // Whether any web view listens for `event` with a target accepted by `wanted`.
    bool any_listener(const std::string& event, const std::function<bool(const EventTarget&)>& wanted) const;

  private:
    std::map<std::string, std::map<std::string, std::vector<ListenerRecord>>> m_by_webview;
    std::uint32_t m_next_id = 0;
};

} // namespace corvanta::events
