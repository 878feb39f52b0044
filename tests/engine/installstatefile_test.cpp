#include "engine/installstatefile.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "schema/installstate.h"
#include "support/childprocess_win32.h"
#include "support/testsupport.h"
#include "system/handles_win32.h"
#include "system/platform.h"
#include "system/tracelog.h"

namespace {

// Opened under its real name in the Windows folder, outside the fixture's cleanup. The test that
// uses it expects no installed flag and no history there, so it needs a machine without such a
// state file.
const char kDefaultBase[] = "SETUPSTATE";

std::string WindowsFile(const std::string& name)
{
    std::string dir = sys::WindowsDirectory();
    // A Windows directory at a drive root already ends in a backslash, as "C:\" does, while
    // "C:\WINDOWS" needs one added. The directory must not be empty, because back() is taken from
    // it.
    return dir + (dir.back() == '\\' ? "" : "\\") + name;
}

std::string Bytes(const std::string& path)
{
    std::string bytes;
    // The marker text keeps a missing file apart from an empty one, which gives "". Tests compare
    // against the same text when they expect no file.
    if (!testsupport::ReadFile(path, bytes))
        return "(no file)";
    return bytes;
}

// CR and LF spelled out, so a failure shows where two files differ.
std::string Visible(const std::string& bytes)
{
    // The real line break after each "\n" mark keeps the failure output in lines, so "a\r\nb"
    // prints as two lines, the first ending in the spelled-out marks.
    std::string out;
    for (char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n\n";
        else
            out += c;
    }
    return out;
}

// What a second process reads from the file (statefileprobe dump).
std::string DumpInOtherProcess(const std::string& path)
{
    testsupport::TempDir dir;
    std::string out = dir.File("dump.txt");
    // The paths are quoted so that blanks in them do not split the arguments.
    DWORD code = testsupport::RunAndWait("\"" + testsupport::BinPath("tests/statefileprobe.exe") +
                                         "\" dump \"" + path + "\" \"" + out + "\"");
    std::string text;
    // The failure text matches no expected dump, so a broken reader fails the comparison and shows
    // its exit code. Code 0 in that text means the probe ended well but its output could not be
    // read.
    if (code != 0 || !testsupport::ReadFile(out, text))
        return "(reader failed, exit code " + std::to_string(code) + ")";
    return text;
}

// No undo copy or partial copy is left once a change has returned.
bool OnlyTheStateFile(const std::string& path)
{
    return !testsupport::FileExists(path + ".undo") && !testsupport::FileExists(path + ".part");
}

// The panel comes first here because it is what tests vary, but the struct is filled in the order
// file, resource, panel.
CPanelHistoryEntry Entry(const char* panel, const char* file = "SETUP.OIF",
                         const char* resource = "SETUPRES.OIF")
{
    return CPanelHistoryEntry{file, resource, panel};
}

// Flattens a history so that order, count and all three fields are checked in one comparison. One
// default entry gives "SETUP.OIF|SETUPRES.OIF|Welcome;" and an empty history gives "".
std::string Entries(const CPanelHistory& history)
{
    std::string out;
    for (const CPanelHistoryEntry& entry : history)
        out += entry.File + "|" + entry.Resource + "|" + entry.Panel + ";";
    return out;
}

// A state file of its own in the Windows folder, removed with its side
// files when the test ends.
class StateFileTest : public ::testing::Test {
protected:
    // Taking the test's name into the file name keeps tests off each other's files. The first
    // Remove clears what a run that ended before its TearDown may have left.
    void SetUp() override
    {
        base_ = std::string("sftest_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        path_ = WindowsFile(base_ + ".ini");
        Remove();
    }
    void TearDown() override { Remove(); }
    void Remove()
    {
        // Results are ignored on purpose: usually some of the three paths do not exist, and the
        // calls for them simply fail.
        for (const char* suffix : {"", ".undo", ".part"}) {
            std::string file = path_ + suffix;
            // DeleteFile refuses a read-only file, so the attributes are reset first.
            SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(file.c_str());
            // Some tests put a folder where the state file or its undo copy belongs, and
            // DeleteFile does not remove folders. This call removes an empty one.
            RemoveDirectoryA(file.c_str());
        }
    }

    // The name without folder or extension, for Open with TRUE. path_ is the same file in full,
    // for direct access and for Open with FALSE.
    std::string base_;
    std::string path_;
};

TEST_F(StateFileTest, ABareNameLivesInTheWindowsFolder)
{
    CInstallStateFile state;
    // With TRUE the name gets ".ini" appended; a name without a folder is placed in the Windows
    // folder in both modes.
    EXPECT_TRUE(state.Open(kDefaultBase, TRUE));
    EXPECT_EQ(state.FileName(), "SETUPSTATE.ini");
    EXPECT_EQ(state.Path(), WindowsFile("SETUPSTATE.ini"));
    EXPECT_FALSE(state.IsInstalled());
    EXPECT_TRUE(state.GetPanelHistory().empty());

    // The flag clear takes the name as it is; a folder in it is kept.
    EXPECT_TRUE(state.Open("SETUPSTATE.ini", FALSE));
    EXPECT_EQ(state.Path(), WindowsFile("SETUPSTATE.ini"));
    testsupport::TempDir dir;
    EXPECT_TRUE(state.Open(dir.File("state"), TRUE));
    EXPECT_EQ(state.Path(), dir.File("state.ini"));
}

// One row of a running script. bytes and dump describe the whole file after this change and all
// those before it, so moving or inserting a row means redoing the expectations of the rows after
// it.
struct Step {
    const char* name;
    std::function<BOOL(CInstallStateFile&)> change;
    const char* bytes;  // the whole file afterwards; nullptr: no file
    const char* dump;   // what a second process reads afterwards
};

TEST_F(StateFileTest, EachChangeWritesExactlyItsBytesAndAnotherProcessReadsThem)
{
    const Step steps[] = {
        {"installed", [](CInstallStateFile& s) { return s.SetInstalled(1); },
         "[Common]\r\nInstalled=1\r\n", "installed=1\nundone=0\n"},
        // The object still has installed FALSE from its Open, so the resume
        // entry is added.
        {"history with resume entry",
         [](CInstallStateFile& s) {
             // The added third entry takes its file and resource from the EasyInstall entry and
             // names the panel CustomInstall, giving key 2 after keys 0 and 1.
             return s.SavePanelHistory({Entry("EasyInstall"), Entry("Install")}, TRUE);
         },
         "[Common]\r\nInstalled=1\r\n[Panel]\r\n"
         "0=\"SETUP.OIF\",\"SETUPRES.OIF\",EasyInstall\r\n"
         "1=\"SETUP.OIF\",\"SETUPRES.OIF\",Install\r\n"
         "2=\"SETUP.OIF\",\"SETUPRES.OIF\",CustomInstall\r\n",
         "installed=1\nundone=0\npanel=SETUP.OIF|SETUPRES.OIF|EasyInstall\n"
         "panel=SETUP.OIF|SETUPRES.OIF|Install\npanel=SETUP.OIF|SETUPRES.OIF|CustomInstall\n"},
        {"dialog answer", [](CInstallStateFile& s) { return s.SetDialogSelected("Licence"); },
         "[Common]\r\nInstalled=1\r\n[Panel]\r\n"
         "0=\"SETUP.OIF\",\"SETUPRES.OIF\",EasyInstall\r\n"
         "1=\"SETUP.OIF\",\"SETUPRES.OIF\",Install\r\n"
         "2=\"SETUP.OIF\",\"SETUPRES.OIF\",CustomInstall\r\n"
         "[DialogSelected]\r\nLicence=1\r\n",
         "installed=1\nundone=0\npanel=SETUP.OIF|SETUPRES.OIF|EasyInstall\n"
         "panel=SETUP.OIF|SETUPRES.OIF|Install\npanel=SETUP.OIF|SETUPRES.OIF|CustomInstall\n"
         "selected=Licence=1\n"},
        // "=" would end the key: the name is stored escaped.
        {"mark with =", [](CInstallStateFile& s) { return s.SetExecuted("Runtime=2.0"); },
         "[Common]\r\nInstalled=1\r\n[Panel]\r\n"
         "0=\"SETUP.OIF\",\"SETUPRES.OIF\",EasyInstall\r\n"
         "1=\"SETUP.OIF\",\"SETUPRES.OIF\",Install\r\n"
         "2=\"SETUP.OIF\",\"SETUPRES.OIF\",CustomInstall\r\n"
         "[DialogSelected]\r\nLicence=1\r\n[Executed]\r\nRuntime%3D2.0=1\r\n",
         "installed=1\nundone=0\npanel=SETUP.OIF|SETUPRES.OIF|EasyInstall\n"
         "panel=SETUP.OIF|SETUPRES.OIF|Install\npanel=SETUP.OIF|SETUPRES.OIF|CustomInstall\n"
         "selected=Licence=1\nexecuted=Runtime%3D2.0=1\n"},
        {"plain mark", [](CInstallStateFile& s) { return s.SetExecuted("Viewer 100%"); },
         "[Common]\r\nInstalled=1\r\n[Panel]\r\n"
         "0=\"SETUP.OIF\",\"SETUPRES.OIF\",EasyInstall\r\n"
         "1=\"SETUP.OIF\",\"SETUPRES.OIF\",Install\r\n"
         "2=\"SETUP.OIF\",\"SETUPRES.OIF\",CustomInstall\r\n"
         "[DialogSelected]\r\nLicence=1\r\n[Executed]\r\nRuntime%3D2.0=1\r\nViewer 100%=1\r\n",
         "installed=1\nundone=0\npanel=SETUP.OIF|SETUPRES.OIF|EasyInstall\n"
         "panel=SETUP.OIF|SETUPRES.OIF|Install\npanel=SETUP.OIF|SETUPRES.OIF|CustomInstall\n"
         "selected=Licence=1\nexecuted=Runtime%3D2.0=1\nexecuted=Viewer 100%=1\n"},
        // A shorter history leaves none of the longer one's keys.
        {"shorter history",
         [](CInstallStateFile& s) {
             // An empty resource is still written as a quoted empty field, so the entry keeps
             // three fields and is dumped as "A.OIF||Welcome". The Panel section keeps its place
             // between Common and DialogSelected.
             return s.SavePanelHistory({Entry("Welcome", "A.OIF", "")}, FALSE);
         },
         "[Common]\r\nInstalled=1\r\n[Panel]\r\n0=\"A.OIF\",\"\",Welcome\r\n"
         "[DialogSelected]\r\nLicence=1\r\n[Executed]\r\nRuntime%3D2.0=1\r\nViewer 100%=1\r\n",
         "installed=1\nundone=0\npanel=A.OIF||Welcome\n"
         "selected=Licence=1\nexecuted=Runtime%3D2.0=1\nexecuted=Viewer 100%=1\n"},
        {"clear history", [](CInstallStateFile& s) { return s.ClearPanelHistory(); },
         "[Common]\r\nInstalled=1\r\n"
         "[DialogSelected]\r\nLicence=1\r\n[Executed]\r\nRuntime%3D2.0=1\r\nViewer 100%=1\r\n",
         "installed=1\nundone=0\n"
         "selected=Licence=1\nexecuted=Runtime%3D2.0=1\nexecuted=Viewer 100%=1\n"},
        {"delete", [](CInstallStateFile& s) { return s.DeleteStateFile(); }, nullptr,
         "installed=0\nundone=0\n"},
    };
    CInstallStateFile state;
    state.Open(base_, TRUE);
    // The same object runs through all rows without being reopened, so its own lists must stay in
    // step with the file.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_TRUE(step.change(state));
        // A nullptr in the table is turned into the text Bytes returns for a missing file, so the
        // delete row goes through the same comparison.
        EXPECT_EQ(Visible(Bytes(path_)), Visible(step.bytes ? step.bytes : "(no file)"));
        EXPECT_TRUE(OnlyTheStateFile(path_));
        // The dump is taken after the bytes and side files are checked, because the probe opens
        // the state file too and an Open may itself put back an undo copy.
        EXPECT_EQ(DumpInOtherProcess(path_), step.dump);
    }
}

TEST_F(StateFileTest, ObjectKeepsWhatItWroteAndReadsMarksWithoutLetterCase)
{
    CInstallStateFile state;
    state.Open(base_, TRUE);
    // Two entries are passed and three kept: the object's list must include the resume entry that
    // the save added, not just what the caller gave.
    ASSERT_TRUE(state.SavePanelHistory({Entry("DriverInstall"), Entry("Install")}, TRUE));
    EXPECT_EQ(Entries(state.GetPanelHistory()),
              "SETUP.OIF|SETUPRES.OIF|DriverInstall;SETUP.OIF|SETUPRES.OIF|Install;"
              "SETUP.OIF|SETUPRES.OIF|CustomInstall;");
    // Saving its own history is saving a copy of it.
    ASSERT_TRUE(state.SavePanelHistory(state.GetPanelHistory(), FALSE));
    EXPECT_EQ(state.GetPanelHistory().size(), 3u);

    // The mark is set in mixed case and asked for in upper and lower case; both must find it. A
    // name not set answers 0.
    EXPECT_TRUE(state.SetDialogSelected("ShowLicence"));
    EXPECT_EQ(state.GetDialogSelected("SHOWLICENCE"), 1);
    EXPECT_EQ(state.GetDialogSelected("showlicence"), 1);
    EXPECT_EQ(state.GetDialogSelected("Other"), 0);
    EXPECT_EQ(state.GetDialogSelected(""), 0);
    // An empty name has no key to be stored under, so the setters refuse it and the queries answer
    // as for a mark not set.
    EXPECT_FALSE(state.SetDialogSelected(""));
    EXPECT_FALSE(state.SetExecuted(""));
    EXPECT_FALSE(state.IsExecuted(""));

    // The installed flag is the one read at Open.
    EXPECT_TRUE(state.SetInstalled(1));
    // SetInstalled changes the file but not the flag this object holds, which is why a second
    // object has to be opened to see the new value.
    EXPECT_FALSE(state.IsInstalled());
    CInstallStateFile reopened;
    reopened.Open(base_, TRUE);
    EXPECT_TRUE(reopened.IsInstalled());
    EXPECT_EQ(reopened.GetDialogSelected("ShowLicence"), 1);
}

// One save on a fresh file. written is expected both from the saving object and from a second one
// that reads the file.
struct ResumeCase {
    const char* name;
    BOOL installed;  // Common/Installed when the file is opened
    CPanelHistory history;
    BOOL resume;
    const char* written;  // the Panel entries read back
};

// The resume entry is appended when the flag is passed, the file was not installed at Open, and
// the history holds an EasyInstall or DriverInstall panel. Its file and resource come from that
// panel's entry: with EasyInstall from A.OIF and then B.OIF, the new CustomInstall entry gets
// B.OIF and BR.OIF. Panel names match without regard to letter case, and the original spelling is
// written back.
TEST_F(StateFileTest, ResumeEntryFollowsTheInstalledFlagAndTheLastEasyOrDriverPanel)
{
    const ResumeCase cases[] = {
        {"easy, not installed",
         FALSE,
         {Entry("EasyInstall"), Entry("Install")},
         TRUE,
         "SETUP.OIF|SETUPRES.OIF|EasyInstall;SETUP.OIF|SETUPRES.OIF|Install;"
         "SETUP.OIF|SETUPRES.OIF|CustomInstall;"},
        {"easy, installed",
         TRUE,
         {Entry("EasyInstall"), Entry("Install")},
         TRUE,
         "SETUP.OIF|SETUPRES.OIF|EasyInstall;SETUP.OIF|SETUPRES.OIF|Install;"},
        {"no resume flag",
         FALSE,
         {Entry("EasyInstall"), Entry("Install")},
         FALSE,
         "SETUP.OIF|SETUPRES.OIF|EasyInstall;SETUP.OIF|SETUPRES.OIF|Install;"},
        {"driver only",
         FALSE,
         {Entry("DriverInstall", "DRV.OIF", "DRVRES.OIF")},
         TRUE,
         "DRV.OIF|DRVRES.OIF|DriverInstall;DRV.OIF|DRVRES.OIF|CustomInstall;"},
        {"easy wins over driver",
         FALSE,
         {Entry("DriverInstall", "DRV.OIF", "DRVRES.OIF"), Entry("easyinstall", "E.OIF", "ER.OIF")},
         TRUE,
         "DRV.OIF|DRVRES.OIF|DriverInstall;E.OIF|ER.OIF|easyinstall;E.OIF|ER.OIF|CustomInstall;"},
        {"last easy entry",
         FALSE,
         {Entry("EasyInstall", "A.OIF", "AR.OIF"), Entry("EasyInstall", "B.OIF", "BR.OIF")},
         TRUE,
         "A.OIF|AR.OIF|EasyInstall;B.OIF|BR.OIF|EasyInstall;B.OIF|BR.OIF|CustomInstall;"},
        {"neither", FALSE, {Entry("Welcome")}, TRUE, "SETUP.OIF|SETUPRES.OIF|Welcome;"},
        {"empty", FALSE, {}, TRUE, ""},
    };
    for (const ResumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture cleans up around the whole test, not between rows, so each row removes the
        // previous one's file itself.
        Remove();
        if (c.installed) {
            // The flag is written straight to the file before Open, since SetInstalled on an open
            // object would not change what that object takes as installed.
            ASSERT_TRUE(testsupport::WriteFile(path_, "[Common]\r\nInstalled=1\r\n"));
        }
        CInstallStateFile state;
        state.Open(base_, TRUE);
        EXPECT_EQ(state.IsInstalled(), c.installed);
        EXPECT_TRUE(state.SavePanelHistory(c.history, c.resume));
        EXPECT_EQ(Entries(state.GetPanelHistory()), c.written);
        CInstallStateFile reread;
        reread.Open(base_, TRUE);
        // Reading through a new object shows that the list kept in memory and the one on disk are
        // the same.
        EXPECT_EQ(Entries(reread.GetPanelHistory()), c.written);
    }
}

TEST_F(StateFileTest, HistoryOf600EntriesIsReadBackComplete)
{
    CPanelHistory history;
    // The folder in the file name adds a backslash to each entry, which has to come back
    // unchanged.
    for (int i = 0; i < 600; ++i)
        history.push_back(Entry(("Panel" + std::to_string(i)).c_str(), "DISK1\\SETUP.OIF"));
    CInstallStateFile state;
    state.Open(base_, TRUE);
    ASSERT_TRUE(state.SavePanelHistory(history, FALSE));
    std::string dump = DumpInOtherProcess(path_);
    std::vector<std::string> lines = testsupport::SplitLines(dump);
    // Two header lines, installed and undone, come before the entries, so 600 entries make 602
    // lines and entry i stands at lines[i + 2]. The message is cut to 200 characters to keep a
    // failure readable.
    ASSERT_EQ(lines.size(), 602u) << dump.substr(0, 200);
    EXPECT_EQ(lines[2], "panel=DISK1\\SETUP.OIF|SETUPRES.OIF|Panel0");
    EXPECT_EQ(lines[601], "panel=DISK1\\SETUP.OIF|SETUPRES.OIF|Panel599");

    // A file not written by this program, with values of 100 bytes: the
    // section is about 60 KB, far past the first read buffer.
    std::string text = "[Panel]\r\n";
    std::string padding(80, 'x');
    for (int i = 0; i < 600; ++i)
        text += std::to_string(i) + "=\"F" + std::to_string(i) + "\",\"R\"," + padding + "\r\n";
    // The line for entry 599 is 97 bytes: 15 for the key, equals sign, quoted fields and commas,
    // 80 of padding and 2 for CR and LF. Checking the last entry shows that the end of the section
    // was not cut off.
    ASSERT_TRUE(testsupport::WriteFile(path_, text));
    CInstallStateFile reread;
    reread.Open(path_, FALSE);
    ASSERT_EQ(reread.GetPanelHistory().size(), 600u);
    EXPECT_EQ(reread.GetPanelHistory()[599].File, "F599");
    EXPECT_EQ(reread.GetPanelHistory()[599].Panel, padding);
}

TEST_F(StateFileTest, NoStaleKeySurvivesARewrite)
{
    std::string fixture;
    ASSERT_TRUE(
        testsupport::ReadFile(testsupport::DataPath("engine/statefile/stale.ini"), fixture));
    // The change is made on a copy, so the fixture in the data folder stays as it is for the next
    // run.
    ASSERT_TRUE(testsupport::WriteFile(path_, fixture));
    CInstallStateFile state;
    state.Open(base_, TRUE);
    // Every value of the section is a history entry, whatever its key.
    EXPECT_EQ(state.GetPanelHistory().size(), 7u);
    EXPECT_EQ(state.GetPanelHistory()[5].Panel, "StaleNoKey");

    ASSERT_TRUE(state.SavePanelHistory({Entry("Welcome"), Entry("EasyInstall")}, FALSE));
    // Of the seven old entries nothing may remain, while the Common and Executed sections around
    // them must come through the rewrite.
    EXPECT_EQ(Visible(Bytes(path_)), Visible("[Common]\r\nInstalled=0\r\n[Panel]\r\n"
                                             "0=\"SETUP.OIF\",\"SETUPRES.OIF\",Welcome\r\n"
                                             "1=\"SETUP.OIF\",\"SETUPRES.OIF\",EasyInstall\r\n"
                                             "[Executed]\r\nDriverSetup=1\r\n"));
    EXPECT_EQ(DumpInOtherProcess(path_),
              "installed=0\nundone=0\npanel=SETUP.OIF|SETUPRES.OIF|Welcome\n"
              "panel=SETUP.OIF|SETUPRES.OIF|EasyInstall\nexecuted=DriverSetup=1\n");
}

// Pairs a mark's name with the key expected in the file.
struct MarkCase {
    const char* name;
    const char* key;  // as stored
};

TEST_F(StateFileTest, EveryMarkNameReadsBack)
{
    const MarkCase cases[] = {
        {"Plain", "Plain"},
        {"With blank and 100%", "With blank and 100%"},
        {"A=B", "A%3DB"},
        {"=", "%3D"},
        {"Pct%=", "Pct%25%3D"},
        {" Lead", "%20Lead"},
        {"Trail\t", "Trail%09"},
        {"[Section]", "%5BSection]"},
        {";Comment", "%3BComment"},
        {"In[side];", "In[side];"},
        {"Line\nBreak", "Line%0ABreak"},
        // A name that looks escaped is escaped, so it cannot meet "A=B".
        {"A%3DB", "A%253DB"},
        {"100%25", "100%2525"},
        {"%zz", "%zz"},
    };
    {
        CInstallStateFile state;
        state.Open(base_, TRUE);
        for (const MarkCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(CInstallStateFile::MarkKey(c.name), c.key);
            EXPECT_TRUE(state.SetExecuted(c.name));
            EXPECT_TRUE(state.IsExecuted(c.name));
            EXPECT_TRUE(state.SetDialogSelected(c.name));
            EXPECT_EQ(state.GetDialogSelected(c.name), 1);
        }
    }
    CInstallStateFile reread;
    reread.Open(base_, TRUE);
    EXPECT_EQ(reread.ExecutedMarks().size(), sizeof cases / sizeof cases[0]);
    std::string dump = DumpInOtherProcess(path_);
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(reread.IsExecuted(c.name));
        EXPECT_EQ(reread.GetDialogSelected(c.name), 1);
        EXPECT_NE(dump.find(std::string("\nexecuted=") + c.key + "=1\n"), std::string::npos)
            << dump;
    }
    // "A=B" is not taken for the key "A" with the value "B=1".
    EXPECT_FALSE(reread.IsExecuted("A"));
    EXPECT_FALSE(reread.IsExecuted("Section"));
}

