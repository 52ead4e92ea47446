#pragma once
// A named group of native commands ("path", "event", "window", ...), registered at start-up.

#include <string>
#include <string_view>
#include <vector>

#include "bridge/call.hpp"
#include "support/result.hpp"

namespace corvanta::bridge {

class CommandFamily {
public:
    virtual ~CommandFamily() = default;
    virtual std::string_view name() const = 0;
    // Called once, under the registry lock, with the family's plugin setting (JSON null here).
    virtual Status initialize(const Json& /*config*/) { return {}; }
    // Page script the family places in every page (wrapped by the caller), or empty.
    virtual std::string page_script() const { return {}; }
    // Takes the call and answers it through call.resolver (now or later); false when the family
    // does not know the command.
    virtual bool handle(Call& call) = 0;
};

} // namespace corvanta::bridge
