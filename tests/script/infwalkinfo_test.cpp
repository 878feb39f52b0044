/*
 * Checks how a main setup script opens together with its resource, included and temporary scripts,
 * and how the files then answer as one. The fixture writes the same small script set into a
 * temporary folder before each test and supplies a fake host that holds the base path, variables,
 * language option and image folder. Opening the main script with that host brings in its
 * companions, and later calls for text, paths, actions or language pass through them and the host.
 * Several tests compare the trace line by line, so the order of opening matters. Expected action
 * numbers contain file numbers, which depend on the scripts alive at that moment.
 */
#include "script/infwalkinfo.h"

#include <gtest/gtest.h>

#include <memory>

#include "fakeschema.h"
#include "testhost.h"
#include "scripttest.h"
#include "script/pathrules.h"
#include "script/programpath.h"

namespace {

using scripttest::TraceCapture;
using testsupport::TempDir;
using testsupport::WriteFile;

// [Main] uses names from the [Strings] section further down, so those strings must be known before
// the values here can be used. IncName cannot come from the included script, because that script
// is not open until its name is known.
const char kMainScript[] =
    "[Main]\r\n"
    "Include=%IncName%\r\n"
    "DefPanelSection=Welcome\r\n"
    "InstallationFlag=%Flag%\r\n"
    "FirstEasyOnly=yes\r\n"
    "WindowCaption=\"%Product% Setup\"\r\n"
    "ExecuteFirst=\"Start,%TmpName%\"\r\n"
    "Unknown=ignored\r\n"
    "\r\n"
    "[Strings]\r\n"
    "Product=\"Main Product\"\r\n"
    "Flag=MAINFLAG\r\n"
    "OnlyMain=main\r\n"
    "IncOrMain=\"from main\"\r\n"
    "IncName=INC.OIF\r\n"
    "TmpName=TMP.OIF\r\n"
    "Empty=\r\n"
    "\r\n"
    "[Welcome]\r\n"
    "Title=Hello\r\n"
    "\r\n"
    "[Other]\r\n"
    "Title=Other\r\n";

// Product has a different text in each of the four scripts, so the text that comes out tells which
// file answered. The names that start with Only are defined in one file each and show that a
// lookup goes on past files that lack them.
const char kResourceScript[] =
    "[Strings]\r\n"
    "Product=\"Resource Product\"\r\n"
    "OnlyRes=res\r\n";

const char kIncludedScript[] =
    "[Strings]\r\n"
    "Product=\"Included Product\"\r\n"
    "IncOrMain=\"from included\"\r\n"
    "OnlyInc=inc\r\n";

const char kTemporaryScript[] =
    "[Strings]\r\n"
    "Product=\"Temporary Product\"\r\n"
    "OnlyTmp=tmp\r\n";

// The controller's variables as the script files see them: %APP_VER% only.
class FakeVariables : public IValueSubstitution {
public:
    // Replaces in place until no reference is left. The 9 is the length of "%APP_VER%", and the
    // loop ends because the replacement does not contain the reference again.
    void SubstituteValues(std::string& text) override
    {
        // Counts the call even when the text holds nothing to replace, which lets a test count the
        // passes over a text.
        ++calls;
        size_t at;
        while ((at = text.find("%APP_VER%")) != std::string::npos)
            text.replace(at, 9, "1.2.3.4");
    }
    int calls = 0;
};

// A script set in a temporary folder that is the setup base (BASEPATH:).
class FileSetTest : public ::testing::Test {
protected:
    // The files must be on disk before a test opens a script. Tests that need another base path
    // set it after opening, since SETUP.OIF is looked up under this one.
    void SetUp() override
    {
        WriteFile(dir.File("SETUP.OIF"), kMainScript);
        WriteFile(dir.File("SETUPRES.OIF"), kResourceScript);
        WriteFile(dir.File("INC.OIF"), kIncludedScript);
        WriteFile(dir.File("TMP.OIF"), kTemporaryScript);
        UseBasePath(dir.Path());
    }
    void UseBasePath(const std::string& basePath) { host.basePath = basePath; }
    // Works on a copy and drops the return value, so a caller compares the text only. Tests that
    // care about the result call SubstituteStrings themselves.
    std::string Substituted(CInfWalkInfo& script, const std::string& text)
    {
        std::string out = text;
        script.SubstituteStrings(out);
        return out;
    }
    // Script paths as the file set makes them: the base, a backslash, the name.
    std::string InBase(const std::string& name) const { return dir.Path() + "\\" + name; }