// Two names that differ never share a stored key, and the keys earlier
// versions wrote are found under the names they were written for.
TEST_F(StateFileTest, MarksOfTwoNamesStayApartAndOldKeysReadAsBefore)
{
    {
        CInstallStateFile state;
        state.Open(base_, TRUE);
        ASSERT_TRUE(state.SetExecuted("A=B"));
        ASSERT_TRUE(state.SetDialogSelected("A%3DB"));
        EXPECT_TRUE(state.IsExecuted("A=B"));
        EXPECT_FALSE(state.IsExecuted("A%3DB"));
        EXPECT_EQ(state.GetDialogSelected("A%3DB"), 1);
        EXPECT_EQ(state.GetDialogSelected("A=B"), 0);
    }
    ASSERT_TRUE(testsupport::WriteFile(path_,
                                       "[Executed]\r\nA%3DB=1\r\nWith 100%=1\r\n"
                                       "%20Lead=1\r\nPct%25%3D=1\r\n"));
    CInstallStateFile old;
    old.Open(base_, TRUE);
    for (const char* name : {"A=B", "With 100%", " Lead", "Pct%="})
        EXPECT_TRUE(old.IsExecuted(name)) << name;
    EXPECT_FALSE(old.IsExecuted("A%3DB"));
}

// A history far longer than any panel stack is cut to its first panels in
// one read, and the trace says so.
TEST_F(StateFileTest, AnOverlongHistoryIsCutAndTraced)
{
    EnableTrace();
    testsupport::RemoveFile(testsupport::TraceLogPath());
    std::string text = "[Panel]\r\n";
    for (int i = 0; i < 10000; ++i)
        text +=
            std::to_string(i) + "=\"SETUP.OIF\",\"SETUPRES.OIF\",P" + std::to_string(i) + "\r\n";
    ASSERT_TRUE(testsupport::WriteFile(path_, text));
    CInstallStateFile state;
    ASSERT_TRUE(state.Open(base_, TRUE));
    ASSERT_EQ(state.GetPanelHistory().size(), installstate::kMaxPanelHistory);
    EXPECT_EQ(state.GetPanelHistory().front().Panel, "P0");
    EXPECT_EQ(state.GetPanelHistory().back().Panel, "P999");
    std::string log;
    ASSERT_TRUE(testsupport::ReadFile(testsupport::TraceLogPath(), log));
    EXPECT_NE(log.find("LV1: CInstallStateFile::Open() the saved panel history of '" + path_ +
                       "' is too long: only its first 1000 panels are resumed"),
              std::string::npos)
        << log;
}

