#pragma once
// Runs one family's calls as the program does, through a frozen registry on the test's loop: a
// row that runs on a later turn waits for the loop's next drain.

#include <memory>

#include "calls/family_registry.hpp"

namespace corvanta::testing {

class AsRegistered {
  public:
    AsRegistered(const calls::CommandFamily& family, MainThread& loop)
        : m_registry(&loop), m_family_name(family.name()) {
        (void)m_registry.add(std::make_unique<Borrowed>(family), nullptr);
        m_registry.freeze();
    }
    calls::FamilyRegistry::Outcome handle(calls::Call& call) {
        return m_registry.handle(m_family_name, call);
    }

  private:
    struct Borrowed : calls::CommandFamily {
        explicit Borrowed(const calls::CommandFamily& family) : family(family) {}
        std::string_view name() const override { return family.name(); }
        const calls::CommandTable& commands() const override { return family.commands(); }
        const calls::CommandFamily& family;
    };
    calls::FamilyRegistry m_registry;
    std::string m_family_name;
};

} // namespace corvanta::testing