    // Order matters here: the host is built with the address of the schema, so the schema has to
    // be declared first. Members are destroyed in reverse, so the folder outlives both, and
    // scripts local to a test body are gone before any of them.
    TempDir dir;
    scripttest::FakeSchema schema;
    scripttest::TestHost host{&schema};
};

TEST_F(FileSetTest, OpensMainScriptWithItsCompanions)
{
    // The capture has to exist before the script opens, because the expected list starts with the
    // first line that opening writes.
    TraceCapture trace;
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &host));
    EXPECT_EQ(script.Kind(), CInfWalkInfo::kMainScript);
    EXPECT_EQ(script.FileName(), "SETUP.OIF");
    EXPECT_EQ(script.ResourceName(), "SETUPRES.OIF");
    EXPECT_EQ(script.ResolvedPath(), InBase("SETUP.OIF"));
    ASSERT_NE(script.ResourceScript(), nullptr);
    ASSERT_NE(script.IncludedScript(), nullptr);
    // ExecuteFirst names TMP.OIF, but opening the main script only registers that action. The
    // temporary script is not opened until the action is looked up.
    EXPECT_EQ(script.TemporaryScript(), nullptr);
    EXPECT_EQ(script.ResourceScript()->Kind(), CInfWalkInfo::kResourceScript);
    EXPECT_EQ(script.IncludedScript()->Kind(), CInfWalkInfo::kIncludedScript);
    EXPECT_EQ(script.IncludedScript()->ResolvedPath(), InBase("INC.OIF"));

    // [Main], with the Strings of all files substituted.
    const CMain& main = script.Main();
    EXPECT_EQ(main.DefPanelSection, "Welcome");
    EXPECT_EQ(main.InstallationFlag, "MAINFLAG");
    EXPECT_TRUE(main.FirstEasyOnly);
    // The main script's own Product is "Main Product". The resource script's text wins here, which
    // shows that the companions are already open when [Main] is substituted.
    EXPECT_EQ(main.WindowCaption, "Resource Product Setup");
    EXPECT_EQ(main.ExecuteFirst, 0x103E9u);  // first file action of FileID 1
    EXPECT_EQ(main.DirImage, "");

    // No section named: DefPanelSection was opened; the line shows none.
    const std::vector<std::string> expected = {
        "LV2: " + std::string(kTraceSeparator),
        "LV2: CInfWalkInfo::OpenInfFile() File:SETUPRES.OIF Res: Section: Return = 1",
        "LV2: " + std::string(kTraceSeparator),
        "LV2: CInfWalkInfo::OpenInfFile() File:INC.OIF Res: Section: Return = 1",
        "LV2: " + std::string(kTraceSeparator),
        "LV2: CInfWalkInfo::OpenDialog() Welcome",
        "LV2: " + std::string(kTraceSeparator),
        "LV2: CInfWalkInfo::OpenInfFile() File:SETUP.OIF Res:SETUPRES.OIF Section: Return = 1",
    };
    EXPECT_EQ(trace.Messages(), expected);
}

// Each case gets a new script and a new trace, so the last message belongs to that one open. The
// result line is written on failure too, and it comes last because the included script reports its
// own line earlier. "other" finds [Other], so section names ignore case, and EMPTYMAIN.OIF fails
// although the named section exists.
TEST_F(FileSetTest, OpenFailures)
{
    WriteFile(dir.File("NOMAIN.OIF"), "[Strings]\nA=1\n");
    WriteFile(dir.File("EMPTYMAIN.OIF"), "[Main]\n\n[Welcome]\nA=1\n");
    WriteFile(dir.File("NODEF.OIF"), "[Main]\nWindowCaption=x\n");
    const struct {
        const char* name;
        const char* file;
        const char* section;
        BOOL result;
    } cases[] = {
        {"missing file", "MISSING.OIF", "", FALSE},
        {"no [Main]", "NOMAIN.OIF", "", FALSE},
        {"[Main] without entries", "EMPTYMAIN.OIF", "Welcome", FALSE},
        {"no DefPanelSection", "NODEF.OIF", "", FALSE},
        {"named section missing", "SETUP.OIF", "Nowhere", FALSE},
        {"named section", "SETUP.OIF", "other", TRUE},
    };
    for (const auto& c : cases) {
        TraceCapture trace;
        CInfWalkInfo script;
        EXPECT_EQ(script.OpenInfFile(c.file, "SETUPRES.OIF", c.section, &host), c.result) << c.name;
        std::string line = "LV2: CInfWalkInfo::OpenInfFile() File:" + std::string(c.file) +
                           " Res:SETUPRES.OIF Section:" + c.section +
                           " Return = " + (c.result ? "1" : "0");
        EXPECT_EQ(trace.Messages().back(), line) << c.name;
    }

    // Missing companions are no error: the main script works without them.
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "NORES.OIF", "", &host));
    EXPECT_EQ(script.ResourceScript(), nullptr);
    EXPECT_NE(script.IncludedScript(), nullptr);
    // With no resource script the next file in the order answers, so Product comes from INC.OIF
    // and not from the main script.
    EXPECT_EQ(Substituted(script, "%Product%"), "Included Product");
}

