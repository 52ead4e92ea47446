#pragma once
// The question put to the user when a page asks for a device the shell lets them decide on.

#include "native/webview.hpp"

namespace corvanta::web {

// "<origin> wants to use your camera." with "Allow it?": the origin is the part of the
// document's address a user can judge.
native::PermissionQuestion permission_question(const native::PermissionRequest& request);

} // namespace corvanta::web
