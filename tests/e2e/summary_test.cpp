// The run summary of /SUMMARY: with the real SETUP.EXE under Wine, run
// silently as a deployer runs it: real installer programs (copies of the
// test installer, whose exit code is in their file name); the records are
// checked against what ran. (No Windows Installer package here: the
// installer service it starts would stay in the prefix beside the tests
// that run at the same time.) A program ended between two entries keeps the finished ones,
// and its next start continues the file.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/runsummary.h"
#include "setuprun.h"

namespace {

using setuprun::Medium;
using setuprun::SetupRun;

// One record of the summary: its type and its fields, unescaped.
struct SummaryRecord {
    std::string Type;
    std::map<std::string, std::string> Fields;
    std::string operator[](const std::string& key) const
    {
        auto found = Fields.find(key);
        return found == Fields.end() ? std::string("<none>") : found->second;
    }
};

std::vector<SummaryRecord> ReadSummary(const std::string& path)
{
    std::vector<SummaryRecord> records;
    std::string text;
    if (!setuprun::ReadShared(path, text))
        return records;
    for (const std::string& line : testsupport::SplitLines(text)) {
        if (line.empty())
            continue;
        SummaryRecord record;
        size_t at = line.find('\t');
        record.Type = line.substr(0, at);
        while (at != std::string::npos) {
            size_t next = line.find('\t', at + 1);
            std::string field =
                line.substr(at + 1, next == std::string::npos ? next : next - at - 1);
            size_t equals = field.find('=');
            record.Fields[field.substr(0, equals)] = runsummary::Unescape(field.substr(equals + 1));
            at = next;
        }
        records.push_back(record);
    }
    return records;
}

std::vector<SummaryRecord> OfType(const std::vector<SummaryRecord>& records, const char* type)
{
    std::vector<SummaryRecord> out;
    for (const SummaryRecord& record : records)
        if (record.Type == type)
            out.push_back(record);
    return out;
}

std::string Dump(const std::string& path)
{
    std::string text;
    setuprun::ReadShared(path, text);
    return text;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           _stricmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

// Waits (bounded) until the silent run ends; its exit code.
DWORD WaitSilent(SetupRun& run) { return run.WaitExit(180000); }

struct ExpectedEntry {
    const char* item;
    const char* outcome;
    const char* commandEnd;  // the end of the command line ("" none ran)
    const char* exitCode;
    const char* meaning;
    const char* status;
    const char* statusName;
};

void ExpectEntries(const std::vector<SummaryRecord>& entries,
                   const std::vector<ExpectedEntry>& expected, const std::string& dump)
{
    ASSERT_EQ(entries.size(), expected.size()) << dump;
    for (size_t i = 0; i < expected.size(); ++i) {
        const SummaryRecord& entry = entries[i];
        const ExpectedEntry& want = expected[i];
        EXPECT_EQ(entry["entry"], std::to_string(i + 1)) << dump;
        EXPECT_EQ(entry["item"], want.item) << dump;
        EXPECT_EQ(entry["outcome"], want.outcome) << want.item << "\n" << dump;
        if (*want.commandEnd != '\0') {
            EXPECT_EQ(entry["programs"], "1") << want.item;
            EXPECT_TRUE(EndsWith(entry["command"], want.commandEnd))
                << want.item << ": " << entry["command"];
            // The started time is an ISO 8601 local time with its offset.
            EXPECT_EQ(entry["started"].size(), 25u) << entry["started"];
            EXPECT_NE(entry["duration"], "<none>") << want.item;
        } else {
            EXPECT_EQ(entry["programs"], "0") << want.item;
        }
        EXPECT_EQ(entry["exitcode"], want.exitCode) << want.item << "\n" << dump;
        EXPECT_EQ(entry["meaning"], want.meaning) << want.item << "\n" << dump;
        EXPECT_EQ(entry["status"], want.status) << want.item << "\n" << dump;
        EXPECT_EQ(entry["statusname"], want.statusName) << want.item << "\n" << dump;
    }
}

// A medium of copies of the test installer; each line is
// "item, program, install word, arguments".
class InstallerMedium : public Medium {
public:
    struct Line {
        const char* item;
        const char* program;  // under TOOLS; copied unless it starts with "missing"
        const char* word;
        std::string arguments;
    };
    explicit InstallerMedium(const std::vector<Line>& lines)
    {
        Write("TOOLS\\placeholder", "");
        std::string items, software, options;
        for (const Line& line : lines) {
            items += std::string(line.item) + " = \",1,1,1\", , 100, " + line.word + "\r\n";
            software += std::string(line.item) + " = TOOLS\\" + line.program + ", , " + line.item +
                        "Opt\r\n";
            options += std::string(line.item) + "Opt = \"" + line.arguments + "\"\r\n";
            if (std::string(line.program).compare(0, 7, "missing") != 0) {
                EXPECT_TRUE(CopyFileA(testsupport::BinPath("tests/fakeinstaller.exe").c_str(),
                                      File(std::string("TOOLS\\") + line.program).c_str(), FALSE));
            }
        }
        Write(
            "SETUP.OIF",
            "[Main]\r\nDefPanelSection = CustomInstall\r\n\r\n"
            "[CustomInstall]\r\nTitleString = \"Custom\"\r\nMenuList = \"40,150,560,200\"\r\n"
            "Button1 = \"Install\", , Install.All, \"300,420\"\r\n"
            "Button2 = \"Quit\", , Quit, \"520,420\"\r\n\r\n"
            "[CustomInstall.MenuItem]\r\n" +
                items +
                "\r\n"
                "[CustomInstall.InstallableSoftware]\r\n" +
                software +
                "\r\n"
                "[OptionSpec]\r\n" +
                options +
                "\r\n"
                "[Install]\r\nTitleString = \"Installing\"\r\nStatusPosition = \"40,150\"\r\n\r\n"
                "[Finish]\r\nTitleString = \"Finished\"\r\nButton1 = \"Close\", , Quit, \"520,420\"\r\n\r\n"
                "[Install.All]\r\nActionMode = ALLINSTALL\r\n\r\n"
                "[Quit]\r\nActionMode = QUIT\r\n");
    }
};

TEST(Summary, SilentInstallOfRealInstallersIsRecorded)
{
    // Plain and Restart are installer-result programs (0x20) with the
    // codes of a Windows Installer package; Driver an easy-install program.
    InstallerMedium medium(
        {{"Plain", "plain_0.exe", "0x24", "/qn"},
         {"Driver", "drv_m2.exe", "0x200", "/S '/D=C:\\Program Files\\Test Driver'"},
         {"Tools", "tools_0.exe", "0", "/S /T"},
         {"Restart", "restart_3010.exe", "0x24", "/qn REBOOT=ReallySuppress"}});
    testsupport::TempDir logs;
    std::string summary = logs.File("PC1.TXT");
    SetupRun run(medium, "/S /SUMMARY:" + summary);
    ASSERT_TRUE(run.Started());
    // Every entry succeeded, the last needs a restart left to the deployer.
    ASSERT_EQ(WaitSilent(run), 3010u) << medium.LogText();

    std::string dump = Dump(summary);
    std::vector<SummaryRecord> records = ReadSummary(summary);
    ASSERT_FALSE(records.empty()) << medium.LogText();
    EXPECT_EQ(records.front().Type, "summary");
    EXPECT_EQ(records.front()["format"], "1");
    std::vector<SummaryRecord> starts = OfType(records, "start");
    ASSERT_EQ(starts.size(), 1u) << dump;
    EXPECT_TRUE(EndsWith(starts[0]["program"], "\\SETUP.EXE")) << dump;
    EXPECT_EQ(starts[0]["arguments"], "/S /SUMMARY:" + summary);
    EXPECT_EQ(starts[0]["continued"], "0");

    ExpectEntries(OfType(records, "entry"),
                  {{"Plain", "done", "plain_0.exe /qn", "0", "success", "0", "none"},
                   {"Driver", "done", "drv_m2.exe /S \"/D=C:\\Program Files\\Test Driver\"", "-2",
                    "restart-needed", "8", "restart-needed"},
                   {"Tools", "done", "tools_0.exe /S /T", "0", "not-interpreted", "0", "none"},
                   {"Restart", "done", "restart_3010.exe /qn REBOOT=ReallySuppress", "3010",
                    "success-restart-needed", "9", "installer-restart-needed"}},
                  dump);
    std::vector<SummaryRecord> runs = OfType(records, "run");
    ASSERT_EQ(runs.size(), 1u) << dump;
    EXPECT_EQ(runs[0]["entries"], "4");
    EXPECT_EQ(runs[0]["end"], "finish");
    EXPECT_EQ(runs[0]["status"], "4");
    EXPECT_EQ(runs[0]["statusname"], "Immediate.InstMsi");
    // The medium has no "Finish.Immediate.InstMsi": the plain one opens.
    EXPECT_EQ(runs[0]["finish"], "Finish");
    EXPECT_EQ(runs[0]["reboot"], "needed");
    // The run record follows its entries; the end comes last, with the
    // process's own exit code.
    ASSERT_EQ(records.back().Type, "end") << dump;
    EXPECT_EQ(records.back()["exitcode"], "3010");
    EXPECT_EQ(records.back()["outcome"], "restart-needed");
    EXPECT_EQ(records[records.size() - 2].Type, "run") << dump;
    EXPECT_FALSE(testsupport::FileExists(summary + ".part"));
}

TEST(Summary, ExitCodesMeaningsAndABrokenOffRun)
{
    // An easy-install program broken off (-1) stops the run: the entry
    // after it never runs; the medium has no "Finish.Break.EasyInstall",
    // so the plain finish panel opens.
    InstallerMedium medium({{"First", "first_0.exe", "0x20", "/quiet"},
                            {"Seven", "seven_7.exe", "0", ""},
                            {"Broken", "broken_m1.exe", "0x200", "/S"},
                            {"After", "after_0.exe", "0", ""}});
    testsupport::TempDir logs;
    std::string summary = logs.File("summary.txt");
    SetupRun run(medium, "/S /SUMMARY:\"" + summary + "\"");
    ASSERT_TRUE(run.Started());
    // A run broken off is a failed run for a deployment tool.
    ASSERT_EQ(WaitSilent(run), 1603u) << medium.LogText();

    std::string dump = Dump(summary);
    std::vector<SummaryRecord> records = ReadSummary(summary);
    ExpectEntries(OfType(records, "entry"),
                  {{"First", "done", "first_0.exe /quiet", "0", "success", "0", "none"},
                   {"Seven", "done", "seven_7.exe", "7", "not-interpreted", "0", "none"},
                   {"Broken", "done", "broken_m1.exe /S", "-1", "broken-off", "10", "broken-off"},
                   {"After", "not-run", "", "<none>", "<none>", "<none>", "<none>"}},
                  dump);
    std::vector<SummaryRecord> runs = OfType(records, "run");
    ASSERT_EQ(runs.size(), 1u) << dump;
    EXPECT_EQ(runs[0]["statusname"], "Break.EasyInstall") << dump;
    EXPECT_EQ(runs[0]["finish"], "Finish") << dump;
    EXPECT_EQ(runs[0]["end"], "finish") << dump;
    EXPECT_EQ(runs[0]["reboot"], "none") << dump;
    EXPECT_EQ(OfType(records, "end").size(), 1u) << dump;
}

TEST(Summary, AProgramEndedBetweenEntriesKeepsTheFinishedOnes)
{
    testsupport::TempDir work;
    std::string release = work.File("release.txt");
    InstallerMedium medium({{"First", "first_0.exe", "0x20", ""},
                            {"Hold", "hold_0.exe", "0x20", "/wait:" + release},
                            {"Last", "last_0.exe", "0x20", ""}});
    std::string summary = work.File("summary.txt");
    // The held installer is let go however the test ends.
    struct Release {
        std::string path;
        ~Release() { testsupport::WriteFile(path, "go"); }
    } releaseAtEnd = {release};
    {
        SetupRun run(medium, "/S /SUMMARY:" + summary);
        ASSERT_TRUE(run.Started());
        // The second installer is running: the first is finished. The
        // held program's own log line shows it is past its start-up: under
        // Wine, a child whose parent is ended inside CreateProcess can hang
        // in its start-up for good (and keep the test's output open).
        ASSERT_TRUE(setuprun::PumpUntil(
            [&] {
                std::string text = Dump(summary);
                std::string installed;
                setuprun::ReadShared(medium.File("TOOLS\\install.log"), installed);
                return text.find("item=Hold\toutcome=running") != std::string::npos &&
                       text.find("hold_0.exe") != std::string::npos &&
                       installed.find("hold_0.exe [") != std::string::npos;
            },
            60000))
            << Dump(summary) << medium.LogText();
        ASSERT_TRUE(TerminateProcess(run.Process(), 9));
        run.WaitExit(15000);
    }
    // The held installer may go now.
    testsupport::WriteFile(release, "go");
    std::string dump = Dump(summary);
    std::vector<SummaryRecord> records = ReadSummary(summary);
    std::vector<SummaryRecord> entries = OfType(records, "entry");
    ASSERT_EQ(entries.size(), 3u) << dump;
    EXPECT_EQ(entries[0]["outcome"], "done") << dump;
    EXPECT_EQ(entries[0]["exitcode"], "0") << dump;
    EXPECT_EQ(entries[0]["meaning"], "success") << dump;
    EXPECT_EQ(entries[1]["outcome"], "running") << dump;
    EXPECT_TRUE(EndsWith(entries[1]["command"], "hold_0.exe /wait:" + release)) << dump;
    EXPECT_EQ(entries[2]["outcome"], "waiting") << dump;
    EXPECT_TRUE(OfType(records, "end").empty()) << dump;
    EXPECT_EQ(OfType(records, "run")[0]["end"], "running") << dump;

    // The next start keeps what the stopped one wrote and adds its own.
    {
        SetupRun again(medium, "/S /SUMMARY:" + summary);
        ASSERT_TRUE(again.Started());
        ASSERT_EQ(WaitSilent(again), 0u) << medium.LogText();
    }
    dump = Dump(summary);
    records = ReadSummary(summary);
    std::vector<SummaryRecord> starts = OfType(records, "start");
    ASSERT_EQ(starts.size(), 2u) << dump;
    EXPECT_EQ(starts[1]["continued"], "1");
    entries = OfType(records, "entry");
    ASSERT_EQ(entries.size(), 6u) << dump;
    EXPECT_EQ(entries[0]["start"], "1");
    EXPECT_EQ(entries[0]["outcome"], "done");
    EXPECT_EQ(entries[1]["outcome"], "running");
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(entries[i]["start"], "2") << dump;
        EXPECT_EQ(entries[i]["outcome"], "done") << dump;
    }
    std::vector<SummaryRecord> ends = OfType(records, "end");
    ASSERT_EQ(ends.size(), 1u) << dump;
    EXPECT_EQ(ends[0]["start"], "2");
}

}  // namespace