// The controller's variables are set before opening. The "%%" rows depend on repeated reading:
// "100%%" becomes "100%" in the first file, and the next file drops the lone "%" at the end.
// "a%%b%OnlyMain%" becomes "a%b%OnlyMain%" in the resource script, where OnlyMain is unknown. The
// included script then takes "%b%" as an undefined name, keeps it, and drops the final "%", so the
// main script never sees a reference to OnlyMain.
TEST_F(FileSetTest, SubstitutionAsksTheFilesInOrder)
{
    FakeVariables variables;
    host.variables = &variables;
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &host));
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"%Product%", "Resource Product"},  // resource over included over main
        {"%IncOrMain%", "from included"},
        {"%OnlyMain%/%OnlyRes%/%OnlyInc%", "main/res/inc"},
        {"%Undefined%", "%Undefined%"},  // defined nowhere: kept
        {"%APP_VER%", "1.2.3.4"},        // the controller's variables
        {"v%app_ver%", "v%app_ver%"},    // (the fake only knows upper case)
        {"a%Empty%b", "ab"},
        {"%OnlyTmp%", "%OnlyTmp%"},
        // Each file reads the text in turn, so "%%" is undone file by file:
        // safe in the middle, lost at the end, and able to pair up with a
        // later reference.
        {"50%% off", "50% off"},
        {"50% off", "50% off"},
        {"100%%", "100"},
        {"a%%b%OnlyMain%", "a%b%OnlyMain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Substituted(script, c.text), c.expected) << c.text;

    // Each file substitutes in turn and the controller's expansion follows
    // each of them.
    variables.calls = 0;
    std::string text = "%OnlyMain%";
    EXPECT_TRUE(script.SubstituteStrings(text));
    // Three files are open at this point, resource, included and main, which gives three calls. An
    // open temporary script would add a file to the chain.
    EXPECT_EQ(variables.calls, 3);
    // Shorter than two characters: not processed at all.
    text = "%";
    EXPECT_FALSE(script.SubstituteStrings(text));
    EXPECT_EQ(text, "%");

    // The temporary script comes first of all.
    ASSERT_TRUE(script.OpenTmpInfFile("TMP.OIF"));
    // One text draws on the temporary script for both names. After the close below, Product falls
    // back to the resource script and OnlyTmp is undefined again, so nothing of the temporary
    // strings is kept.
    EXPECT_EQ(Substituted(script, "%Product%/%OnlyTmp%"), "Temporary Product/tmp");
    script.CloseTmpInfWalkInfo();
    EXPECT_EQ(Substituted(script, "%Product%/%OnlyTmp%"), "Resource Product/%OnlyTmp%");
}

// Twenty references of three characters make 60 characters of input and 20 * 5000 = 100000 of
// output. A result buffer sized from the input, or from a fixed line length, would cut the text.
TEST_F(FileSetTest, SubstitutionOutgrowsItsInput)
{
    std::string longValue(5000, 'v');
    WriteFile(dir.File("LONG.OIF"),
              "[Main]\nDefPanelSection=P\n\n[P]\nA=1\n\n[Strings]\nL=\"" + longValue + "\"\n");
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile("LONG.OIF", "", "", &host));
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "%L%";
    script.SubstituteStrings(text);
    EXPECT_EQ(text.size(), 20 * longValue.size());
}

// A number is taken at construction, before any file is opened, and given back at destruction. The
// first script and its two companions hold 1 to 3, so the second gets 4. The numbers hold only if
// no other script is alive when the test starts.
TEST_F(FileSetTest, InstanceNumbersAreSmallestFree)
{
    std::unique_ptr<CInfWalkInfo> first(new CInfWalkInfo);
    ASSERT_TRUE(first->OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &host));
    EXPECT_EQ(first->FileID(), 1);
    EXPECT_EQ(first->ResourceScript()->FileID(), 2);
    EXPECT_EQ(first->IncludedScript()->FileID(), 3);

    CInfWalkInfo second;
    EXPECT_EQ(second.FileID(), 4);
    // The file number sits above the low 16 bits: 0x403E9 is 4 * 0x10000 + 1001. Two scripts
    // therefore cannot hand out the same action number while both are alive.
    EXPECT_EQ(second.RegisterAction("Panel2", "", ""), 0x403E9u);

    // A failed temporary script held a number only while it tried.
    EXPECT_FALSE(second.OpenTmpInfFile("MISSING.OIF"));
    {
        CInfWalkInfo third;
        EXPECT_EQ(third.FileID(), 5);
    }

    // Destroying the main script also destroys its companions, which frees 1, 2 and 3 together.
    // Number 4 is still held by the second script, so the fourth new one gets 5.
    first.reset();
    CInfWalkInfo a, b, c, d;
    EXPECT_EQ(a.FileID(), 1);
    EXPECT_EQ(b.FileID(), 2);
    EXPECT_EQ(c.FileID(), 3);
    EXPECT_EQ(d.FileID(), 5);
}

