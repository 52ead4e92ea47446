/*
 * Builds the two texts of a permission prompt from the request's document address and kind.
 */
#include "web/permission_question.hpp"

#include "support/url.hpp"

namespace corvanta::web {
namespace {

const char* wish(native::PermissionKind kind) {
    switch (kind) {
    case native::PermissionKind::Camera:
        return "use your camera";
    case native::PermissionKind::Microphone:
        return "use your microphone";
    case native::PermissionKind::CameraAndMicrophone:
        return "use your camera and microphone";
    case native::PermissionKind::FullScreen:
        return "fill the screen";
    case native::PermissionKind::PointerLock:
        return "lock and hide the pointer";
    case native::PermissionKind::Other:
        // Leaves the switch for the general wording below it.
        break;
    }
    return "use a feature of this computer";
}

} // namespace

native::PermissionQuestion permission_question(const native::PermissionRequest& request) {
    auto url = Url::parse(request.document_url);
    // An address that does not parse takes the same path as an origin serialised as "null", so the
    // user reads "This page wants to use your camera." and not the word null.
    std::string origin = url ? url->origin() : "null";
    if (origin == "null")
        origin = "This page";
    return {origin + " wants to " + wish(request.kind) + ".", "Allow it?"};
}

} // namespace corvanta::web
