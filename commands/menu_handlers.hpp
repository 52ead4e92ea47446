#pragma once
// The page channels that hear of menu item activations, by item id. Application-wide: a later
// registration for an id replaces the earlier one, and nothing is removed. Any thread.

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "bridge/channel.hpp"

namespace corvanta::commands {

class MenuHandlers {
  public:
    void set(const std::string& item_id, std::shared_ptr<bridge::Channel> channel);
    // Sends the id, as a JSON string, to the channel registered for it; false when there is none.
    bool activated(const std::string& item_id);

  private:
    std::mutex m_mutex; // held for the lookup or update only
    std::unordered_map<std::string, std::shared_ptr<bridge::Channel>> m_channels;
};

} // namespace corvanta::commands
