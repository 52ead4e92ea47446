// The command families: registered in order during start-up, then frozen and read without a lock.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "calls/family_registry.hpp"

namespace {

using namespace corvanta;
using namespace corvanta::calls;

// Answers "<family>:<command>" for each command it has, and counts the calls it took.
class TestFamily : public CommandFamily {
  public:
    // Each handler captures this, so a family must stay at the address it was built at. The atomic
    // counter makes the class neither copyable nor movable, and the tests hand it over inside a
    // unique_ptr, which moves only the pointer.
    TestFamily(std::string name, std::vector<std::string> commands = {"title"}, std::string script = {},
               std::optional<std::string> init_error = std::nullopt)
        : m_name(std::move(name)), m_script(std::move(script)), m_init_error(std::move(init_error)) {
        std::vector<CommandTable::Row> rows;
        for (auto& command : commands)
            rows.push_back({std::move(command), [this](Call& call) {
                                // Relaxed is enough: the count orders no other memory, and the
                                // concurrent test reads it only after joining its threads.
                                m_taken.fetch_add(1, std::memory_order_relaxed);
                                call.resolver.resolve(m_name + ":" + call.command);
                                return Status();
                            }});
        m_commands = CommandTable(std::move(rows));
    }
    std::string_view name() const override { return m_name; }
    Status initialize(const Json&) override {
        if (m_initialized)
            ++*m_initialized;
        if (m_init_error)
            return Error::internal(*m_init_error);
        return {};
    }
    std::string page_script() const override { return m_script; }
    const CommandTable& commands() const override { return m_commands; }

    // Counts initialisations where the test can still read it once a refused family is gone.
    void count_initialisations(int& count) { m_initialized = &count; }
    long taken() const { return m_taken.load(); }

  private:
    std::string m_name;
    std::string m_script;
    std::optional<std::string> m_init_error;
    CommandTable m_commands;
    // Null until count_initialisations() is called. It points at an int owned by the test, which
    // must outlive the last initialisation.
    int* m_initialized = nullptr;
    mutable std::atomic<long> m_taken{0};
};

// What one lookup gave: the outcome the registry returned and the value the resolver received.
// answer stays empty when nothing was resolved during the call, which tells a miss from an answer
// of JSON null.
struct Lookup {
    FamilyRegistry::Outcome outcome;
    std::optional<Json> answer;
};

// The resolver writes into a local of this function through a reference, so this suits only
// commands that answer before handle() returns. A row that runs on a later turn would write to a
// variable that is gone; the later-turn test therefore builds its own calls.
Lookup look_up(const FamilyRegistry& registry, std::string_view family, std::string command) {
    std::optional<Json> answer;
    Call call{{},  std::move(command), Json(), {}, {}, Resolver([&](CallAnswer a) { answer = a.value; }),
              true};
    auto outcome = registry.handle(family, call);
    return {outcome, answer};
}

// A failed initialisation refuses just that family: it leaves no entry in names(), and the next
// add() still works. The page scripts keep registration order and skip empty ones, so path, window
// and event give p() and e() with no blank between them.
TEST(FamilyRegistry, KeepsOrderAndReportsInitFailures) {
    FamilyRegistry registry;
    ASSERT_TRUE(
        registry.add(std::make_unique<TestFamily>("path", std::vector<std::string>{}, "p()"), nullptr).ok());
    ASSERT_TRUE(
        registry.add(std::make_unique<TestFamily>("window", std::vector<std::string>{}, ""), nullptr).ok());
    auto failed = registry.add(
        std::make_unique<TestFamily>("broken", std::vector<std::string>{}, "", "no display"), nullptr);
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().message.find("broken"), std::string::npos);
    EXPECT_NE(failed.error().message.find("no display"), std::string::npos);
    ASSERT_TRUE(
        registry.add(std::make_unique<TestFamily>("event", std::vector<std::string>{}, "e()"), nullptr).ok());
    EXPECT_EQ(registry.names(), (std::vector<std::string>{"path", "window", "event"}));
    EXPECT_EQ(registry.page_scripts(), (std::vector<std::string>{"p()", "e()"}));
}