TEST_F(FileSetTest, RegisterAction)
{
    CInfWalkInfo script;
    // The constants below contain file number 1, so the test stops here if another script still
    // holds it.
    ASSERT_EQ(script.FileID(), 1);
    EXPECT_EQ(script.RegisterAction("Panel2", "", ""), 0x103E9u);
    EXPECT_EQ(script.RegisterAction("PANEL2", "", ""), 0x103E9u);
    EXPECT_EQ(script.RegisterAction("Panel3", "", ""), 0x103EAu);
    // The script name is part of an action's key, so the same section in another file gets a new
    // number. The earlier repeat in upper case got the old number back.
    EXPECT_EQ(script.RegisterAction("Panel2", "", "Extra.oif"), 0x103EBu);
    // An empty reference names no action; a menu item needs an open panel.
    EXPECT_EQ(script.RegisterAction("", "", ""), 0x10000u);
    EXPECT_EQ(script.RegisterAction("Menu", "Item1", ""), 0u);
    EXPECT_EQ(script.FindAction(0x10000u + 3), nullptr);  // system actions are built elsewhere
}

TEST_F(FileSetTest, ActionWithItsOwnScriptOpensItAsTemporary)
{
    TraceCapture trace;
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &host));
    // No action parsers are installed: the lookup finds the key, opens the
    // key's script and builds nothing.
    EXPECT_EQ(script.FindAction(script.Main().ExecuteFirst), nullptr);
    EXPECT_TRUE(trace.Has("LV3: CActionSectionKeyMap::Find() [START//TMP.OIF]"));
    ASSERT_NE(script.TemporaryScript(), nullptr);
    EXPECT_EQ(script.TemporaryScript()->Kind(), CInfWalkInfo::kTemporaryScript);
    EXPECT_EQ(Substituted(script, "%Product%"), "Temporary Product");
    EXPECT_EQ(script.FindAction(0x10000u + 1500), nullptr);  // not registered
}

TEST_F(FileSetTest, OpenTmpInfFileTwiceClosesTheFirst)
{
    WriteFile(dir.File("TMP2.OIF"), "[Strings]\nProduct=Second\n");
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &host));

    TraceCapture trace;
    EXPECT_FALSE(script.OpenTmpInfFile(""));
    EXPECT_TRUE(trace.Messages().empty());  // an empty name writes nothing

    ASSERT_TRUE(script.OpenTmpInfFile("TMP.OIF"));
    CInfWalkInfo* first = script.TemporaryScript();
    ASSERT_NE(first, nullptr);
    // The path is copied now because the next open closes this script, and the pointer must not be
    // followed after that. The addresses are formatted here for the same reason.
    std::string firstPath = first->ResolvedPath();
    // The buffer holds only the fixed text and the two addresses. The path is joined on later as a
    // string, so its length does not count against the 128 bytes.
    char close[128];
    snprintf(close, sizeof close, "LV2: CInfWalkInfo::CloseTmpInfWalkInfo() this=0x%08lX, 0x%08lX(",
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&script)),
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(first)));

    // Starts the capture again, so the list below covers the second open alone.
    trace = TraceCapture();
    ASSERT_TRUE(script.OpenTmpInfFile("TMP2.OIF"));
    EXPECT_EQ(Substituted(script, "%Product%"), "Second");
    // The close line of the first script comes ahead of all lines of the new open. That order is
    // why a failed open further down leaves no temporary script at all: the old one has already
    // gone.
    const std::vector<std::string> expected = {
        close + firstPath + ")",
        "LV2: " + std::string(kTraceSeparator),
        "LV2: " + std::string(kTraceSeparator),
        "LV2: CInfWalkInfo::OpenInfFile() File:TMP2.OIF Res: Section: Return = 1",
        "LV2: " + std::string(kTraceSeparator),
        "LV2: CInfWalkInfo::OpenTmpInfFile() Tmp:TMP2.OIF Return = 1",
    };
    EXPECT_EQ(trace.Messages(), expected);

    // A temporary script that cannot be opened leaves none behind.
    EXPECT_FALSE(script.OpenTmpInfFile("MISSING.OIF"));
    EXPECT_EQ(script.TemporaryScript(), nullptr);
    EXPECT_EQ(trace.Messages().back(),
              "LV2: CInfWalkInfo::OpenTmpInfFile() Tmp:MISSING.OIF Return = 0");
}

