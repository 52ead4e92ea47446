/*
 * Finds families by a linear scan in registration order, each method holding the one lock until it
 * returns, so a slow command or visitor delays other threads.
 */
#include "bridge/family_registry.hpp"

namespace corvanta::bridge {

Status FamilyRegistry::add(std::unique_ptr<CommandFamily> family, const Json& config) {
    std::lock_guard lock(m_mutex);
    auto status = family->initialize(config);
    if (!status.ok()) {
        Error error = status.take_error();
        error.message = "failed to initialize plugin `" + std::string(family->name()) + "`: " + error.message;
        return error;
    }
    // Ownership moves in only after success; a family that failed is destroyed with the parameter.
    m_families.push_back(std::move(family));
    return {};
}

FamilyRegistry::Outcome FamilyRegistry::handle(std::string_view family_name, Call& call) {
    std::lock_guard lock(m_mutex);
    for (auto& family : m_families) {
        // The first family with this name decides the outcome, even when it does not know the
        // command.
        if (family->name() == family_name)
            return family->commands().run(call) ? Outcome::Taken : Outcome::UnknownCommand;
    }
    return Outcome::NoFamily;
}

std::vector<std::string> FamilyRegistry::names() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    for (const auto& family : m_families)
        names.emplace_back(family->name());
    return names;
}

void FamilyRegistry::for_each(const std::function<void(CommandFamily&)>& visit) {
    std::lock_guard lock(m_mutex);
    // A visitor must not add a family: the recursive lock lets it through, and push_back may
    // invalidate this loop's iterators.
    for (const auto& family : m_families)
        visit(*family);
}

std::vector<std::string> FamilyRegistry::page_scripts() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> scripts;
    for (const auto& family : m_families) {
        auto script = family->page_script();
        if (!script.empty())
            scripts.push_back(std::move(script));
    }
    return scripts;
}

} // namespace corvanta::bridge
