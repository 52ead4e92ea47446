#pragma once
// The registered command families, in registration order, behind one lock that is held while a
// family initialises or takes a call.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_family.hpp"

namespace corvanta::bridge {

class FamilyRegistry {
  public:
    enum class Outcome { Taken, UnknownCommand, NoFamily };

    // Initialises the family with its configuration, then appends it. A failed initialisation
    // leaves the registry unchanged and names the family and the reason.
    Status add(std::unique_ptr<CommandFamily> family, const Json& config);

    // Hands the call to the family called `family_name`.
    Outcome handle(std::string_view family_name, Call& call);

    std::vector<std::string> names() const;
    // Visits every family in registration order (their application-event hooks).
    void for_each(const std::function<void(CommandFamily&)>& visit);
    // Page scripts of the families that have one, in registration order.
    std::vector<std::string> page_scripts() const;

  private:
    // Recursive: a command that runs at once may reach the registry again on the same thread.
    mutable std::recursive_mutex m_mutex;
    std::vector<std::unique_ptr<CommandFamily>> m_families;
};

} // namespace corvanta::bridge
