/*
 * Replays scripted timelines of web view ends and reloads against CrashReloads and checks the wait
 * each end is answered with. The cases are built as lists of steps, and the test gives each case
 * its own CrashReloads, so no count carries over. Time is passed in as an argument computed from
 * the step, so nothing sleeps and a case may span minutes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/crash_reloads.hpp"

namespace {

using corvanta::app::CrashReloads;
using namespace std::chrono_literals;
using Delay = CrashReloads::Delay;

// One step of a web view's life, at a time in ms from the start.
struct Step {
    enum Kind { Ended, Reloaded, Forgotten } kind;
    corvanta::native::WebViewId view;
    long at_ms;
    std::optional<Delay> expected = std::nullopt; // for Ended: the wait asked for, none: no reload
};

Step ended(corvanta::native::WebViewId view, long at, std::optional<Delay> wait) {
    return {Step::Ended, view, at, wait};
}
Step reloaded(corvanta::native::WebViewId view, long at) {
    return {Step::Reloaded, view, at};
}

// A page that ends its process 100 ms after every reload, `rounds` times, reloaded when asked.
std::vector<Step> crash_loop(long start, int rounds, const std::vector<Delay>& waits) {
    std::vector<Step> steps;
    long t = start;
    for (int i = 0; i < rounds; ++i) {
        steps.push_back(ended(1, t, waits[i]));
        // The reload comes just as its wait runs out: waits of 0 ms and 1 s give ends at 0 and 100
        // and reloads at 0 and 1100. The sum holds while Delay counts milliseconds, as t does.
        t += waits[i].count();
        steps.push_back(reloaded(1, t));
        t += 100;
    }
    return steps;
}

struct Case {
    std::string name;
    std::vector<Step> steps;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    out.push_back({"the first end reloads at once", {ended(1, 0, 0ms)}});
    out.push_back({"repeats double from one second up to thirty",
                   crash_loop(0, 9, {0ms, 1s, 2s, 4s, 8s, 16s, 30s, 30s, 30s})});
    {
        auto steps = crash_loop(0, 4, {0ms, 1s, 2s, 4s});
        // 0 +0, 100 +1000, 1200 +2000, 3300 +4000 -> reloaded at 7300; up for 5 s exactly.
        steps.push_back(ended(1, 12300, 0ms));
        steps.push_back(reloaded(1, 12300));
        // The count restarted at 12300, so this quick end waits 1 s, not the 8 s that would have
        // followed 4 s.
        steps.push_back(ended(1, 12400, 1s));
        out.push_back({"a page up for the steady time starts over", steps});
    }
    out.push_back({"an end just short of the steady time is a repeat",
                   {ended(1, 0, 0ms), reloaded(1, 0), ended(1, 4999, 1s)}});
    // The end at 300 falls between the request at 100 and its reload at 1100. It must not raise
    // the count either: the end at 1200 waits 2 s, not 4 s.
    out.push_back({"an end while a reload waits asks for nothing more",
                   {ended(1, 0, 0ms), reloaded(1, 0), ended(1, 100, 1s), ended(1, 300, std::nullopt),
                    reloaded(1, 1100), ended(1, 1200, 2s)}});
    out.push_back({"web views are judged apart",
                   {ended(1, 0, 0ms), reloaded(1, 0), ended(2, 50, 0ms), reloaded(2, 50), ended(1, 100, 1s),
                    ended(2, 120, 1s), reloaded(1, 1100), ended(1, 1200, 2s)}});
    // Forgetting at 200 must drop both the pending reload and the count. With the first kept, the
    // end at 300 would ask for nothing; with the second kept, it would wait.
    out.push_back({"a forgotten web view starts over",
                   {ended(1, 0, 0ms),
                    reloaded(1, 0),
                    ended(1, 100, 1s),
                    {Step::Forgotten, 1, 200},
                    ended(1, 300, 0ms)}});
    return out;
}

TEST(CrashReloads, WaitsFollowTheRepeats) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        CrashReloads reloads;
        // An hour past the clock's zero, so a step at 0 ms differs from a default time point.
        const auto start = CrashReloads::Clock::time_point{} + 1h;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            auto now = start + std::chrono::milliseconds(step.at_ms);
            switch (step.kind) {
            case Step::Ended: {
                auto wait = reloads.on_ended(step.view, now);
                // For the second check, no expected wait becomes 1 ms, since the view is then
                // still waiting for an earlier reload.
                EXPECT_EQ(wait, step.expected);
                // Only a reload that is put off keeps the view waiting.
                EXPECT_EQ(reloads.waiting(step.view), step.expected.value_or(1ms) > 0ms);
                break;
            }
            case Step::Reloaded:
                reloads.on_reloaded(step.view, now);
                EXPECT_FALSE(reloads.waiting(step.view));
                break;
            case Step::Forgotten:
                reloads.forget(step.view);
                // tracked() covers all views, so a case with this step can hold only one view by
                // then.
                EXPECT_EQ(reloads.tracked(), 0u);
                break;
            }
        }
    }
}

} // namespace
