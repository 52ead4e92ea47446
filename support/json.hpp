#pragma once
// The one JSON value type of the program: everything pages send and receive, window options and
// the configuration record's JSON parts. Objects keep their members in the order they were
// written or inserted, so answers keep the member orders the page expects and readers report
// faults in the page's order.

#include <nlohmann/json.hpp>

namespace corvanta {

using Json = nlohmann::ordered_json;

} // namespace corvanta