TEST_F(StateFileTest, DoubleByteMarkNamesReadBack)
{
    // Checks that escaping goes by characters, not single bytes. In the second name only the real
    // "=" changes; the bytes 0x5B and 0x5C are halves of double-byte characters and must stay, or
    // the name would not read back.
    testsupport::CodePage932 codePage;
    if (!codePage.active)
        GTEST_SKIP() << "needs code page 932";
    // The trail byte of 0x83 0x5B is "[" and of 0x95 0x5C a backslash.
    const MarkCase cases[] = {
        {"\x83\x5B\x83\x74\x83\x67", "\x83\x5B\x83\x74\x83\x67"},
        {"\x95\x5C=\x95\x5C", "\x95\x5C%3D\x95\x5C"},
    };
    CInstallStateFile state;
    state.Open(base_, TRUE);
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(CInstallStateFile::MarkKey(c.name), c.key);
        EXPECT_TRUE(state.SetExecuted(c.name));
    }
    CInstallStateFile reread;
    reread.Open(base_, TRUE);
    for (const MarkCase& c : cases)
        EXPECT_TRUE(reread.IsExecuted(c.name)) << c.key;
}

TEST_F(StateFileTest, DeletingAMissingFileFailsAndKeepsTheLists)
{
    CInstallStateFile state;
    state.Open(base_, TRUE);
    ASSERT_TRUE(state.SavePanelHistory({Entry("Welcome")}, FALSE));
    ASSERT_TRUE(state.SetExecuted("Once"));
    // Removes the file behind the object's back, so that its own delete has nothing to delete.
    ASSERT_TRUE(DeleteFileA(path_.c_str()));
    EXPECT_FALSE(state.DeleteStateFile());
    EXPECT_EQ(state.GetPanelHistory().size(), 1u);
    EXPECT_TRUE(state.IsExecuted("Once"));

    // Setting a mark creates the file again, and the delete that follows can succeed. Only then
    // are the lists emptied, including the mark "Once" from before the file went missing.
    ASSERT_TRUE(state.SetExecuted("Again"));
    EXPECT_TRUE(state.DeleteStateFile());
    EXPECT_TRUE(state.GetPanelHistory().empty());
    EXPECT_FALSE(state.IsExecuted("Once"));
    EXPECT_FALSE(testsupport::FileExists(path_));
}

