#pragma once
// Ids and units shared by every part of the native interface. Geometry crossing the boundary is
// logical (points), measured from the top-left of the main display with y growing downwards, with
// the scale factor it was measured at beside it; the core alone turns it into device pixels.

#include <cstdint>

namespace corvanta::native {

using WindowId = std::uint64_t; // chosen by the core, unique for the run
using WebViewId = std::uint64_t;
using RequestId = std::uint64_t;  // chosen by the backend, one per scheme request
using DownloadId = std::uint64_t; // chosen by the backend, one per download
// Names one document shown by a web view's main frame, unguessable and unique for the run (a
// process swap gives the new document a new id). 0: not known.
using DocumentId = std::uint64_t;
// Names one native menu element for the run; separate from the element's text id, which pages
// choose and which may repeat.
using MenuHandle = std::uint64_t;

struct LogicalPoint {
    double x = 0, y = 0;
    bool operator==(const LogicalPoint&) const = default;
};
struct LogicalSize {
    double width = 0, height = 0;
    bool operator==(const LogicalSize&) const = default;
};
struct LogicalRect {
    LogicalPoint origin;
    LogicalSize size;
    bool operator==(const LogicalRect&) const = default;
};

struct Rgba {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    bool operator==(const Rgba&) const = default;
};

enum class Theme { Light, Dark };

} // namespace corvanta::native
