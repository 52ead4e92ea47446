#pragma once
// The registered command families, in registration order. Families are added during start-up
// only; freeze() ends that, and from then on the registry never changes, so it is read without a
// lock. It is the one place that decides when a command runs: now, or on a later turn of the main
// loop, as its row says.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calls/command_family.hpp"
#include "support/main_thread.hpp"

namespace corvanta::calls {

class FamilyRegistry {
  public:
    enum class Outcome { Taken, UnknownCommand, NoFamily };

    // `loop` carries the rows that run on a later turn; a registry without one refuses them.
    explicit FamilyRegistry(MainThread* loop = nullptr) : m_loop(loop) {}

    // Start-up, on the main thread, before freeze(). Initialises the family with its
    // configuration, then appends it. A failed initialisation leaves the registry unchanged and
    // names the family and the reason; an addition after freeze() is refused.
    Status add(std::unique_ptr<CommandFamily> family, const Json& config);

    // Ends registration, on the thread that registered. Whoever hands a call to another thread
    // must do so after this returns.
    void freeze();
    bool frozen() const { return m_frozen.load(std::memory_order_acquire); }

    // Main thread, once frozen: hands the call to the family called `family_name`, whose row runs
    // it now or queues it for a later turn. A call that arrives earlier breaks start-up's order
    // and finds no family. The call is left untouched unless it was taken.
    Outcome handle(std::string_view family_name, Call& call) const;

    std::vector<std::string> names() const;
    // Visits every family in registration order (their application-event hooks; main thread).
    void for_each(const std::function<void(CommandFamily&)>& visit) const;
    // Page scripts of the families that have one, in registration order.
    std::vector<std::string> page_scripts() const;

  private:
    void later(const CommandTable::Row& row, Call call) const;

    MainThread* m_loop;
    std::vector<std::unique_ptr<CommandFamily>> m_families;
    // Release on freeze, acquire on lookup: a thread that sees it set sees every family complete,
    // and an out-of-order call is reported instead of racing the registration.
    std::atomic<bool> m_frozen{false};
};

} // namespace corvanta::calls
