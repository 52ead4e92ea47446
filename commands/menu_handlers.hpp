#pragma once
// The page channels that hear of menu item activations, by item id. A later registration for an
// id replaces the earlier one. A channel belongs to the document that registered it and goes with
// that document: an item shown after its page navigated away calls nobody. Main thread.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "calls/channel.hpp"

namespace corvanta::commands {

class MenuHandlers {
  public:
    // Far above what a studio registers (one per item of menus of thousands of items); a page
    // cannot make the program hold channels without end.
    static constexpr std::size_t kMaxPerDocument = 100'000;

    using Registration = std::pair<std::string, std::shared_ptr<calls::Channel>>;
    // All of them, in order, or none: a document may hold at most kMaxPerDocument.
    Status set(std::vector<Registration> registrations);
    // Sends the id, as a JSON string, to the channel registered for it; false when there is none.
    bool activated(const std::string& item_id);
    // The web view's document is gone (a new one shows, or the web view closed): so are its channels.
    void drop_webview(native::WebViewId webview);
    std::size_t size() const { return m_channels.size(); }

  private:
    using DocumentKey = std::pair<native::WebViewId, native::DocumentId>;
    static DocumentKey key_of(const calls::Channel& channel) {
        return {channel.owner().webview, channel.owner().document};
    }

    std::unordered_map<std::string, std::shared_ptr<calls::Channel>> m_channels;
    std::map<DocumentKey, std::size_t> m_counts; // channels held per document
};

} // namespace corvanta::commands
