#include "config/bundle_type.hpp"

#include <array>
#include <utility>

// Writable, externally visible data: the compiler cannot assume the text it starts with, and a
// packaging step finds it in the file by its contents.
extern "C" {
[[gnu::used]] char corvanta_bundle_type_marker[] = "__NUVET_BUNDLE_TYPE_VAR_UNK";
}

namespace corvanta::config {

std::optional<std::string> bundle_type_of(std::string_view marker) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 5> kinds{{
        {"_DEB", "deb"},
        {"_RPM", "rpm"},
        {"_APP", "appimage"},
        {"_MSI", "msi"},
        {"_NSS", "nsis"},
    }};
    if (marker.size() != kBundleTypeMarkerPrefix.size() + 4 || !marker.starts_with(kBundleTypeMarkerPrefix))
        return std::nullopt;
    auto ending = marker.substr(kBundleTypeMarkerPrefix.size());
    for (const auto& [tail, kind] : kinds)
        if (ending == tail)
            return std::string(kind);
    return std::nullopt;
}

std::optional<std::string> bundle_type() {
    // Read byte by byte through a volatile view, so the check always sees the file's bytes.
    const volatile char* marker = corvanta_bundle_type_marker;
    std::string text;
    for (std::size_t i = 0; i < sizeof(corvanta_bundle_type_marker) - 1 && marker[i] != '\0'; ++i)
        text.push_back(marker[i]);
    return bundle_type_of(text);
}

} // namespace corvanta::config