// The script is opened from SUB so that base 0, the setup base, and base 1, the script's own
// folder, lead to different places. A.BMP exists in both folders, so the resulting path has to be
// checked as well as the result.
TEST_F(FileSetTest, ResolvePath)
{
    scripttest::SubDir sub(dir.File("SUB"));
    sub.Write("A.BMP", "x");
    WriteFile(dir.File("A.BMP"), "x");
    sub.Write("S.OIF", "[Main]\nDefPanelSection=P\n\n[P]\nA=1\n");
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile("SUB\\S.OIF", "", "", &host));
    EXPECT_EQ(script.ResolvedPath(), InBase("SUB\\S.OIF"));

    const std::string absolute = dir.File("A.BMP");
    const struct {
        const char* name;
        std::string path;
        int base;
        std::string expected;
        BOOL exists;
    } cases[] = {
        {"base 0 from BASEPATH:", "SUB\\A.BMP", 0, InBase("SUB\\A.BMP"), TRUE},
        {"base 0 missing", "SUB\\B.BMP", 0, InBase("SUB\\B.BMP"), FALSE},
        {"base 1 from the script", "A.BMP", 1, InBase("SUB\\A.BMP"), TRUE},
        {"base 1 parent", "..\\A.BMP", 1, InBase("A.BMP"), TRUE},
        {"a folder counts", "SUB", 0, InBase("SUB"), TRUE},
        {"a wildcard match counts", "SUB\\*.BMP", 0, InBase("SUB\\*.BMP"), TRUE},
        {"no wildcard match", "SUB\\*.EXE", 0, InBase("SUB\\*.EXE"), FALSE},
        {"absolute stays", absolute, 1, absolute, TRUE},
        {"other base: unchanged", "A.BMP", 2, "A.BMP", FALSE},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        // FileExists has to run first, while the path is still as the table gives it. ResolvePath
        // then rewrites the same string, and does so even when the file is missing, as the row for
        // B.BMP shows.
        EXPECT_EQ(script.FileExists(path, c.base), c.exists) << c.name;
        EXPECT_EQ(path, c.path) << c.name << ": FileExists changes nothing";
        EXPECT_EQ(script.ResolvePath(path, c.base), c.exists) << c.name;
        EXPECT_EQ(path, c.expected) << c.name;
    }

    // Without BASEPATH: the setup base is the program's folder.
    host.basePath.reset();
    std::string path = "X.OIF";
    script.ResolvePath(path, 0);
    std::string expected = GetProgramPath().Directory;
    CombinePath(expected, "X.OIF");
    EXPECT_EQ(path, expected);
    // The running test program is a file that surely exists in the program's folder.
    EXPECT_TRUE(script.FileExists(GetProgramPath().FileName, 0));
    // A relative BASEPATH: starts from the program's folder.
    UseBasePath("SUB");
    path = "X.OIF";
    script.ResolvePath(path, 0);
    expected = GetProgramPath().Directory;
    CombinePath(expected, "SUB\\X.OIF");
    EXPECT_EQ(path, expected);
}

TEST_F(FileSetTest, LongPathsAreRefusedNotCut)
{
    TraceCapture trace;
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "", "", &host));
    // The base itself is short enough; with the name it would pass 259 bytes.
    std::string longBase = dir.Path() + "\\" + std::string(259 - dir.Path().size() - 5, 'd');
    UseBasePath(longBase);
    std::string path = "A.BMP";
    EXPECT_FALSE(script.ResolvePath(path, 0));
    EXPECT_EQ(path, "");
    EXPECT_TRUE(trace.Has("LV1: CInfWalkInfo::ResolvePath() path too long, refused: 'A.BMP'"));
    path = "B";
    // FALSE has two meanings that the path tells apart: an empty path was refused as too long, a
    // filled one was built but names nothing that exists.
    EXPECT_FALSE(script.ResolvePath(path, 0));
    EXPECT_EQ(path, longBase + "\\B");  // 259 bytes fit

    // A BASEPATH: too long by itself refuses every base-0 path.
    UseBasePath(std::string(300, 'x'));
    path = "C";
    EXPECT_FALSE(script.ResolvePath(path, 0));
    EXPECT_EQ(path, "");
    // An absolute path that long is left as the author wrote it, not found.
    path = "C:\\" + std::string(300, 'a');
    // Nothing is joined to an absolute path, so the length limit does not empty it: 3 + 300 = 303
    // bytes come back.
    EXPECT_FALSE(script.ResolvePath(path, 1));
    EXPECT_EQ(path.size(), 303u);
}

