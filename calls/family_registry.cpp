/*
 * Holds the command families and routes admitted calls to them. Start-up adds each family and then
 * freezes the list; before that `handle` refuses calls, and after it `add` refuses families.
 * `handle` finds the family, then the command's row, and either runs the handler at once or posts
 * it to the main loop. Both ways end in `settle`, which turns a returned error into a rejection.
 */
#include "calls/family_registry.hpp"

#include "support/invariant.hpp"

namespace corvanta::calls {

Status FamilyRegistry::add(std::unique_ptr<CommandFamily> family, const Json& config) {
    // Checked before `initialize`, so a late family is refused without being started.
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
    // The first family with the name decides: if it lacks the command, a later one with the same
    // name is not tried.
    for (const auto& family : m_families) {
        if (family->name() != family_name)
            continue;
        const CommandTable::Row* row = family->commands().find(call.command);
        if (!row)
            return Outcome::UnknownCommand;
        if (row->runs == Runs::Now) {
            settle(call, row->run(call));
            return Outcome::Taken;
        }
        // The call is moved away here, and `Taken` tells the caller not to touch it.
        later(*row, std::move(call));
        return Outcome::Taken;
    }
    return Outcome::NoFamily;
}

// Rows outlive every turn: the registry never changes once frozen and lives as long as the loop.
void FamilyRegistry::later(const CommandTable::Row& row, Call call) const {
    // Copied before the call moves into the task, so there is still a way to answer when the loop
    // refuses it.
    Resolver resolver = call.resolver;
    if (!m_loop) {
        resolver.reject_message("runtime error: the event loop has been closed");
        return;
    }
    auto queued =
        m_loop->post_queued([&row, call = std::move(call)]() mutable { settle(call, row.run(call)); });
    // The loop has ended: nothing will run the row.
    if (!queued.ok())
        resolver.reject_message("runtime error: the event loop has been closed");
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
        // Families that keep the empty default add no entry, so positions here need not match
        // those in `names`.
        if (!script.empty())
            scripts.push_back(std::move(script));
    }
    return scripts;
}

} // namespace corvanta::calls
