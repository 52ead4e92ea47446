#pragma once
// Whether a call message carries the run's invoke key as its top-level "__NUVET_INVOKE_KEY__"
// member. Only the top level is looked at, and reading stops as soon as the answer is known.

#include <string_view>

namespace corvanta::web_extension {

bool carries_invoke_key(std::string_view text, std::string_view key);

// Equal texts, compared in a time that does not depend on where they differ.
bool same_secret(std::string_view a, std::string_view b);

} // namespace corvanta::web_extension