TEST_F(FileSetTest, ImageFilePath)
{
    TraceCapture trace;
    WriteFile(dir.File("IMG.OIF"), "[Main]\nDefPanelSection=P\nDirImage=PICS\n\n[P]\nA=1\n");
    WriteFile(dir.File("CUR.OIF"),
              "[Main]\nDefPanelSection=P\nCurrentDirImage=HERE\nDirImage=PICS\n\n[P]\nA=1\n");
    CInfWalkInfo plain, withDir, withCurrent;
    ASSERT_TRUE(plain.OpenInfFile("SETUP.OIF", "", "", &host));
    ASSERT_TRUE(withDir.OpenInfFile("IMG.OIF", "", "", &host));
    ASSERT_TRUE(withCurrent.OpenInfFile("CUR.OIF", "", "", &host));
    // Both folders are made into full paths when the script opens. Neither PICS nor HERE exists on
    // disk, so opening does not depend on their presence.
    EXPECT_EQ(withDir.Main().DirImage, InBase("PICS"));
    EXPECT_EQ(withCurrent.Main().CurrentDirImage, InBase("HERE"));

    std::string name = "A.BMP";
    plain.GetImageFilePath(name);
    EXPECT_EQ(name, "A.BMP");  // nothing set: relative to the current folder
    EXPECT_TRUE(trace.Has("LV4: CInfWalkInfo::GetImageFilePath() FilePath='A.BMP'"));
    name = "A.BMP";
    withDir.GetImageFilePath(name);
    EXPECT_EQ(name, InBase("PICS\\A.BMP"));
    name = "A.BMP";
    withCurrent.GetImageFilePath(name);
    EXPECT_EQ(name, InBase("HERE\\A.BMP"));

    // The DirImage that counts is the first script's.
    host.rootDirImage = "R:\\ROOT";
    name = "A.BMP";
    plain.GetImageFilePath(name);
    EXPECT_EQ(name, "R:\\ROOT\\A.BMP");
    name = "A.BMP";
    // A script's own CurrentDirImage goes ahead of the host's folder, so this result is the same
    // as before rootDirImage was set.
    withCurrent.GetImageFilePath(name);
    EXPECT_EQ(name, InBase("HERE\\A.BMP"));

    // The folder is 3 + 250 = 253 bytes, and a backslash with the 12 bytes of the name makes 266,
    // which passes 259. The name is emptied, so a cut path cannot open some other file.
    host.rootDirImage = "R:\\" + std::string(250, 'r');
    name = "LONGNAME.BMP";
    plain.GetImageFilePath(name);
    EXPECT_EQ(name, "");
    EXPECT_TRUE(
        trace.Has("LV1: CInfWalkInfo::GetImageFilePath() path too long, refused: 'LONGNAME.BMP'"));
}

TEST(ProgramPath, NamesRelativeToTheProgram)
{
    const CProgramPath& program = GetProgramPath();
    // Holds only if Directory keeps its trailing separator, and the expected names below rely on
    // that too. The next check ties the test to the name of its executable, so renaming the
    // program breaks it.
    EXPECT_EQ(program.FullName, program.Directory + program.FileName);
    EXPECT_NE(program.FileName.find("infwalkinfo_test"), std::string::npos) << program.FullName;
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"SETUP.OIF", program.Directory + "SETUP.OIF"},
        {"OIF\\SETUP.OIF", program.Directory + "OIF\\SETUP.OIF"},
        {"D:\\CD\\SETUP.OIF", "D:\\CD\\SETUP.OIF"},
        {"\\\\srv\\cd\\SETUP.OIF", "\\\\srv\\cd\\SETUP.OIF"},  // UNC names are absolute too
    };
    for (const auto& c : cases) {
        std::string name = c.name;
        EXPECT_TRUE(MakeProgramRelativePath(name)) << c.name;
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

// Zero means not set and sends the question on to the next file. The order is resource, included,
// the host's language option, then the script's own value. Each step sets a value further forward
// in that order and checks that it hides the ones behind it.
TEST_F(FileSetTest, LanguageAndOSDefinitionAskCompanionsFirst)
{
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &host));
    EXPECT_EQ(script.GetLanguageCode(), 0u);
    EXPECT_EQ(script.GetOSDefinition(), 0u);
    script.SetLanguageCode(1033);
    script.SetOSDefinition(4);
    EXPECT_EQ(script.GetLanguageCode(), 1033u);
    EXPECT_EQ(script.GetOSDefinition(), 4u);
    script.IncludedScript()->SetLanguageCode(1041);
    script.IncludedScript()->SetOSDefinition(2);
    EXPECT_EQ(script.GetLanguageCode(), 1041u);
    EXPECT_EQ(script.GetOSDefinition(), 2u);
    script.ResourceScript()->SetLanguageCode(1031);
    EXPECT_EQ(script.GetLanguageCode(), 1031u);
    // The resource script was given a language but no operating-system value, so the two answers
    // now come from different files.
    EXPECT_EQ(script.GetOSDefinition(), 2u);

    // The top panel's N: comes after the companions, before the file's own.
    host.languageOption = 2057;
    EXPECT_EQ(script.GetLanguageCode(), 1031u);
    script.ResourceScript()->SetLanguageCode(0);
    script.IncludedScript()->SetLanguageCode(0);
    EXPECT_EQ(script.GetLanguageCode(), 2057u);
    EXPECT_EQ(script.ResourceScript()->GetLanguageCode(), 0u);  // companions have no panel
}

