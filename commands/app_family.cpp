/*
 * Answers the application's own commands from a table that maps each name to a handler. Fixed
 * facts are resolved from values stored when the table is built, while the other handlers read
 * their arguments, act through m_actions or m_resources, and then resolve. A failed argument check
 * returns through TRY before anything has been done or resolved.
 */
#include "commands/app_family.hpp"

#include "calls/arguments.hpp"
#include "config/window_appearance_reader.hpp"
#include "handles/image.hpp"

namespace corvanta::commands {
namespace {

// The value is captured once and resolved again on every call, so the handler needs nothing from
// the family object.
calls::CommandTable::Handler answer(Json value) {
    return [value = std::move(value)](calls::Call& call) -> Status {
        call.resolver.resolve(value);
        return {};
    };
}

Json optional_text(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json();
}

// A data store identifier is 16 bytes.
Result<std::vector<std::uint8_t>> read_store_identifier(const Json& value) {
    if (!value.is_array())
        return json::invalid_type(value, "an array of length 16");
    // Length is tested apart from type so that the error fits: a string is an invalid type, an
    // array of 15 numbers an invalid value.
    if (value.size() != 16)
        return json::invalid_value(value, "an array of length 16");
    return json::read_sequence(value, json::read_u8);
}

} // namespace

// The table reads m_facts while it is being built, so m_facts must be declared before m_commands
// in the class. Several handlers capture this, so the object must stay at the same address while
// its table is in use.
AppFamily::AppFamily(Facts facts, Actions actions, handles::ResourceTables& resources)
    : m_facts(std::move(facts)), m_actions(std::move(actions)), m_resources(resources),
      m_commands({
          {"name", answer(m_facts.name)},
          {"version", answer(m_facts.version)},
          {"nuvet_version", answer(kShellVersion)},
          {"identifier", answer(m_facts.identifier)},
          {"bundle_type", answer(optional_text(m_facts.bundle_type))},
          {"app_show",
           [this](calls::Call& call) {
               m_actions.act(native::AppAction::Show);
               call.resolver.resolve(Json());
               return Status{};
           }},
          {"app_hide",
           [this](calls::Call& call) {
               m_actions.act(native::AppAction::Hide);
               call.resolver.resolve(Json());
               return Status{};
           }},
          {"default_window_icon", [this](calls::Call& call) { return default_window_icon(call); }},
          {"set_app_theme", [this](calls::Call& call) { return set_app_theme(call); }},
          {"set_dock_visibility", [this](calls::Call& call) { return set_dock_visibility(call); }},
          // WebKitGTK keeps website data per context and names no stores.
          {"fetch_data_store_identifiers", answer(Json::array())},
          {"remove_data_store", [this](calls::Call& call) { return remove_data_store(call); }},
      }) {}

// A copy, registered in the calling web view's table: closing it leaves the built-in icon alone.
Status AppFamily::default_window_icon(calls::Call& call) {
    if (!m_facts.default_icon) {
        call.resolver.resolve(Json());
        return {};
    }
    const auto& icon = *m_facts.default_icon;
    // The pixels are copied and checked before anything is registered, so an icon that fails the
    // check leaves no entry in the table.
    auto image = std::make_shared<handles::Image>(TRY(handles::checked_icon(
        std::vector<std::uint8_t>(icon.rgba.begin(), icon.rgba.end()), icon.width, icon.height)));
    auto rid = TRY(m_resources.webview(call.caller.webview)->add(std::move(image)));
    call.resolver.resolve(Json(rid));
    return {};
}

Status AppFamily::set_app_theme(calls::Call& call) {
    calls::ArgumentReader args(call);
    // The argument is optional, and an empty theme is passed on to set_theme as it is.
    auto theme = TRY(args.optional<native::Theme>("theme", config::read_theme));
    m_actions.set_theme(theme);
    call.resolver.resolve(Json());
    return {};
}

Status AppFamily::set_dock_visibility(calls::Call& call) {
    calls::ArgumentReader args(call);
    bool visible = TRY(args.required<bool>("visible", json::read_bool));
    // Both directions share one command: visible true becomes ShowDockIcon, false becomes
    // HideDockIcon.
    m_actions.act(visible ? native::AppAction::ShowDockIcon : native::AppAction::HideDockIcon);
    call.resolver.resolve(Json());
    return {};
}

// There is no store to delete on this platform: the identifier is checked, nothing else happens.
Status AppFamily::remove_data_store(calls::Call& call) {
    calls::ArgumentReader args(call);
    // The value read is discarded; the call is made for its error, which a missing or malformed
    // "uuid" returns to the page's call.
    TRY(args.required<std::vector<std::uint8_t>>("uuid", read_store_identifier));
    call.resolver.resolve(Json());
    return {};
}

} // namespace corvanta::commands
