/*
 * Streams values from native code to a page callback, choosing the route for each by its size. A
 * small value travels inside the evaluated script; a large one is parked in the shared store, and
 * the script carries only its number, which the page sends back through the fetch command to
 * collect it. Each value takes its index from one counter per channel, and the destructor sends
 * that counter's final value. A parked value is bound to one document and leaves the store on
 * fetch, on a failed script or with its web view.
 */
#include "calls/channel.hpp"

#include "calls/arguments.hpp"
#include "calls/ipc_request.hpp"
#include "calls/json_reader.hpp"
#include "page_scripts/page_scripts.hpp"

namespace corvanta::calls {

std::uint32_t ChannelDataStore::park(PageDocument owner, CallAnswer value) {
    std::uint32_t id = m_next.fetch_add(1);
    std::lock_guard lock(m_mutex);
    m_values[id] = Parked{owner, std::move(value)};
    return id;
}

std::optional<CallAnswer> ChannelDataStore::take(std::uint32_t id, const PageDocument& caller) {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(id);
    // A number parked for another document looks the same as an unknown one, and the value stays
    // for its owner.
    if (it == m_values.end() || !(it->second.owner == caller))
        return std::nullopt;
    CallAnswer value = std::move(it->second.value);
    m_values.erase(it);
    return value;
}

void ChannelDataStore::drop_webview(native::WebViewId webview) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_values, [&](const auto& entry) { return entry.second.owner.webview == webview; });
}

size_t ChannelDataStore::size() const {
    std::lock_guard lock(m_mutex);
    return m_values.size();
}

Channel::Channel(std::uint32_t callback_id, PageDocument owner, std::shared_ptr<ChannelDataStore> store,
                 ScriptEvaluator evaluate)
    : m_id(callback_id), m_owner(owner), m_store(std::move(store)), m_evaluate(std::move(evaluate)) {}

Channel::~Channel() {
    evaluate(page_scripts::render_channel_end_script(m_id, m_index.load()));
}

void Channel::send(const Json& value) {
    std::uint32_t index = m_index.fetch_add(1);
    std::string text = page_scripts::json_text(value);
    // With the limit at 8192, a text of 8191 bytes goes inline and one of 8192 is parked.
    if (text.size() < kDirectJsonLimit)
        evaluate(page_scripts::render_channel_message_script(m_id, text, index));
    else
        park({CallAnswer::Kind::Json, value, {}}, index);
}

void Channel::send_bytes(const Bytes& bytes) {
    std::uint32_t index = m_index.fetch_add(1);
    if (bytes.size() < kDirectBytesLimit)
        evaluate(page_scripts::render_channel_bytes_script(m_id, bytes, index));
    else
        park({CallAnswer::Kind::Bytes, nullptr, bytes}, index);
}

// A script that could not be made would reach the page as nothing; the value is dropped instead.
void Channel::evaluate(Result<std::string> script) {
    if (script.ok())
        m_evaluate(std::move(*script));
}

void Channel::park(CallAnswer value, std::uint32_t index) {
    // Parked before the script is made, because the script carries the number the store hands out.
    std::uint32_t data_id = m_store->park(m_owner, std::move(value));
    auto script = page_scripts::render_channel_fetch_script(m_id, data_id, index);
    if (!script.ok()) {
        // Nothing will ask for it.
        (void)m_store->take(data_id, m_owner);
        return;
    }
    m_evaluate(std::move(*script));
}

Result<std::uint32_t> parse_channel_id(const Json& value) {
    if (!value.is_string())
        return json::invalid_type(value, "a string");
    constexpr std::string_view prefix = "__CHANNEL__:";
    const auto& text = value.get_ref<const std::string&>();
    std::optional<std::uint32_t> id;
    // The first `substr` clamps on short text, and the second runs only after the prefix matched,
    // so its start is in range. `__CHANNEL__:7` gives 7.
    if (std::string_view(text).substr(0, prefix.size()) == prefix)
        id = parse_decimal_u32(std::string_view(text).substr(prefix.size()));
    if (!id)
        return Error::invalid("invalid channel value `" + text +
                              "`, expected a string in the `__CHANNEL__:ID` format");
    return *id;
}

ChannelFamily::ChannelFamily(std::shared_ptr<ChannelDataStore> store)
    : m_store(std::move(store)), m_commands({{"fetch", [this](Call& call) { return fetch(call); }}}) {}

Status ChannelFamily::fetch(Call& call) {
    auto header = find_header(call.headers, "Nuvet-Channel-Id");
    std::optional<std::uint32_t> id;
    if (header && is_visible_ascii(*header))
        id = parse_decimal_u32(*header);
    if (!id)
        return Error::invalid("missing channel id header");
    // The owner is built from the calling web view and document, not from anything in the headers,
    // so naming another document's number finds nothing. The value is removed here, so a second
    // fetch finds nothing either.
    auto value = m_store->take(*id, PageDocument{call.caller.webview, call.caller.document});
    if (!value)
        return Error::not_found("data not found");
    if (value->kind == CallAnswer::Kind::Bytes)
        call.resolver.resolve_bytes(std::move(value->bytes));
    else
        call.resolver.resolve(std::move(value->value));
    return {};
}

} // namespace corvanta::calls
