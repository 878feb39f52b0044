#include "engine/runsummary.h"

#include <gtest/gtest.h>

#include <string>

#include "support/testsupport.h"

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
        EXPECT_EQ(ExitCode(c.facts), c.code) << c.name;
        EXPECT_EQ(Outcome(c.facts), c.outcome) << c.name;
    }
}

}  // namespace

using namespace runsummary;

namespace {

TEST(RunSummaryText, EscapeTable)
{
    // Tabs and line ends are escaped because they separate fields and records, and the percent
    // sign because it starts an escape. Bytes from 0x80 up stay, and so does 0x5C as the second
    // byte of a double-byte character. Each row is checked in both directions, so reading returns
    // what was written.
    struct Case {
        const char* name;
        std::string raw;
        std::string written;
    } cases[] = {
        {"plain text", "C:\\SETUP\\drv.exe /S", "C:\\SETUP\\drv.exe /S"},
        {"equals and quotes stay", "/D=\"C:\\Program Files\"", "/D=\"C:\\Program Files\""},
        {"tab", "a\tb", "a%09b"},
        {"line ends", "a\r\nb", "a%0D%0Ab"},
        {"percent", "100%", "100%25"},
        {"delete", std::string("a\x7F"), "a%7F"},
        {"double-byte text stays", "\x83\x5C\x83\x74\x83\x67", "\x83\x5C\x83\x74\x83\x67"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Escape(c.raw), c.written) << c.name;
        EXPECT_EQ(Unescape(c.written), c.raw) << c.name;
    }
    // A percent sign not followed by two hex digits is read as it is.
    EXPECT_EQ(Unescape("%"), "%");
    EXPECT_EQ(Unescape("%4"), "%4");
    EXPECT_EQ(Unescape("%zz1"), "%zz1");
    // Escapes that Escape would not write are read too, with hex digits in either case: 0x41 is A
    // and 0x4A is J.
    EXPECT_EQ(Unescape("%41%4a"), "AJ");
}

TEST(RunSummaryText, RecordIsOneLine)
{
    // Fields keep the given order and an empty value is still written as "empty=". The tab inside
    // the command becomes %09, so a reader can split the line at tabs.
    EXPECT_EQ(Record("entry", {{"item", "Driver"}, {"command", "a\tb"}, {"empty", ""}}),
              "entry\titem=Driver\tcommand=a%09b\tempty=\r\n");
    EXPECT_EQ(Record("end", {}), "end\r\n");
}

TEST(RunSummaryText, NumbersAndTimes)
{
    LocalTime t;
    t.Year = 2026, t.Month = 12, t.Day = 20, t.Hour = 9, t.Minute = 5, t.Second = 7;
    EXPECT_EQ(Timestamp(t), "2026-12-20T09:05:07+00:00");
    t.OffsetMinutes = 60;
    EXPECT_EQ(Timestamp(t), "2026-12-20T09:05:07+01:00");
    // The sign is taken off before dividing: 330 minutes are 5 hours and 30 minutes, giving
    // -05:30.
    t.OffsetMinutes = -330;
    EXPECT_EQ(Timestamp(t), "2026-12-20T09:05:07-05:30");

    EXPECT_EQ(Seconds(0), "0.000");
    // The argument is in milliseconds. Whole minutes are not split off, so 61001 is 61.001.
    EXPECT_EQ(Seconds(3250), "3.250");
    EXPECT_EQ(Seconds(61001), "61.001");

    EXPECT_EQ(SignedCode(0), "0");
    EXPECT_EQ(SignedCode(3010), "3010");
    // The code is read as a signed 32-bit number: 0x800401FA is 2147746298, and less 4294967296
    // that is -2147220998.
    EXPECT_EQ(SignedCode(0xFFFFFFFFUL), "-1");
    EXPECT_EQ(SignedCode(0xFFFFFFFEUL), "-2");
    EXPECT_EQ(SignedCode(0x800401FAUL), "-2147220998");
    EXPECT_EQ(HexCode(0x800401FAUL), "0x800401FA");
    EXPECT_EQ(HexCode(3010), "0x00000BC2");
}

TEST(RunSummaryText, ExitMeaningTable)
{
    using exitcodes::kKindSoftware;
    // The rows show the order of the checks. A cancelled program is "cancelled" although it also
    // did not start; for one that did not start the code is the start error, where 1155 has its
    // own word; only then do kind and flags count. With 0x220, -1 is read by the 0x200 rule, while
    // 5 is known to neither and gives "unknown", not the "other" that 0x200 alone gives.
    struct Case {
        const char* name;
        exitcodes::ProgramKind kind;
        unsigned long flags;
        unsigned long code;
        bool started;
        bool cancelled;
        bool carryOver;
        const char* meaning;
    } cases[] = {
        {"installer result 0", kKindSoftware, 0x20, 0, true, false, false, "success"},
        {"installer result 3010", kKindSoftware, 0x24, 3010, true, false, false,
         "success-restart-needed"},
        {"installer result wrong OS", kKindSoftware, 0x20, 0x800401FAUL, true, false, false,
         "wrong-os"},
        {"installer result other", kKindSoftware, 0x20, 1603, true, false, false, "unknown"},
        {"easy install -2", kKindSoftware, 0x200, 0xFFFFFFFEUL, true, false, false,
         "restart-needed"},
        {"easy install -1", kKindSoftware, 0x200, 0xFFFFFFFFUL, true, false, false, "broken-off"},
        {"easy install 0", kKindSoftware, 0x200, 0, true, false, false, "other"},
        {"device setup 1", kKindSoftware, 0x800, 1, true, false, false, "timeout"},
        {"device setup 1 carried over", kKindSoftware, 0x800, 1, true, false, true, "carried-over"},
        {"device setup 2 carried over", kKindSoftware, 0x800, 2, true, false, true, "carried-over"},
        {"device setup 0", kKindSoftware, 0x800, 0, true, false, false, "other"},
        {"no install flag", kKindSoftware, 0x04, 7, true, false, false, "not-interpreted"},
        {"two flags: the one that reads it", kKindSoftware, 0x220, 0xFFFFFFFFUL, true, false, false,
         "broken-off"},
        {"two flags: neither reads it", kKindSoftware, 0x220, 5, true, false, false, "unknown"},
        {"not started", kKindSoftware, 0x20, 2, false, false, false, "not-started"},
        {"no association", kKindSoftware, 0x20, 1155, false, false, false, "no-association"},
        {"info dialog cancelled", kKindSoftware, 0x20, 2, false, true, false, "cancelled"},
        {"EXEC", exitcodes::kKindExec, 0x20, 3010, true, false, false, "not-interpreted"},
    };
    for (const Case& c : cases) {
        exitcodes::ExitInput input;
        input.Kind = c.kind;
        input.ControlFlag = c.flags;
        input.ExitCode = c.code;
        input.Started = c.started;
        input.Cancelled = c.cancelled;
        input.HasCarryOver = c.carryOver;
        EXPECT_EQ(ExitMeaning(input), c.meaning) << c.name;
    }
}

TEST(RunSummaryText, StatusWords)
{
    // A number without a word of its own, such as 42, becomes "reported".
    struct Case {
        int status;
        const char* name;
    } statuses[] = {{0, "none"},
                    {2, "finish-immediately"},
                    {6, "session-end-refused"},
                    {7, "session-end-allowed"},
                    {8, "restart-needed"},
                    {9, "installer-restart-needed"},
                    {10, "broken-off"},
                    {11, "timeout"},
                    {101, "device-connected"},
                    {42, "reported"}};
    for (const Case& c : statuses)
        EXPECT_EQ(StatusName(c.status), c.name) << c.status;
    EXPECT_EQ(RunStatusName(1), "plain");
    EXPECT_EQ(RunStatusName(2), "Reboot");
    EXPECT_EQ(RunStatusName(3), "Immediate");
    EXPECT_EQ(RunStatusName(4), "Immediate.InstMsi");
    EXPECT_EQ(RunStatusName(5), "Break.EasyInstall");
    // The first argument is the run status, the second how the run ended. Statuses 2 and 4 call
    // for a restart, which is "restart" if the run ended with one and "needed" otherwise; 1 and 5
    // give "none".
    EXPECT_EQ(RebootDecision(2, "restart"), "restart");
    EXPECT_EQ(RebootDecision(2, "finish"), "needed");
    EXPECT_EQ(RebootDecision(4, "quit"), "needed");
    EXPECT_EQ(RebootDecision(1, "finish"), "none");
    EXPECT_EQ(RebootDecision(5, "finish"), "none");
}

TEST(RunSummaryText, PreviousFileTable)
{
    const std::string header = "summary\tformat=1\r\n";
    const std::string start = "start\tstart=1\ttime=x\r\n";
    const std::string entry = "entry\tstart=1\trun=1\tentry=1\toutcome=done\r\n";
    // Earlier content is kept if the last start has no end record or asked for a restart. Kept
    // leaves out the header line, and a last line without its line end is dropped as cut off. When
    // content is kept, ended starts before the last one stay too and Starts counts them; when it
    // is not, Starts is 0 and numbering begins anew. Text without the header is not usable, while
    // empty text is.
    struct Case {
        const char* name;
        std::string text;
        bool usable;
        bool keeps;
        unsigned long starts;
        std::string kept;
    } cases[] = {
        {"no file", "", true, false, 0, ""},
        {"another file", "[boot loader]\r\ntimeout=30\r\n", false, false, 0, ""},
        {"a start that ended", header + start + entry + "end\tstart=1\texitcode=0\r\n", true, false,
         0, ""},
        {"a start that was stopped", header + start + entry, true, true, 1, start + entry},
        {"a start that restarted the machine",
         header + start + entry + "restart\tstart=1\tresult=requested\r\nend\tstart=1\r\n", true,
         true, 1, start + entry + "restart\tstart=1\tresult=requested\r\nend\tstart=1\r\n"},
        {"a run that ended by a restart", header + start + "run\tstart=1\trun=1\tend=restart\r\n",
         true, true, 1, start + "run\tstart=1\trun=1\tend=restart\r\n"},
        {"a cut-off last line is dropped", header + start + entry + "entry\tstart=1\tru", true,
         true, 1, start + entry},
        {"two starts, the last stopped", header + start + "end\tstart=1\r\n" + "start\tstart=2\r\n",
         true, true, 2, start + "end\tstart=1\r\nstart\tstart=2\r\n"},
    };
    for (const Case& c : cases) {
        Previous previous = ReadPrevious(c.text);
        EXPECT_EQ(previous.Usable, c.usable) << c.name;
        EXPECT_EQ(previous.Continue, c.keeps) << c.name;
        EXPECT_EQ(previous.Starts, c.starts) << c.name;
        EXPECT_EQ(previous.Kept, c.kept) << c.name;
    }
}

// A clock that stands still and ticks 250 ms at each look.
LocalTime FixedNow()
{
    LocalTime t;
    t.Year = 2026, t.Month = 12, t.Day = 20, t.Hour = 12, t.Minute = 0, t.Second = 0;
    t.OffsetMinutes = 60;
    return t;
}
DWORD g_ticks = 0;
// Returns the value after the step, so the first look after a reset gives 250.
DWORD SteppingTicks() { return g_ticks += 250; }

// Sets just the kind, flags and code; the remaining fields keep their defaults, which describe a
// program that was started and not cancelled.
exitcodes::ExitInput Exit(unsigned long flags, unsigned long code)
{
    exitcodes::ExitInput input;
    input.Kind = exitcodes::kKindSoftware;
    input.ControlFlag = flags;
    input.ExitCode = code;
    return input;
}

TEST(RunSummaryFile, ARunWrittenAfterEveryStep)
{
    testsupport::TempDir dir;
    std::string file = dir.File("summary.txt");
    CRunSummary summary;
    // Set before Open, which already writes a time.
    summary.SetClock(FixedNow, SteppingTicks);
    g_ticks = 0;
    ASSERT_TRUE(summary.Open(file, "D:\\SETUP.EXE", "/S /SUMMARY:X"));
    std::string text;
    ASSERT_TRUE(testsupport::ReadFile(file, text));
    // The header line is 18 characters long, its line end included.
    EXPECT_EQ(text.substr(0, 18), "summary\tformat=1\r\n");
    EXPECT_NE(text.find("\tprogram=D:\\SETUP.EXE\targuments=/S /SUMMARY:X\tcontinued=0\r\n"),
              std::string::npos)
        << text;

    // The lists run in parallel: position 0 describes "Plain" in all of them, and EntryStarted(0)
    // refers to the same position.
    summary.RunStarted({"Plain", "Driver", "Tools"}, {0x24, 0x200, 0}, {0, 0, 0});
    summary.EntryStarted(0);
    summary.ProgramStarted("D:\\PLAIN\\PLAIN.MSI", "/qn");
    // Read while the first program is still running: its entry is already in the file as
    // "running", with the command but without an exit code.
    ASSERT_TRUE(testsupport::ReadFile(file, text));
    EXPECT_NE(
        text.find("entry\tstart=1\trun=1\tentry=1\titem=Plain\toutcome=running\tstarted="
                  "2026-12-20T12:00:00+01:00\tprograms=1\tcommand=D:\\PLAIN\\PLAIN.MSI /qn\r\n"),
        std::string::npos)
        << text;
    summary.ProgramEnded(Exit(0x24, 3010));
    summary.EntryEnded(0, "done", 9);
    summary.EntryStarted(1);
    summary.ProgramStarted("D:\\DRIVER\\drv.exe", "");
    summary.ProgramEnded(Exit(0x200, 0xFFFFFFFFUL));
    summary.ProgramStarted("D:\\DRIVER\\second.exe", "/x");
    summary.ProgramEnded(Exit(0x200, 0));
    // Status 10 of this entry shows in the run line as status 5, Break.EasyInstall, although the
    // first entry ended with 9, so the line says reboot=none.
    summary.EntryEnded(1, "done", 10);
    summary.FinishOpened("Finish");
    summary.RunEnded("finish");
    summary.ProcessEnded(0, FALSE);

    // The durations follow from how often the ticks are read: at the run's start, at the start and
    // end of both entries, and at the run's end. Neighbouring looks are 0.250 apart and the first
    // and last are five steps apart, 1.250. One more look in between would change these numbers.
    // The second program of an entry has .2 after its field names, and the entry that was not
    // started has neither time nor duration.
    const std::string expected =
        "summary\tformat=1\r\n"
        "entry\tstart=1\trun=1\tentry=1\titem=Plain\toutcome=done\tstarted=2026-12-20T12:00:00+01:00"
        "\tduration=0.250\tprograms=1\tcommand=D:\\PLAIN\\PLAIN.MSI /qn\texitcode=3010"
        "\texithex=0x00000BC2\tmeaning=success-restart-needed\tstatus=9"
        "\tstatusname=installer-restart-needed\r\n"
        "entry\tstart=1\trun=1\tentry=2\titem=Driver\toutcome=done\tstarted=2026-12-20T12:00:00+01:00"
        "\tduration=0.250\tprograms=2\tcommand=D:\\DRIVER\\drv.exe\texitcode=-1"
        "\texithex=0xFFFFFFFF\tmeaning=broken-off\tcommand.2=D:\\DRIVER\\second.exe /x"
        "\texitcode.2=0\texithex.2=0x00000000\tmeaning.2=other\tstatus=10\tstatusname=broken-off\r\n"
        "entry\tstart=1\trun=1\tentry=3\titem=Tools\toutcome=not-run\tprograms=0\r\n"
        "run\tstart=1\trun=1\tstarted=2026-12-20T12:00:00+01:00\tentries=3\tend=finish"
        "\tduration=1.250\tstatus=5\tstatusname=Break.EasyInstall\tfinish=Finish\treboot=none\r\n"
        "end\tstart=1\ttime=2026-12-20T12:00:00+01:00\texitcode=0\r\n";
    ASSERT_TRUE(testsupport::ReadFile(file, text));
    // The start line is cut out before comparing, as its main fields were checked above; the 2
    // steps over its line end.
    size_t startLine = text.find("start\t");
    ASSERT_NE(startLine, std::string::npos);
    size_t afterStart = text.find("\r\n", startLine) + 2;
    EXPECT_EQ(text.substr(0, startLine) + text.substr(afterStart), expected);
    // The text in memory and the file must agree after the last step.
    EXPECT_EQ(text, summary.Text());
    // The temporary file must be gone once the new summary is in place.
    EXPECT_FALSE(testsupport::FileExists(file + ".part"));
}

TEST(RunSummaryFile, AnotherFileIsLeftAlone)
{
    testsupport::TempDir dir;
    std::string file = dir.File("boot.ini");
    ASSERT_TRUE(testsupport::WriteFile(file, "[boot loader]\r\ntimeout=30\r\n"));
    CRunSummary summary;
    // A file without the summary header is refused and keeps its content. The later calls on the
    // unopened summary must do nothing.
    EXPECT_FALSE(summary.Open(file, "SETUP.EXE", ""));
    EXPECT_FALSE(summary.IsOpen());
    summary.RunStarted({"A"}, {0}, {0});
    summary.ProcessEnded(0, FALSE);
    std::string text;
    ASSERT_TRUE(testsupport::ReadFile(file, text));
    EXPECT_EQ(text, "[boot loader]\r\ntimeout=30\r\n");
}

TEST(RunSummaryFile, AStoppedStartIsContinuedAndAnEndedOneReplaced)
{
    testsupport::TempDir dir;
    std::string file = dir.File("summary.txt");
    {
        // The inner scope destroys the summary without ProcessEnded. Its destructor must not add
        // an end record, or this start would count as ended.
        CRunSummary first;
        ASSERT_TRUE(first.Open(file, "SETUP.EXE", "/S"));
        first.RunStarted({"A", "B"}, {0, 0}, {0, 0});
        first.EntryStarted(0);
        first.EntryEnded(0, "done", 0);
        first.EntryStarted(1);
        // The process is stopped here: nothing more is written.
    }
    {
        CRunSummary second;
        ASSERT_TRUE(second.Open(file, "SETUP.EXE", "/S"));
        // Gives start 2 its end record, which is what makes the third Open begin a new file.
        second.ProcessEnded(0, FALSE);
    }
    std::string text;
    ASSERT_TRUE(testsupport::ReadFile(file, text));
    EXPECT_NE(text.find("entry\tstart=1\trun=1\tentry=1\titem=A\toutcome=done"), std::string::npos)
        << text;
    // The entry of the stopped start stays "running": the second start copies it as it was.
    EXPECT_NE(text.find("entry\tstart=1\trun=1\tentry=2\titem=B\toutcome=running"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("start\tstart=2\t"), std::string::npos) << text;
    EXPECT_NE(text.find("continued=1"), std::string::npos) << text;
    EXPECT_NE(text.find("end\tstart=2\t"), std::string::npos) << text;
    {
        CRunSummary third;
        ASSERT_TRUE(third.Open(file, "SETUP.EXE", "/S"));
    }
    ASSERT_TRUE(testsupport::ReadFile(file, text));
    // The replaced file numbers its starts from 1 again.
    EXPECT_EQ(text.find("start=2"), std::string::npos) << text;
    EXPECT_NE(text.find("start\tstart=1\t"), std::string::npos) << text;
    EXPECT_NE(text.find("continued=0"), std::string::npos) << text;
}

TEST(RunSummaryFile, OnlyTheTemporaryFileLeftIsRead)
{
    // Stopped between removing the old file and renaming the new one.
    testsupport::TempDir dir;
    std::string file = dir.File("summary.txt");
    // The main file is missing and this one holds a start without an end record, so Open takes it
    // as the earlier content and goes on with start 2.
    ASSERT_TRUE(testsupport::WriteFile(file + ".part",
                                       "summary\tformat=1\r\nstart\tstart=1\r\nentry\tstart=1\t"
                                       "run=1\tentry=1\toutcome=done\r\n"));
    CRunSummary summary;
    ASSERT_TRUE(summary.Open(file, "SETUP.EXE", ""));
    std::string text;
    ASSERT_TRUE(testsupport::ReadFile(file, text));
    EXPECT_NE(text.find("entry\tstart=1\trun=1\tentry=1\toutcome=done\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("start\tstart=2\t"), std::string::npos) << text;
    EXPECT_FALSE(testsupport::FileExists(file + ".part"));
}

TEST(RunSummaryFile, AFolderThatDoesNotExistWritesNothing)
{
    testsupport::TempDir dir;
    CRunSummary summary;
    // Open succeeds (the name is usable) but every write fails, traced.
    summary.Open(dir.File("missing\\summary.txt"), "SETUP.EXE", "");
    // Failing writes must not disturb the caller: the calls go through, and neither the folder nor
    // the file is created.
    summary.RunStarted({"A"}, {0}, {0});
    summary.ProcessEnded(1, FALSE);
    EXPECT_FALSE(testsupport::FileExists(dir.File("missing\\summary.txt")));
}

}  // namespace
