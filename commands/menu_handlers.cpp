#include "commands/menu_handlers.hpp"

namespace corvanta::commands {

void MenuHandlers::set(const std::string& item_id, std::shared_ptr<bridge::Channel> channel) {
    std::shared_ptr<bridge::Channel> replaced;
    {
        std::lock_guard lock(m_mutex);
        replaced = std::exchange(m_channels[item_id], std::move(channel));
    }
    // A replaced channel tells its page it ended: outside the lock.
}

bool MenuHandlers::activated(const std::string& item_id) {
    std::shared_ptr<bridge::Channel> channel;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_channels.find(item_id);
        if (it == m_channels.end())
            return false;
        channel = it->second;
    }
    channel->send(Json(item_id));
    return true;
}

} // namespace corvanta::commands
