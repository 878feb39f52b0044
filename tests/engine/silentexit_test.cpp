/*
 * Holds a table of run results against the exit code and the outcome word each must give. A row
 * sets flags on a default RunFacts, and the test passes that same value to ExitCode and to
 * Outcome, so the two cannot drift apart unnoticed. Rows that set several flags fix which one
 * wins: a cancelled run with a failed entry is 1602, not 1603.
 */
#include "engine/silentexit.h"

#include <gtest/gtest.h>

using namespace silentexit;

namespace {

TEST(SilentExit, CodesAndTheirPrecedence)
{
    struct Case {
        const char* name;
        RunFacts facts;
        int code;
        const char* outcome;
    };
    // Flags a row does not name keep their RunFacts defaults. The setter is a plain function
    // pointer, so the lambdas in the table cannot capture anything.
    auto facts = [](void (*set)(RunFacts&)) {
        RunFacts f;
        set(f);
        return f;
    };
    const Case cases[] = {
        {"every entry succeeded", RunFacts(), 0, "success"},
        {"a restart is left to the user", facts([](RunFacts& f) { f.RestartNeeded = true; }), 3010,
         "restart-needed"},
        {"the program started the restart",
         facts([](RunFacts& f) { f.RestartStarted = f.RestartNeeded = true; }), 1641,
         "restart-started"},
        {"a declined licence", facts([](RunFacts& f) { f.Cancelled = f.NothingStarted = true; }),
         1602, "cancelled"},
        {"a quit while an entry failed",
         facts([](RunFacts& f) { f.Cancelled = f.EntryFailed = true; }), 1602, "cancelled"},
        {"an entry failed, a restart needed",
         facts([](RunFacts& f) { f.EntryFailed = f.RestartNeeded = true; }), 1603, "failed"},
        {"every installer missing",
         facts([](RunFacts& f) { f.EntryFailed = f.NothingStarted = true; }), 1603, "failed"},
        {"broken off", facts([](RunFacts& f) { f.BrokenOff = true; }), 1603, "broken-off"},
        {"another installation", facts([](RunFacts& f) { f.AnotherInstallation = true; }), 1618,
         "another-installation"},
        {"no script", facts([](RunFacts& f) { f.NoScript = f.BrokenOff = true; }), 1, "no-script"},
        {"no install panel", facts([](RunFacts& f) { f.NoInstallPanel = f.BrokenOff = true; }), 1,
         "no-install-panel"},
        {"the medium went", facts([](RunFacts& f) { f.MediumMissing = f.EntryFailed = true; }), 1,
         "medium-missing"},
        {"nothing was installed", facts([](RunFacts& f) { f.NothingStarted = true; }), 1,
         "nothing-installed"},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT lets the rows after a mismatch still run; the name tells which
        // row failed.
        EXPECT_EQ(ExitCode(c.facts), c.code) << c.name;
        EXPECT_EQ(Outcome(c.facts), c.outcome) << c.name;
    }
}

}  // namespace