TEST_F(FileSetTest, EveryFileReadsItsLanguageAndOSTablesWhenOpened)
{
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &host));
    // The companions read their tables before the main script does, and each file reads the
    // language mapping before the operating-system definition.
    std::vector<std::string> expected = {
        "LanguagesMapping SETUPRES.OIF", "os.definition SETUPRES.OIF", "LanguagesMapping INC.OIF",
        "os.definition INC.OIF",         "LanguagesMapping SETUP.OIF", "os.definition SETUP.OIF",
    };
    EXPECT_EQ(schema.systemReads, expected);
    ASSERT_TRUE(script.OpenTmpInfFile("TMP.OIF"));
    expected.push_back("LanguagesMapping TMP.OIF");
    expected.push_back("os.definition TMP.OIF");
    EXPECT_EQ(schema.systemReads, expected);

    // Companions start their language from the main script's answer.
    EXPECT_EQ(script.ResourceScript()->Owner(), &script);
    EXPECT_EQ(script.TemporaryScript()->Owner(), &script);
    EXPECT_EQ(script.Owner(), nullptr);
    script.SetLanguageCode(1033);
    EXPECT_EQ(script.IncludedScript()->OpenScriptsLanguage(), 1033u);
    script.ResourceScript()->SetLanguageCode(1041);
    // The included script has no language of its own here. It asks its owner, whose answer comes
    // from the resource script, so one companion's language reaches another through the main
    // script.
    EXPECT_EQ(script.IncludedScript()->OpenScriptsLanguage(), 1041u);
    EXPECT_EQ(script.OpenScriptsLanguage(), 1041u);

    // A panel that does not exist reads nothing of the main script (its
    // included script was opened before).
    schema.systemReads.clear();
    CInfWalkInfo missing;
    // The included script has to be opened before the panel is looked for, so its two reads remain
    // although the open fails.
    EXPECT_FALSE(missing.OpenInfFile("SETUP.OIF", "", "Nowhere", &host));
    EXPECT_EQ(schema.systemReads,
              (std::vector<std::string>{"LanguagesMapping INC.OIF", "os.definition INC.OIF"}));
}

TEST_F(FileSetTest, CompanionsReachTheHostThroughTheirOwner)
{
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &host));
    ASSERT_TRUE(script.OpenTmpInfFile("TMP.OIF"));
    for (CInfWalkInfo* file :
         {&script, script.ResourceScript(), script.IncludedScript(), script.TemporaryScript()}) {
        EXPECT_EQ(file->Host(), &host) << file->FileName();
        EXPECT_EQ(file->Schema(), &schema) << file->FileName();
    }
    // A companion takes no host of its own: it asks its owner's.
    scripttest::TestHost other;
    CInfWalkInfo* resource = script.ResourceScript();
    // The open succeeds, yet the host passed in is not taken over. A companion that kept its own
    // host could end up with another schema and base path than its main script.
    EXPECT_TRUE(resource->OpenFromMemory("[Strings]\n", FALSE, &other));
    EXPECT_EQ(resource->Host(), &host);
    // A file no main script was opened for has none, and so no schema.
    CInfWalkInfo unopened;
    EXPECT_EQ(unopened.Host(), nullptr);
    EXPECT_EQ(unopened.Schema(), nullptr);
    EXPECT_EQ(unopened.EffectiveOptions(), nullptr);
    // With no host to ask, a menu item counts as yielding an action.
    EXPECT_TRUE(unopened.MenuItemYieldsAction("Menu", "Item", 1));
}

