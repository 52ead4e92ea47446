#pragma once
// Path arithmetic on text, without consulting the file system: "/" separates components, a
// leading "/" is the root. An empty relative path is written ".", never as an empty text.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace corvanta::commands::path_text {

// "." components and repeated separators dropped, ".." removing the component before it (at the
// root it stays at the root; leading ".." of a relative path are kept). Exactly "." and ".." answer
// themselves, and an input ending in "/" or "\" answers with a trailing "/".
std::string normalize(std::string_view path);

// The parts in order, with "/" between two unless the text so far ends in a separator, then
// normalised; a later absolute part does not restart the path. Empty parts add nothing.
std::string join(const std::vector<std::string>& parts);

// Where the process would find the path: the current directory (only read when no part is
// absolute), each part appended in turn (an absolute one restarts from itself), normalised
// without a trailing separator.
using CurrentDirectory = std::function<Result<std::string>()>;
Result<std::string> resolve(const std::vector<std::string>& parts, const CurrentDirectory& current_directory);

// `base` with `path` appended: an absolute `path` replaces it, an empty one adds nothing.
std::string append(std::string_view base, std::string_view path);

Result<std::string> dirname(std::string_view path);
Result<std::string> extname(std::string_view path);
// The last component, with `ext` taken off its end when it ends with it.
Result<std::string> basename(std::string_view path, std::string_view ext);
bool is_absolute(std::string_view path);

} // namespace corvanta::commands::path_text
