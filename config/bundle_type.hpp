#pragma once
// How the program was shipped: a packaging step overwrites a 27-character marker in the finished
// executable ("_DEB", "_RPM", ... in place of "_UNK"); a plain build keeps the original.

#include <optional>
#include <string>
#include <string_view>

namespace corvanta::config {

inline constexpr std::string_view kBundleTypeMarkerPrefix = "__NUVET_BUNDLE_TYPE_VAR";

// "deb", "rpm", "appimage", "msi" or "nsis" for a marker with that ending; none for anything
// else, and for a marker of another length.
std::optional<std::string> bundle_type_of(std::string_view marker);

// This program's own marker, read as it stands in the file.
std::optional<std::string> bundle_type();

} // namespace corvanta::config
