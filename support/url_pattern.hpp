#pragma once
// Matcher for the URL Pattern standard, as remote grants use it: each component (protocol,
// username, password, hostname, port, pathname, search, hash) is a pattern with named groups
// (":name"), wildcards ("*"), optional/repeat modifiers and regexp groups.

#include <memory>
#include <string_view>

#include "base/result.hpp"
#include "support/url.hpp"

namespace corvanta {

class UrlPattern {
  public:
    // `pattern` is a constructor string such as "https://*.example.com/*"; relative patterns are
    // resolved against `base_url` when given.
    static Result<UrlPattern> compile(std::string_view pattern, std::string_view base_url = {});
    bool matches(const Url& url) const;

    struct Impl;

  private:
    std::shared_ptr<const Impl> m_impl;
};

} // namespace corvanta
