/*
 * Keeps images for pages: new turns raw RGBA bytes into a shared image in the calling web view's
 * table and answers its rid, and rgba and size look that rid up in the same table to give the
 * bytes or the dimensions back. A rid is therefore looked up only among the caller's own entries.
 * The two decoding commands stay in the table but answer with an error.
 */
#include "commands/image_family.hpp"

#include <memory>
#include <vector>

#include "calls/arguments.hpp"
#include "handles/image.hpp"

namespace corvanta::commands {
namespace {

// Refused before any argument is looked at: there is no decoder to hand the data to.
calls::CommandTable::Handler refuse_decoding(const std::string& command) {
    // The message is built once, when the table is filled, and the handler owns it.
    return [message = "image " + command +
                      " needs PNG or ICO decoding support, which this program does "
                      "not include"](calls::Call&) -> Status { return Error::invalid(message); };
}

// One element that is no u8 fails the whole list.
Result<std::vector<std::uint8_t>> read_bytes(const Json& value) {
    return json::read_sequence(value, json::read_u8);
}

} // namespace

// The handlers hold this, so the family must stay where it was built.
ImageFamily::ImageFamily(handles::ResourceTables& resources)
    : m_resources(resources), m_commands({
                                  {"new", [this](calls::Call& call) { return create(call); }},
                                  {"rgba", [this](calls::Call& call) { return rgba(call); }},
                                  {"size", [this](calls::Call& call) { return size(call); }},
                                  {"from_bytes", refuse_decoding("from_bytes")},
                                  {"from_path", refuse_decoding("from_path")},
                              }) {}

// The byte count is checked here rather than when the image is first drawn: a handle never stands
// for pixels that are not there.
Status ImageFamily::create(calls::Call& call) {
    calls::ArgumentReader args(call);
    auto rgba = TRY(args.required<std::vector<std::uint8_t>>("rgba", read_bytes));
    auto width = TRY(args.required<std::uint32_t>("width", json::read_u32));
    auto height = TRY(args.required<std::uint32_t>("height", json::read_u32));
    // A 2 by 1 image needs 2 * 1 * 4 = 8 bytes; a wrong count ends the call here, before a rid is
    // taken.
    auto image = std::make_shared<handles::Image>(TRY(handles::checked_icon(std::move(rgba), width, height)));
    auto rid = TRY(m_resources.webview(call.caller.webview)->add(std::move(image)));
    call.resolver.resolve(Json(rid));
    return {};
}

Status ImageFamily::rgba(calls::Call& call) {
    calls::ArgumentReader args(call);
    auto rid = TRY(args.required<std::uint32_t>("rid", json::read_u32));
    auto image = TRY(m_resources.webview(call.caller.webview)->get<handles::Image>(rid));
    Json bytes = Json::array();
    // One JSON number is pushed per byte, so the room is taken up front; 16 by 16 pixels already
    // make 1024 elements.
    bytes.get_ref<Json::array_t&>().reserve(image->pixels.size());
    for (auto byte : image->pixels.bytes())
        bytes.push_back(byte);
    call.resolver.resolve(std::move(bytes));
    return {};
}

Status ImageFamily::size(calls::Call& call) {
    calls::ArgumentReader args(call);
    auto rid = TRY(args.required<std::uint32_t>("rid", json::read_u32));
    auto image = TRY(m_resources.webview(call.caller.webview)->get<handles::Image>(rid));
    call.resolver.resolve(Json{{"width", image->pixels.width()}, {"height", image->pixels.height()}});
    return {};
}

} // namespace corvanta::commands