TEST_F(FileSetTest, EachMainScriptAsksItsOwnHost)
{
    // Two controllers' scripts side by side: base path, variables and
    // menu-item check each come from the script's own host.
    scripttest::SubDir other(dir.File("OTHER"));
    other.Write("SETUP.OIF", "[Main]\nDefPanelSection=P\n\n[P]\nA=1\n");
    FakeVariables variables;
    host.variables = &variables;
    // Both hosts share one schema but differ in base path, variables and menu check. Any of these
    // kept in a global would make the second script's answers leak into the first's.
    scripttest::TestHost otherHost(&schema);
    otherHost.basePath = other.Path();
    otherHost.menuItemCheck = [](CInfWalkInfo&, const std::string&, const std::string&, int) {
        return FALSE;
    };
    CInfWalkInfo first, second;
    ASSERT_TRUE(first.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &host));
    ASSERT_TRUE(second.OpenInfFile("SETUP.OIF", "", "", &otherHost));
    EXPECT_EQ(first.ResolvedPath(), InBase("SETUP.OIF"));
    EXPECT_EQ(second.ResolvedPath(), other.Path() + "\\SETUP.OIF");
    EXPECT_EQ(Substituted(first, "%APP_VER%"), "1.2.3.4");
    EXPECT_EQ(Substituted(second, "%APP_VER%"), "%APP_VER%");
    EXPECT_TRUE(first.MenuItemYieldsAction("Menu", "Item", 1));
    EXPECT_FALSE(second.MenuItemYieldsAction("Menu", "Item", 1));
    // The N: option is the host's, once a panel is open.
    host.languageOption = 1041;
    otherHost.languageOption = 1031;
    EXPECT_EQ(first.GetLanguageCode(), 1041u);
    EXPECT_EQ(second.GetLanguageCode(), 1031u);
}

TEST_F(FileSetTest, GetFieldEmptiesItsOutput)
{
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "", "", &host));
    // GetField takes no key name and reads the line that FindKey found, so FindKey has to come
    // first. The key exists with no value, which makes the field call fail after a successful
    // find.
    ASSERT_TRUE(script.FindKey("Strings", "Empty"));
    std::string out = "stale";
    EXPECT_FALSE(script.GetField(1, out));
    EXPECT_EQ(out, "");
}

TEST_F(FileSetTest, DoubleByteTrailPercentIsNoReference)
{
    // The expected texts rest on 0x81 being a lead byte, so the test is skipped where that code
    // page is not in effect.
    scripttest::CodePage932 cp;
    if (!cp.active)
        GTEST_SKIP() << "code page 932 not active";
    WriteFile(dir.File("S.OIF"),
              "[Main]\nDefPanelSection=P\n\n[P]\nA=1\n\n[Strings]\nName=value\nX\x81=trail\n");
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile("S.OIF", "", "", &host));
    // 0x81 0x25 is one character: its "%" neither opens nor closes a name.
    EXPECT_EQ(Substituted(script, "\x81%Name%"), "\x81%Name");
    EXPECT_EQ(Substituted(script, "%Name%\x81%"), "value\x81%");
    EXPECT_EQ(Substituted(script, "%X\x81%"), "%X\x81%");
}

TEST_F(FileSetTest, DoubleByteFolderName)
{
    scripttest::CodePage932 cp;
    if (!cp.active)
        GTEST_SKIP() << "code page 932 not active";
    // A folder named by one character whose trail byte is 0x5C.
    const std::string hyo = "\x95\x5C";
    scripttest::SubDir sub(dir.File(hyo));
    if (!sub.Made())
        GTEST_SKIP() << "this host cannot hold a double-byte file name";
    sub.Write("S.OIF", "[Main]\nDefPanelSection=P\nCurrentDirImage=.\n\n[P]\nA=1\n");
    sub.Write("A.BMP", "x");
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile(hyo + "\\S.OIF", "", "", &host));
    // The folder name already ends in the byte 0x5C, and a separator must still follow it.
    // Checking the last byte alone would leave that separator out and join the names.
    EXPECT_EQ(script.ResolvedPath(), InBase(hyo + "\\S.OIF"));
    std::string path = "A.BMP";
    EXPECT_TRUE(script.ResolvePath(path, 1));
    EXPECT_EQ(path, InBase(hyo + "\\A.BMP"));
    // The "." stands for the script's own folder, not the setup base, so CurrentDirImage moves
    // with the script.
    EXPECT_EQ(script.Main().CurrentDirImage, InBase(hyo));
    std::string image = "A.BMP";
    script.GetImageFilePath(image);
    EXPECT_EQ(image, InBase(hyo + "\\A.BMP"));
}

}  // namespace