// A late family is not even initialised: its initialisation could already touch shared state.
TEST(FamilyRegistry, RefusesRegistrationAfterFreeze) {
    FamilyRegistry registry;
    ASSERT_TRUE(registry.add(std::make_unique<TestFamily>("window"), nullptr).ok());
    registry.freeze();
    EXPECT_TRUE(registry.frozen());
    auto late = std::make_unique<TestFamily>("menu");
    int late_initialisations = 0;
    late->count_initialisations(late_initialisations);
    auto refused = registry.add(std::move(late), nullptr);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("menu"), std::string::npos);
    EXPECT_EQ(late_initialisations, 0);
    EXPECT_EQ(registry.names(), std::vector<std::string>{"window"});
    EXPECT_EQ(look_up(registry, "menu", "title").outcome, FamilyRegistry::Outcome::NoFamily);
    EXPECT_EQ(look_up(registry, "window", "title").answer, Json("window:title"));
}

// A call that overtakes the end of registration is a broken start-up order, and finds nothing.
TEST(FamilyRegistry, ACallBeforeFreezeBreaksAnInvariant) {
    FamilyRegistry registry;
    ASSERT_TRUE(registry.add(std::make_unique<TestFamily>("window"), nullptr).ok());
    ::testing::TestPartResultArray failures;
    // Declared outside the block so that the result can be checked after the interception ends.
    // Inside the block, a failed check of the test itself would also land in failures and go
    // unreported.
    Lookup early{};
    {
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        early = look_up(registry, "window", "title");
    }
    // The broken invariant shows up as exactly one test failure, and handle() still returns. The
    // lookup names a registered family and command, so NoFamily comes from the missing freeze()
    // and not from a wrong name.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("before their registration ended"),
              std::string::npos);
    EXPECT_EQ(early.outcome, FamilyRegistry::Outcome::NoFamily);
    EXPECT_FALSE(early.answer.has_value());
}

// Its "now" row answers inside the call, its "later" row on a later turn of the loop.
class TurnFamily : public CommandFamily {
  public:
    std::string_view name() const override { return "turns"; }
    const CommandTable& commands() const override { return m_commands; }

  private:
    static Status answer(Call& call) {
        call.resolver.resolve(call.command);
        return {};
    }
    CommandTable m_commands{{"now", answer}, {"later", answer, Runs::Later}};
};

// A row of a later turn waits for the loop; once the loop has ended it is rejected, never lost.
TEST(FamilyRegistry, RowsOfALaterTurnWaitForTheLoop) {
    MainThread loop([] {});
    // The test's thread plays the loop's thread, so drain() runs the waiting rows right here, at a
    // moment the test chooses.
    loop.bind_to_current_thread();
    FamilyRegistry registry(&loop);
    ASSERT_TRUE(registry.add(std::make_unique<TurnFamily>(), nullptr).ok());
    registry.freeze();

    std::vector<Json> answers;
    // The Call is a local that is gone when the later row runs, so the resolver writes to answers,
    // which lives until the end of the test.
    auto run = [&](std::string command) {
        Call call{{},     std::move(command),
                  Json(), {},
                  {},     Resolver([&](CallAnswer a) { answers.push_back(a.value); }),
                  true};
        return registry.handle("turns", call);
    };
    // later is sent before now on purpose: were it run inside the call, answers would begin with
    // it. Taken says only that the row was accepted, not that it has answered.
    EXPECT_EQ(run("later"), FamilyRegistry::Outcome::Taken);
    EXPECT_EQ(run("now"), FamilyRegistry::Outcome::Taken);
    EXPECT_EQ(answers, std::vector<Json>{"now"}) << "the later row ran inside the call";
    loop.drain();
    EXPECT_EQ(answers, (std::vector<Json>{"now", "later"}));

    loop.close();
    answers.clear();
    // Taken is returned here too, because the family and the row exist. The refusal reaches the
    // caller through the resolver, as an ordinary answer, so a page is not left waiting.
    EXPECT_EQ(run("later"), FamilyRegistry::Outcome::Taken);
    EXPECT_EQ(answers, std::vector<Json>{"runtime error: the event loop has been closed"});

    FamilyRegistry without_loop;
    ASSERT_TRUE(without_loop.add(std::make_unique<TurnFamily>(), nullptr).ok());
    without_loop.freeze();
    std::optional<Json> refused;
    Call call{{}, "later", Json(), {}, {}, Resolver([&](CallAnswer a) { refused = a.value; }), true};
    EXPECT_EQ(without_loop.handle("turns", call), FamilyRegistry::Outcome::Taken);
    EXPECT_EQ(refused, Json("runtime error: the event loop has been closed"));
}

