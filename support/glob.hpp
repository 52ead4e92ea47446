#pragma once
// Glob patterns over labels: `*` any run of characters, `?` one character, `[...]` a class
// (ranges, `!` or `^` negation). The whole label must match; letter case matters.

#include <string>
#include <string_view>

#include "base/result.hpp"

namespace corvanta {

class GlobPattern {
  public:
    static Result<GlobPattern> compile(std::string_view pattern);
    bool matches(std::string_view text) const;
    const std::string& text() const { return m_pattern; }

  private:
    explicit GlobPattern(std::string pattern) : m_pattern(std::move(pattern)) {}
    std::string m_pattern;
};

} // namespace corvanta
