#include "calls/family_registry.hpp"

#include "support/invariant.hpp"

namespace corvanta::bridge {

Status FamilyRegistry::add(std::unique_ptr<CommandFamily> family, const Json& config) {
    if (frozen())
        return Error::internal("command family `" + std::string(family->name()) +
                               "` registered after start-up registration ended");
    auto status = family->initialize(config);
    if (!status.ok()) {
        Error error = status.take_error();
        error.message = "failed to initialize plugin `" + std::string(family->name()) + "`: " + error.message;
        return error;
    }
    m_families.push_back(std::move(family));
    return {};
}

void FamilyRegistry::freeze() {
    m_frozen.store(true, std::memory_order_release);
}

FamilyRegistry::Outcome FamilyRegistry::handle(std::string_view family_name, Call& call) const {
    if (!frozen()) {
        invariant_failed("a call reached the command families before their registration ended");
        return Outcome::NoFamily;
    }
    for (const auto& family : m_families) {
        if (family->name() == family_name)
            return family->commands().run(call) ? Outcome::Taken : Outcome::UnknownCommand;
    }
    return Outcome::NoFamily;
}

std::vector<std::string> FamilyRegistry::names() const {
    std::vector<std::string> names;
    for (const auto& family : m_families)
        names.emplace_back(family->name());
    return names;
}

void FamilyRegistry::for_each(const std::function<void(CommandFamily&)>& visit) const {
    for (const auto& family : m_families)
        visit(*family);
}

std::vector<std::string> FamilyRegistry::page_scripts() const {
    std::vector<std::string> scripts;
    for (const auto& family : m_families) {
        auto script = family->page_script();
        if (!script.empty())
            scripts.push_back(std::move(script));
    }
    return scripts;
}

} // namespace corvanta::bridge