TEST(StateFileNames, TooLongANameIsRefusedNotCut)
{
    testsupport::TempDir dir;
    std::string folder = dir.Path() + "\\";
    // The state file's path may be 254 characters: its undo copy adds 5.
    struct Case {
        size_t pathLength;
        bool accepted;
    } cases[] = {{254, true}, {255, false}, {400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pathLength);
        std::string name = folder + std::string(c.pathLength - folder.size() - 4, 'n');
        CInstallStateFile state;
        EXPECT_EQ(state.Open(name, TRUE), c.accepted ? TRUE : FALSE);
        EXPECT_EQ(state.Path().empty(), !c.accepted);
        EXPECT_EQ(state.SetExecuted("Mark"), c.accepted ? TRUE : FALSE);
        EXPECT_EQ(state.IsExecuted("Mark"), c.accepted ? TRUE : FALSE);
        EXPECT_EQ(state.SavePanelHistory({Entry("Welcome")}, FALSE), c.accepted ? TRUE : FALSE);
        EXPECT_EQ(state.DeleteStateFile(), c.accepted ? TRUE : FALSE);
    }
    CInstallStateFile bare;
    EXPECT_FALSE(bare.Open(std::string(300, 'b'), TRUE));
    EXPECT_TRUE(bare.Path().empty());
    EXPECT_FALSE(bare.SetInstalled(1));
}

