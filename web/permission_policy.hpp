#pragma once
// What a page may have from the engine without a command: nothing that takes over the screen or
// the pointer (no page is granted full screen by the permission table either), camera and
// microphone only for the studio's own pages and only after the user said yes once for that
// origin, and nothing else.

#include <map>
#include <string>
#include <utility>

#include "native/facts.hpp"
#include "support/url.hpp"

namespace corvanta::web {

class PermissionPolicy {
  public:
    explicit PermissionPolicy(Url base) : m_base(std::move(base)) {}

    native::Verdict decide(const native::PermissionRequest& request) const;
    // The user's answer for the request's origin and kind, asked once.
    void remember(const native::PermissionRequest& request, bool granted);

  private:
    using Key = std::pair<std::string, native::PermissionKind>; // serialised origin, kind

    Url m_base;
    std::map<Key, bool> m_answers;
};

} // namespace corvanta::web