struct LookupCase {
    const char* family;
    const char* command;
    FamilyRegistry::Outcome outcome;
    const char* answer; // nullptr: none
};

class FamilyRegistryLookup : public ::testing::TestWithParam<LookupCase> {
  protected:
    // EXPECT_TRUE is used because the ASSERT macros contain a return statement that does not
    // compile in a constructor.
    FamilyRegistryLookup() {
        EXPECT_TRUE(
            m_registry.add(std::make_unique<TestFamily>("path", std::vector<std::string>{"join"}), nullptr)
                .ok());
        EXPECT_TRUE(
            m_registry
                .add(std::make_unique<TestFamily>("window", std::vector<std::string>{"title", "close"}),
                     nullptr)
                .ok());
        // Shadowed by the earlier "path" for every command, including those only it has.
        EXPECT_TRUE(
            m_registry
                .add(std::make_unique<TestFamily>("path", std::vector<std::string>{"join", "resolve"}),
                     nullptr)
                .ok());
        m_registry.freeze();
    }
    FamilyRegistry m_registry;
};

TEST_P(FamilyRegistryLookup, RoutesByNameToTheFirstRegistered) {
    const auto& c = GetParam();
    auto result = look_up(m_registry, c.family, c.command);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.answer, c.answer ? std::optional<Json>(Json(c.answer)) : std::nullopt);
}

using O = FamilyRegistry::Outcome;
// The name picks the family first, and the command is then sought in that family alone. So resolve
// is unknown although the second path has it, and join is unknown in window although path has it.
// Names match exactly, case included: Window finds nothing.
INSTANTIATE_TEST_SUITE_P(Cases, FamilyRegistryLookup,
                         ::testing::Values(LookupCase{"window", "title", O::Taken, "window:title"},
                                           LookupCase{"window", "close", O::Taken, "window:close"},
                                           LookupCase{"path", "join", O::Taken, "path:join"},
                                           LookupCase{"path", "resolve", O::UnknownCommand, nullptr},
                                           LookupCase{"window", "join", O::UnknownCommand, nullptr},
                                           LookupCase{"window", "", O::UnknownCommand, nullptr},
                                           LookupCase{"Window", "title", O::NoFamily, nullptr},
                                           LookupCase{"", "title", O::NoFamily, nullptr},
                                           LookupCase{"menu", "title", O::NoFamily, nullptr}));

// Lookups from several threads at once: the frozen registry is read without a lock, so a lookup
// writes nothing (a lazily built index, a lock-free cache would show as a race under ThreadSanitizer).
TEST(FamilyRegistry, ServesConcurrentLookupsOnceFrozen) {
    const std::vector<std::string> names = {"path", "event", "window", "webview", "app", "menu"};
    FamilyRegistry registry;
    std::vector<const TestFamily*> families;
    for (const auto& name : names) {
        auto family = std::make_unique<TestFamily>(name, std::vector<std::string>{"a", "b"});
        // The raw pointer is taken before the move. It stays valid because the registry owns the
        // family until the end of the test.
        families.push_back(family.get());
        ASSERT_TRUE(registry.add(std::move(family), nullptr).ok());
    }
    registry.freeze();

    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference, which holds because the threads are joined before those locals go.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                for (size_t i = 0; i < names.size(); ++i) {
                    // Each thread starts at another name, so that different families are looked up
                    // side by side: thread 1 begins with event, thread 3 with webview. Each still
                    // visits all six names once a round.
                    const auto& name = names[(i + t) % names.size()];
                    auto hit = look_up(registry, name, round % 2 ? "a" : "b");
                    if (hit.outcome != O::Taken || hit.answer != Json(name + (round % 2 ? ":a" : ":b")))
                        ++wrong;
                    // Misses are mixed in with the hits. They reach no handler, so they add
                    // nothing to the counts checked at the end.
                    if (look_up(registry, name, "c").outcome != O::UnknownCommand ||
                        look_up(registry, "tray", "a").outcome != O::NoFamily)
                        ++wrong;
                }
                if (registry.names().size() != names.size() || !registry.frozen())
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // Each name is hit once per round by each thread, so a family must have taken 4 * 500 = 2000
    // calls. A lost or doubled call would show here even if the answers looked right.
    for (const auto* family : families)
        EXPECT_EQ(family->taken(), kThreads * kRounds) << family->name();
}

} // namespace