TEST_F(StateFileTest, AFailedStepFailsTheChangeAndKeepsTheOldFile)
{
    CInstallStateFile state;
    state.Open(base_, TRUE);
    ASSERT_TRUE(state.SavePanelHistory({Entry("Welcome")}, FALSE));
    const std::string before = Bytes(path_);

    // The undo copy cannot be made: nothing is written.
    ASSERT_TRUE(CreateDirectoryA((path_ + ".undo").c_str(), nullptr));
    EXPECT_FALSE(state.SavePanelHistory({Entry("EasyInstall"), Entry("Install")}, FALSE));
    EXPECT_FALSE(state.SetExecuted("Blocked"));
    EXPECT_EQ(Bytes(path_), before);
    // The failed changes must not show in the object either, or it would answer with entries and
    // marks that are not in the file.
    EXPECT_EQ(Entries(state.GetPanelHistory()), "SETUP.OIF|SETUPRES.OIF|Welcome;");
    EXPECT_FALSE(state.IsExecuted("Blocked"));
    // The folder has to go before the next part, which needs the undo copy to be made.
    RemoveDirectoryA((path_ + ".undo").c_str());

    // The copy is made, then the write itself fails: the change is undone
    // at the next Open at the latest.
    {
        // This handle shares reading but not writing: the old file can still be copied, but
        // opening it for writing fails while the handle is open. The block closes it before the
        // next Open, which may have to put the old content back.
        sys::FileHandle reader(CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(reader.Valid());
        EXPECT_FALSE(state.SavePanelHistory({Entry("EasyInstall"), Entry("Install")}, FALSE));
        EXPECT_EQ(Entries(state.GetPanelHistory()), "SETUP.OIF|SETUPRES.OIF|Welcome;");
    }
    CInstallStateFile reread;
    reread.Open(base_, TRUE);
    EXPECT_EQ(Entries(reread.GetPanelHistory()), "SETUP.OIF|SETUPRES.OIF|Welcome;");
    EXPECT_EQ(Bytes(path_), before);
    EXPECT_TRUE(OnlyTheStateFile(path_));

    // A state file that is a folder: every change fails.
    Remove();
    // With a folder in the state file's place there is no file to read or write, so Open finds an
    // empty history and the changes cannot be stored.
    ASSERT_TRUE(CreateDirectoryA(path_.c_str(), nullptr));
    CInstallStateFile blocked;
    blocked.Open(base_, TRUE);
    EXPECT_FALSE(blocked.SetInstalled(1));
    EXPECT_FALSE(blocked.SavePanelHistory({Entry("Welcome")}, FALSE));
    EXPECT_FALSE(blocked.ClearPanelHistory());
    EXPECT_TRUE(blocked.GetPanelHistory().empty());
}

TEST_F(StateFileTest, AnUndoCopyLeftBehindIsPutBack)
{
    const char kOld[] = "[Panel]\r\n0=\"SETUP.OIF\",\"SETUPRES.OIF\",Welcome\r\n";
    struct Case {
        const char* name;
        const char* undo;      // the undo copy left by a killed writer
        const char* state;     // the state file as the kill left it
        const char* readBack;  // the history read
    } cases[] = {
        {"half-written file", kOld, "[Panel]\r\n0=\"SETUP.OIF\",\"SETUP",
         "SETUP.OIF|SETUPRES.OIF|Welcome;"},
        {"emptied file", kOld, "", "SETUP.OIF|SETUPRES.OIF|Welcome;"},
        {"new file written, not committed", kOld,
         "[Panel]\r\n0=\"SETUP.OIF\",\"SETUPRES.OIF\",EasyInstall\r\n",
         "SETUP.OIF|SETUPRES.OIF|Welcome;"},
        // No file before the change: the undo copy is empty.
        {"first change", "", "[Panel]\r\n0=\"SETUP.OIF\",\"SETUPRES.OIF\",Ea", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::WriteFile(path_ + ".undo", c.undo));
        ASSERT_TRUE(testsupport::WriteFile(path_, c.state));
        // A cut-off partial copy is planted as well; it must be removed and not be taken for
        // state.
        ASSERT_TRUE(testsupport::WriteFile(path_ + ".part", "[Pan"));
        CInstallStateFile state;
        state.Open(base_, TRUE);
        // In all rows the undo copy decides, even where the state file looks complete: while the
        // copy exists, the change does not count as committed.
        EXPECT_TRUE(state.UndidUnfinishedChange());
        EXPECT_EQ(Entries(state.GetPanelHistory()), c.readBack);
        EXPECT_TRUE(OnlyTheStateFile(path_));
        // An empty undo copy stands for "there was no file", so putting it back means deleting the
        // state file, not leaving an empty one.
        EXPECT_EQ(Bytes(path_), *c.undo ? std::string(c.undo) : "(no file)");
    }
}

// One writer generation as statefileprobe churn writes it.
struct Generation {
    long g = 0;      // 0: no history
    long marks = 0;  // Mark1 .. Mark<marks> are set
    bool undone = false;
    std::string fault;  // empty when the file holds one whole generation
};

// Checks a dump against the writer's pattern and reports the first mismatch in fault. Generation g
// has 1 + g % 7 entries, so generation 9 has three, from "GEN9.OIF|RES9.OIF|Panel0" to Panel2. The
// varying length makes leftovers of a longer history show up as a wrong count.
Generation ReadGeneration(const std::string& dump)
{
    Generation result;
    std::vector<std::string> lines = testsupport::SplitLines(dump);
    size_t i = 0;
    if (lines.size() < 2 || lines[0] != "installed=0" || lines[1].compare(0, 7, "undone=") != 0) {
        result.fault = "unreadable dump: " + dump;
        return result;
    }
    result.undone = lines[1] == "undone=1";
    std::vector<std::string> panels;
    for (i = 2; i < lines.size() && lines[i].compare(0, 6, "panel=") == 0; ++i)
        panels.push_back(lines[i].substr(6));
    if (!panels.empty()) {
        // Skips the three letters "GEN"; atol stops at the dot, so "GEN9.OIF" gives 9.
        result.g = std::atol(panels[0].c_str() + 3);
        std::string g = std::to_string(result.g);
        if (panels.size() != static_cast<size_t>(1 + result.g % 7))
            result.fault =
                "history of generation " + g + " has " + std::to_string(panels.size()) + " entries";
        for (size_t p = 0; p < panels.size() && result.fault.empty(); ++p)
            if (panels[p] != "GEN" + g + ".OIF|RES" + g + ".OIF|Panel" + std::to_string(p))
                result.fault = "mixed history: " + panels[p] + " in generation " + g;
    }
    for (; i < lines.size() && result.fault.empty(); ++i) {
        // Marks must run from 1 without gaps: after Mark1 the next line has to be Mark2, and a
        // Mark3 there is a fault.
        if (lines[i] != "executed=Mark" + std::to_string(result.marks + 1) + "=1")
            result.fault = "unexpected mark line " + lines[i];
        else
            ++result.marks;
    }
    // History and mark are separate changes, so a kill between them leaves generation 9 with marks
    // 1 to 8. Any other difference means that a committed change was lost or that one arrived
    // without its partner.
    if (result.fault.empty() && result.marks != result.g && result.marks != result.g - 1)
        result.fault = "marks 1 to " + std::to_string(result.marks) + " with generation " +
                       std::to_string(result.g);
    return result;
}

// Busy-waits for us microseconds: Sleep cannot place a kill inside a
// millisecond.
void Spin(LONGLONG us)
{
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    // The counter is read at least once, so a wait of 0 returns at once. Multiplying before
    // dividing keeps fractions of a millisecond, and the waits of up to 40000 microseconds used
    // here stay far within 64 bits.
    do
        QueryPerformanceCounter(&now);
    while ((now.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart < us);
}

TEST_F(StateFileTest, AWriterKilledAtAnyMomentLeavesOneWholeGeneration)
{
    const int kRounds = 60;
    // The fixed seed repeats the same series of delays in each run; where a kill lands in the
    // writer's work still depends on timing.
    std::mt19937 random(20261220);
    std::uniform_int_distribution<LONGLONG> delay(0, 40000);
    // The process id keeps two test runs on one machine from signalling each other's event.
    std::string ready = "statefile_test_ready_" + std::to_string(GetCurrentProcessId());
    // Manual reset: once the writer has signalled, the event stays set until the loop resets it.
    sys::KernelHandle event(CreateEventA(nullptr, TRUE, FALSE, ready.c_str()));
    ASSERT_TRUE(event.Valid());
    std::string writer = "\"" + testsupport::BinPath("tests/statefileprobe.exe") + "\" churn \"" +
                         path_ + "\" " + ready;
    long last = 0;
    int undone = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Must happen before the writer starts. Otherwise the signal of the previous round would
        // end the wait at once, and the kill could come before this writer had committed anything.
        ResetEvent(event.Get());
        testsupport::ChildProcess child(writer);
        ASSERT_TRUE(child.Started());
        HANDLE handles[] = {event.Get(), child.Process()};
        // Waiting for the process too makes a writer that dies early fail the round at once
        // instead of after a minute: its exit gives WAIT_OBJECT_0 + 1.
        ASSERT_EQ(WaitForMultipleObjects(2, handles, FALSE, 60000), WAIT_OBJECT_0);
        Spin(delay(random));
        TerminateProcess(child.Process(), 99);
        // TerminateProcess does not wait for the process to end, so this wait keeps the reader
        // from starting while the writer still holds the file. Exit code 99 shows that the kill
        // ended it and not an error of its own.
        ASSERT_EQ(child.WaitExit(10000), 99u);

        // The probe's Open does the recovery here, so the state checked is the one a next program
        // start would find. The file is kept between rounds, and the next writer carries on from
        // it.
        Generation left = ReadGeneration(DumpInOtherProcess(path_));
        ASSERT_EQ(left.fault, "");
        // The writer had committed one more generation before the kill.
        EXPECT_GT(left.g, last);
        last = left.g;
        undone += left.undone ? 1 : 0;
    }
    // How often the kill fell inside a change (and the reader put the old
    // file back), for whoever reads the output.
    RecordProperty("changes_undone", undone);
    RecordProperty("generations", static_cast<int>(last));
    std::printf("%d of %d kills fell inside a change; %ld generations written\n", undone, kRounds,
                last);
}

}  // namespace
