#include "engine/exitcodes.h"

#include <gtest/gtest.h>

#include <string>

using namespace exitcodes;

namespace {

// Flattens the trace into one string, so a single comparison covers the levels, the texts, their
// order and their number. A line of level 2 with text "X" becomes "LV2: X" plus a line feed; an
// empty trace becomes "", which is how a row demands silence.
std::string Lines(const ExitOutcome& outcome)
{
    std::string out;
    for (const TraceLine& line : outcome.Trace)
        out += "LV" + std::to_string(line.Level) + ": " + line.Text + "\n";
    return out;
}

// "-" for no status change.
std::string StatusOf(const ExitOutcome& outcome)
{
    // Status is looked at only when SetStatus is true. A row with "-" therefore ignores whatever
    // Status holds, while "0" demands that status 0 was set, as for device setup code 7.
    return outcome.SetStatus ? std::to_string(outcome.Status) : "-";
}

// For software, 0x20 reads the code as an installer result, 0x200 as an easy install result and
// 0x800 as a device setup result. The readings can combine: with 0x220 and 0xFFFFFFFE the
// installer reading only traces an unknown code, then the easy install reading sets status 8. For
// the EXEC, HIDE and QUIT kinds, 0x20 with 3010 sets the restart result instead of a status, and
// for ITEM it does nothing.
TEST(ExitCodes, Table)
{
    // The rows fill these fields by position, and several neighbours are bool, so a swapped or
    // inserted field would still compile and silently test something else. Keep the order here and
    // in the rows the same.
    struct Case {
        const char* name;
        ProgramKind kind;
        unsigned long flags;
        // With started false and no cancel, this is the launch error rather than an exit code:
        // 1155 leads to open-with, while 2 and 5 lead to the configuration error.
        unsigned long code;
        bool started;
        // Tells a cancelled start from a failed one. Both can carry code 2, but the cancelled row
        // expects no configuration error, although the installer reading still traces the code as
        // unknown.
        bool cancelled;
        // Matters in the device setup rows: code 1 gives status 11 without a carry-over action,
        // but with one it leaves the status alone and asks for the action to be run.
        bool carryOver;
        const char* status;
        bool restartResult;
        bool runCarryOver;
        bool openWith;
        bool configError;
        // In these rows it is true for software that started, except after device setup code 2,
        // and false for failed or cancelled starts and for the other program kinds.
        bool checkMedium;
        const char* trace;
    } cases[] = {
        {"plain software, success", kKindSoftware, 0, 0, true, false, false, "-", false, false,
         false, false, true, ""},
        {"installer result 0", kKindSoftware, 0x20, 0, true, false, false, "-", false, false, false,
         false, true, "LV2: CSetupDoc::Execute() The operation completed successfully.\n"},
        {"installer result 3010 gives 9", kKindSoftware, 0x20, 3010, true, false, false, "9", false,
         false, false, false, true,
         "LV2: CSetupDoc::Execute() The requested operation is successful.  Changes will not be "
         "effective until the system is rebooted.\n"},
        {"installer wrong OS", kKindSoftware, 0x20, 0x800401FA, true, false, false, "-", false,
         false, false, false, true,
         "LV1: CSetupDoc::Execute() Wrong OS or OS version for application\n"},
        {"installer unknown code", kKindSoftware, 0x20, 1603, true, false, false, "-", false, false,
         false, false, true, "LV1: CSetupDoc::Execute() Unknown ExitCode = 1603(0x00000643)\n"},
        {"info dialog cancelled: code 2, nothing shown", kKindSoftware, 0x20, 2, false, true, false,
         "-", false, false, false, false, false,
         "LV1: CSetupDoc::Execute() Unknown ExitCode = 2(0x00000002)\n"},
        {"not found: configuration error, no medium check", kKindSoftware, 0, 2, false, false,
         false, "-", false, false, false, true, false, ""},
        {"no association: open-with", kKindExec, 0, 1155, false, false, false, "-", false, false,
         true, false, false, ""},
        {"other launch failure", kKindExec, 0, 5, false, false, false, "-", false, false, false,
         true, false, ""},
        {"EXEC 3010 with 0x20: Result 2", kKindExec, 0x20, 3010, true, false, false, "-", true,
         false, false, false, false, ""},
        {"HIDE 3010 with 0x20: Result 2", kKindHide, 0x20, 3010, true, false, false, "-", true,
         false, false, false, false, ""},
        {"QUIT 3010 with 0x20: Result 2", kKindQuit, 0x20, 3010, true, false, false, "-", true,
         false, false, false, false, ""},
        {"ITEM 3010 with 0x20: nothing", kKindItem, 0x20, 3010, true, false, false, "-", false,
         false, false, false, false, ""},
        {"EXEC 3010 without 0x20: nothing", kKindExec, 0, 3010, true, false, false, "-", false,
         false, false, false, false, ""},
        {"easy install -2 gives 8", kKindSoftware, 0x200, 0xFFFFFFFE, true, false, false, "8",
         false, false, false, false, true,
         "LV2: OXTAN Easy Install Application. ExitCode=0xFFFFFFFE\n"},
        {"easy install -1 gives 10", kKindSoftware, 0x200, 0xFFFFFFFF, true, false, false, "10",
         false, false, false, false, true,
         "LV2: OXTAN Easy Install Application. ExitCode=0xFFFFFFFF\n"},
        {"easy install 0", kKindSoftware, 0x200, 0, true, false, false, "-", false, false, false,
         false, true, "LV2: OXTAN Easy Install Application. ExitCode=0x00000000\n"},
        {"-1 without 0x200 means nothing", kKindSoftware, 0, 0xFFFFFFFF, true, false, false, "-",
         false, false, false, false, true, ""},
        {"device setup 1: time-out", kKindSoftware, 0x800, 1, true, false, false, "11", false,
         false, false, false, true, "LV3: Deviceop Application. ExitCode=0x00000001\n"},
        {"device setup 1 with carry-over", kKindSoftware, 0x800, 1, true, false, true, "-", false,
         true, false, false, true,
         "LV3: Deviceop Application. ExitCode=0x00000001\n"
         "LV3: timeout was carried out but user does want 'not connect and proceed'.\n"},
        {"device setup 2 with carry-over", kKindSoftware, 0x800, 2, true, false, true, "-", false,
         true, false, false, false,
         "LV3: Deviceop Application. ExitCode=0x00000002\n"
         "LV3: CSetupDoc::Execute() Carry over action is executed.\n"},
        {"device setup 2 without carry-over", kKindSoftware, 0x800, 2, true, false, false, "-",
         false, false, false, false, false, "LV3: Deviceop Application. ExitCode=0x00000002\n"},
        {"device setup other code: status 0", kKindSoftware, 0x800, 7, true, false, false, "0",
         false, false, false, false, true, "LV3: Deviceop Application. ExitCode=0x00000007\n"},
        {"1 and 2 without 0x800 mean nothing", kKindSoftware, 0, 1, true, false, true, "-", false,
         false, false, false, true, ""},
        {"installer and easy flags together", kKindSoftware, 0x220, 0xFFFFFFFE, true, false, false,
         "8", false, false, false, false, true,
         "LV1: CSetupDoc::Execute() Unknown ExitCode = 4294967294(0xFFFFFFFE)\n"
         "LV2: OXTAN Easy Install Application. ExitCode=0xFFFFFFFE\n"},
    };
    for (const Case& c : cases) {
        ExitInput input;
        input.Kind = c.kind;
        input.ControlFlag = c.flags;
        input.ExitCode = c.code;
        input.Started = c.started;
        input.Cancelled = c.cancelled;
        input.HasCarryOver = c.carryOver;
        ExitOutcome out = InterpretExitCode(input);
        // StatusOf returns a std::string, so this compares characters and not the pointer held in
        // the row.
        EXPECT_EQ(StatusOf(out), c.status) << c.name;
        EXPECT_EQ(out.ResultRestart, c.restartResult) << c.name;
        EXPECT_EQ(out.RunCarryOver, c.runCarryOver) << c.name;
        EXPECT_EQ(out.ShowOpenWith, c.openWith) << c.name;
        EXPECT_EQ(out.ShowConfigError, c.configError) << c.name;
        EXPECT_EQ(out.CheckMedium, c.checkMedium) << c.name;
        // ClearBusy has no column because it follows from the inputs alone: it is expected exactly
        // when software has flag 0x800, whatever the code. A new row gets this check without
        // stating it.
        EXPECT_EQ(out.ClearBusy, (c.flags & 0x800) != 0 && c.kind == kKindSoftware) << c.name;
        EXPECT_EQ(Lines(out), c.trace) << c.name;
    }
}

TEST(ExitCodes, WhatFailsAnEntry)
{
    struct Case {
        const char* name;
        ProgramKind kind;
        unsigned long flags;
        unsigned long code;
        bool started;
        bool cancelled;
        bool failed;
    } cases[] = {
        {"installer result 0", kKindSoftware, 0x20, 0, true, false, false},
        {"installer result 3010", kKindSoftware, 0x20, 3010, true, false, false},
        {"installer result 1641", kKindSoftware, 0x20, 1641, true, false, false},
        {"installer result 1603", kKindSoftware, 0x20, 1603, true, false, true},
        {"installer result 1602", kKindSoftware, 0x20, 1602, true, false, true},
        {"installer result -1", kKindSoftware, 0x20, 0xFFFFFFFFUL, true, false, true},
        {"installer result wrong OS", kKindSoftware, 0x20, 0x800401FAUL, true, false, true},
        {"plain program 7: not read", kKindSoftware, 0, 7, true, false, false},
        {"plain program crashed", kKindSoftware, 0, 0xC0000005UL, true, false, true},
        {"plain program -1", kKindSoftware, 0, 0xFFFFFFFFUL, true, false, true},
        {"easy-install -1: broken off, its own finish", kKindSoftware, 0x200, 0xFFFFFFFFUL, true,
         false, false},
        {"easy-install -2: restart", kKindSoftware, 0x200, 0xFFFFFFFEUL, true, false, false},
        {"easy-install crashed", kKindSoftware, 0x200, 0xC0000005UL, true, false, true},
        {"not started", kKindSoftware, 0, 2, false, false, true},
        {"confirmation cancelled", kKindSoftware, 0x20, 2, false, true, false},
        {"EXEC is no entry", kKindExec, 0x20, 1603, true, false, false},
    };
    for (const Case& c : cases) {
        ExitInput input;
        input.Kind = c.kind;
        input.ControlFlag = c.flags;
        input.ExitCode = c.code;
        input.Started = c.started;
        input.Cancelled = c.cancelled;
        EXPECT_EQ(IsFailure(input), c.failed) << c.name;
    }
}

}  // namespace
