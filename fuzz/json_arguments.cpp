// The readers of the richest arguments a page sends, behind one JSON text: window options (the
// window-entry reader), menu item descriptions, colours, sizes and positions, event targets.
// Each reader answers the same for the same value, and what it accepts holds the value's shape.
#include <cstdint>
#include <string>

#include "calls/json_reader.hpp"
#include "commands/menu_description.hpp"
#include "commands/window_geometry_args.hpp"
#include "config/color_reader.hpp"
#include "config/window_entry_reader.hpp"
#include "events/event_name.hpp"
#include "events/event_target.hpp"
#include "fuzz_check.hpp"

using namespace corvanta;

namespace {

// Reading twice gives the same outcome and, for a refusal, the same words.
template <typename Read> auto read_twice(const Read& read, const Json& value) {
    auto first = read(value);
    auto second = read(value);
    FUZZ_CHECK(first.ok() == second.ok());
    // Comparing the messages as well catches a refusal whose words depend on state left over from
    // the first read.
    if (!first.ok())
        FUZZ_CHECK(!first.error().message.empty() && first.error().message == second.error().message);
    return first;
}

// Checks one level of descriptions against the JSON they came from. A refused list ends the check,
// since only accepted values promise a shape.
void check_descriptions(const Json& value) {
    auto items = read_twice(commands::read_item_descriptions, value);
    if (!items.ok())
        return;
    // Equal sizes mean no entry was dropped or added, which is what lets the loop pair items[i]
    // with value[i].
    FUZZ_CHECK(value.is_array() && items->size() == value.size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        const auto& item = (*items)[i];
        const Json& entry = value[i];
        using Form = commands::ItemDescription::Form;
        switch (item.form) {
        case Form::Existing:
            FUZZ_CHECK(entry.is_array() && entry.size() == 2);
            break;
        case Form::Check:
            FUZZ_CHECK(entry.is_object() && entry.contains("checked") && entry["checked"].is_boolean());
            FUZZ_CHECK(item.checked == entry["checked"].get<bool>());
            break;
        case Form::Submenu:
            // Only the number of children is compared; the children's own forms are not visited
            // from here.
            FUZZ_CHECK(entry.is_object() && entry.contains("items") && entry["items"].is_array());
            FUZZ_CHECK(item.items.size() == entry["items"].size());
            break;
        case Form::Predefined:
            FUZZ_CHECK(entry.is_object() && entry.contains("item"));
            break;
        // Each form without a case of its own must come from an object with a string "text".
        default:
            FUZZ_CHECK(entry.is_object() && entry.contains("text") && entry["text"].is_string());
            break;
        }
    }
}

} // namespace

// Parses the input once and passes the same value to each reader, whatever its shape, so readers
// also meet values meant for others. Input that is not JSON ends the run early, as there is no
// value to read. Where the result is discarded, the repeat check inside read_twice is the whole
// test.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = calls::read_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value.ok())
        return 0;
    const Json& json = *value;

    if (auto entry = read_twice(config::read_window_entry, json); entry.ok())
        FUZZ_CHECK(json.is_object());
    check_descriptions(json);
    // The root is tried as a list first; an object's "items" member is then tried too, so
    // {"items": [...]} reaches the description reader without being wrapped in an array.
    if (json.is_object() && json.contains("items"))
        check_descriptions(json["items"]);
    read_twice(commands::read_new_options, json);
    read_twice(commands::read_icon, json);
    read_twice(config::read_color, json);
    // An accepted size is an object with exactly one member, so a second key beside it must lead
    // to a refusal.
    if (auto size = read_twice(commands::read_size, json); size.ok())
        FUZZ_CHECK(json.is_object() && json.size() == 1);
    if (auto position = read_twice(commands::read_position, json); position.ok())
        FUZZ_CHECK(json.is_object() && json.size() == 1);
    read_twice(commands::read_size_constraints, json);
    read_twice(events::EventTarget::from_json, json);
    if (json.is_string()) {
        auto name = json.get<std::string>();
        if (events::check_event_name(name).ok())
            for (unsigned char c : name)
                FUZZ_CHECK(c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                           (c >= 'A' && c <= 'Z') || c == '-' || c == '/' || c == ':' || c == '_');
    }
    return 0;
}
