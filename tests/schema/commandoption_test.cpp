#include "schema/commandoption.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "support/testsupport.h"
#include "system/platform.h"

namespace {

// Every present or set field, in record order: "Silent ScriptFile=A.OIF".
std::string Describe(const CCommandOptionInfo& o)
{
    std::ostringstream out;
    // Tests for presence, not content: an option given with an empty value prints as QuitProgram=
    // and so differs from one that was not given.
    auto text = [&](const char* name, const std::optional<std::string>& v) {
        if (v)
            out << ' ' << name << '=' << *v;
    };
    // An optional that holds 0 still counts as present, so /N:abc shows up as LanguageId=0.
    auto number = [&](const char* name, const auto& v) {
        if (v)
            out << ' ' << name << '=' << static_cast<unsigned long>(*v);
    };
    // A switch has no unset state here: FALSE and not given both print nothing.
    auto flag = [&](const char* name, BOOL v) {
        if (v)
            out << ' ' << name;
    };
    text("QuitProgram", o.QuitProgram);
    text("StartSection", o.StartSection);
    text("ScriptFile", o.ScriptFile);
    text("ResourceScript", o.ResourceScript);
    if (o.NumberList) {
        out << " NumberList=";
        // The comma goes before each number but the first; the empty list from /M: leaves just the
        // name and the equals sign.
        for (size_t i = 0; i < o.NumberList->size(); ++i)
            out << (i ? "," : "") << (*o.NumberList)[i];
    }
    number("LanguageId", o.LanguageId);
    number("QuitSendMessage", o.QuitSendMessage);
    number("QuitPostMessage", o.QuitPostMessage);
    flag("Silent", o.Silent);
    number("CallerWindow", o.CallerWindow);
    flag("ExclusiveOptions", o.ExclusiveOptions);
    flag("NoLicenceDialog", o.NoLicenceDialog);
    flag("LicenceAlways", o.LicenceAlways);
    flag("LicenceContinue", o.LicenceContinue);
    number("DefaultLicenceButton", o.DefaultLicenceButton);
    flag("NoAppsCheck", o.NoAppsCheck);
    flag("NoAdvance", o.NoAdvance);
    flag("NoShowWindow", o.NoShowWindow);
    flag("NoAppsDialog", o.NoAppsDialog);
    flag("ShowInfo", o.ShowInfo);
    number("Platform", o.Platform);
    number("Machine", o.Machine);
    if (o.OSVersion)
        out << " OSVersion=" << o.OSVersion->Major << '.' << o.OSVersion->Minor << '.'
            << o.OSVersion->Build;
    flag("PreventReboot", o.PreventReboot);
    flag("ImmediateReboot", o.ImmediateReboot);
    flag("NoRebootDeny", o.NoRebootDeny);
    flag("Standard", o.Standard);
    text("OptionSpecEx", o.OptionSpecEx);
    flag("ImmediateFinish", o.ImmediateFinish);
    text("BasePath", o.BasePath);
    number("ResourceThreshold", o.ResourceThreshold);
    flag("NotAdmin", o.NotAdmin);
    text("SummaryFile", o.SummaryFile);
    std::string s = out.str();
    // Each printed field begins with a blank, so the first one is cut off. An empty string has to
    // be returned before that, because substr(1) on it would throw.
    return s.empty() ? s : s.substr(1);
}

// Without a target the parser makes its own record and Take hands it over. An empty text still
// gives a record, so "(no record)" in a result differs from the empty line expected there.
std::string Parsed(const std::string& text)
{
    CCommandOptionParser parser;
    EXPECT_TRUE(parser.Parse(text)) << text;
    std::unique_ptr<CCommandOptionInfo> info = parser.Take();
    return info ? Describe(*info) : "(no record)";
}

struct GrammarCase {
    const char* name;
    const char* text;
    // Fields stand in the order Describe prints them, not in the order of the text: "S /F:a.oif"
    // gives ScriptFile before Silent.
    const char* expected;
};

// Paths in E: values name no existing file, so they stay as written.
const GrammarCase kGrammarCases[] = {
    {"empty line", "", ""},
    {"lower-case s is Silent", "/s", "Silent"},
    {"S: is a section, not Silent", "/S:Main", "StartSection=MAIN"},
    {"E: keeps blanks and backslashes", "/E:C:\\Program Files\\x.exe /S",
     "QuitProgram=C:\\PROGRAM FILES\\X.EXE Silent"},
    {"empty E: value", "/E:", "QuitProgram="},
    {"OS: three numbers", "/OS:4.10.2222", "OSVersion=4.10.2222"},
    {"OS: missing numbers are 0", "/OS:5", "OSVersion=5.0.0"},
    {"OS: quoted", "/OS:\"5.1\"", "OSVersion=5.1.0"},
    {"W: hexadecimal", "/W:0x1A2B", "CallerWindow=6699"},
    {"W: decimal", "/W:6699", "CallerWindow=6699"},
    {"M: lists append", "/M:1,2 /M:3", "NumberList=1,2,3"},
    {"M: empty value", "/M:", "NumberList="},
    {"RESOURCE: before RES:", "/RESOURCE:40", "ResourceThreshold=40"},
    {"RES: a script", "/RES:res.oif", "ResourceScript=RES.OIF"},
    {"RESOURCE: keeps 16 bits", "/RESOURCE:70000", "ResourceThreshold=4464"},
    {"first piece without a slash", "S /F:a.oif", "ScriptFile=A.OIF Silent"},
    {"single slash inside a value", "/F:cd/setup.oif", "ScriptFile=CD/SETUP.OIF"},
    {"blanks inside a value", "/S:My Panel  /X", "StartSection=MY PANEL ExclusiveOptions"},
    {"quotes removed at both ends only", "/F:\"C:\\My Dir\\s.oif\" /S:\"a\"b\"\"",
     "StartSection=A\"B ScriptFile=C:\\MY DIR\\S.OIF"},
    {"unknown pieces ignored", "/FOO /SX /S/X /S", "Silent"},
    {"text without options", "hello world", ""},
    {"blanks and tab around a piece", "/F:a.oif \t /S\t", "ScriptFile=A.OIF Silent"},
    {"repeated option overwrites", "/F:a /F:b /N:1 /N:2", "ScriptFile=B LanguageId=2"},
    {"numbers read as far as valid", "/N:abc /Q:12abc /R:0X10",
     "LanguageId=0 QuitSendMessage=12 QuitPostMessage=16"},
    {"number limits", "/N:-1 /Q:99999999999 /R:0x",
     "LanguageId=4294967295 QuitSendMessage=4294967295 QuitPostMessage=0"},
    {"MACHINE: keywords", "/MACHINE:pc98", "Machine=3"},
    {"MACHINE: empty", "/MACHINE:", "Machine=1"},
    {"MACHINE: unknown", "/MACHINE:VAX", "Machine=0"},
    {"all switches",
     "/IMMEDIATEREBOOT /IMMEDIATEFINISH /PREVENTREBOOT /NOREBOOTDENY /NOAPPSCHECK /NOADVANCE "
     "/NOAPPSDLG /SHOWINFO /STANDARD /NOTADMIN /LAALWAYS /NOLADLG /LACONT /NOSW /X /S",
     "Silent ExclusiveOptions NoLicenceDialog LicenceAlways LicenceContinue NoAppsCheck NoAdvance "
     "NoShowWindow NoAppsDialog ShowInfo PreventReboot ImmediateReboot NoRebootDeny Standard "
     "ImmediateFinish NotAdmin"},
    {"value options",
     "/OPTSPECEX:PnP /BASEPATH:\\\\srv\\cd /PLATFORM:2 /DEFLABTN:1 /N:1041 /Q:1025 /R:1026 /W:12",
     "LanguageId=1041 QuitSendMessage=1025 QuitPostMessage=1026 CallerWindow=12 "
     "DefaultLicenceButton=1 Platform=2 OptionSpecEx=PNP BasePath=\\\\SRV\\CD"},
    {"system identity", "/PLATFORM:1 /MACHINE:PCAT /OS:4.0.950",
     "Platform=1 Machine=2 OSVersion=4.0.950"},
    // SUMMARY: begins like no other word and no other word begins like it.
    {"SUMMARY: with a blank in its value", "/S /SUMMARY:\\\\srv\\logs\\pc 12.txt /F:a.oif",
     "ScriptFile=A.OIF Silent SummaryFile=\\\\SRV\\LOGS\\PC 12.TXT"},
    {"SUMMARY: quoted", "/SUMMARY:\"C:\\My Logs\\s.txt\"", "SummaryFile=C:\\MY LOGS\\S.TXT"},
    {"SUMMARY without a colon is no option", "/SUMMARY /S", "Silent"},
    {"S: naming a panel called SUMMARY", "/S:SUMMARY", "StartSection=SUMMARY"},
    {"SUMMARY: empty", "/SUMMARY:", "SummaryFile="},
};

// A slash opens an option only at the start or after a blank, so /S/X is one unknown piece and
// cd/setup.oif stays whole. A repeated F: or N: overwrites, while M: appends. Reading a number
// stops at the first character that does not fit, so 12abc gives 12. Too large a value is held at
// the limit, 4294967295 for Q:99999999999, but RESOURCE: keeps the low 16 bits: 70000 - 65536 =
// 4464.
TEST(CommandOptionGrammar, Examples)
{
    for (const GrammarCase& c : kGrammarCases)
        EXPECT_EQ(Parsed(c.text), c.expected) << c.name << ": " << c.text;
}

TEST(CommandOptionGrammar, DoubleByteValues)
{
    testsupport::CodePage932 codePage;
    if (!codePage.active)
        GTEST_SKIP() << "needs code page 932";
    // The literals are split after \x83 because the letter a is a hexadecimal digit and would
    // otherwise become part of the escape.
    const GrammarCase cases[] = {
        // 0x83 0x61: the trail byte is a letter that upper-casing leaves alone.
        {"trail letter kept",
         "/F:\x83"
         "a.oif",
         "ScriptFile=\x83"
         "a.OIF"},
        // 0x81 0x22: the trail byte is a quote, which is not removed.
        {"trail quote kept", "/F:\"x\x81\"", "ScriptFile=X\x81\""},
    };
    for (const GrammarCase& c : cases)
        EXPECT_EQ(Parsed(c.text), c.expected) << c.name;
}

// Parsing into a given record adds to what is already there: ScriptFile survives because the text
// does not name it. The caller keeps ownership, so Take has nothing to hand over.
TEST(CommandOptionParser, FillsAGivenTarget)
{
    CCommandOptionInfo info;
    info.ScriptFile = std::string("KEEP");
    CCommandOptionParser parser(&info);
    EXPECT_TRUE(parser.Parse("/S"));
    EXPECT_EQ(parser.Target(), &info);
    EXPECT_FALSE(parser.Take());
    EXPECT_EQ(Describe(info), "ScriptFile=KEEP Silent");
}

struct PanelCase {
    const char* name;
    const char* commandLine;
    const char* panel;
    const char* effective;  // options in effect on the panel
};

// The panel's text is parsed on top of a copy of the command line's record, so /M:1 and then /M:2
// gives 1,2, and /F:b replaces a. X in the panel's text leaves just the panel's own options,
// including those written before it, as in "/NOSW /X". X on the command line turns the panel's
// text off.
TEST(CommandOptionPanel, MergeAndExclusiveRule)
{
    const PanelCase cases[] = {
        {"panel options extend the command line", "/S /F:a.oif", "/NOSW",
         "ScriptFile=A.OIF Silent NoShowWindow"},
        {"panel overrides a value", "/F:a /N:1", "/F:b", "ScriptFile=B LanguageId=1"},
        {"panel M: appends to the copy", "/M:1", "/M:2", "NumberList=1,2"},
        {"X on the panel replaces the command line", "/S /F:a.oif", "/NOSW /X",
         "ExclusiveOptions NoShowWindow"},
        {"X on the command line: panel key inactive", "/X /S", "/NOSW /F:b",
         "Silent ExclusiveOptions"},
        {"empty panel text copies the command line", "/RESOURCE:30", "", "ResourceThreshold=30"},
    };
    for (const PanelCase& c : cases) {
        // ParseCommandLine skips the first word as the program name, so one has to be put in front
        // or the first option would be lost.
        std::unique_ptr<CCommandOptionInfo> commandLine =
            ParseCommandLine((std::string("setup.exe ") + c.commandLine).c_str());
        std::unique_ptr<CCommandOptionInfo> panel = BuildPanelOptions(*commandLine, c.panel);
        // A null result means that the panel has no options of its own; it must occur exactly when
        // the command line carries X.
        EXPECT_EQ(panel == nullptr, commandLine->ExclusiveOptions != FALSE) << c.name;
        // Takes the panel's record if there is one and otherwise falls back to the command line's,
        // so a null pointer is a valid argument here.
        EXPECT_EQ(Describe(EffectiveOptions(panel.get(), *commandLine)), c.effective) << c.name;
    }
}

struct ArgumentsCase {
    const char* name;
    const char* commandLine;
    const char* arguments;
};

TEST(CommandLineArguments, SkipsTheProgramName)
{
    const ArgumentsCase cases[] = {
        {"bare name", "setup.exe /S", "/S"},
        {"quoted name with blanks", "\"C:\\Program Files\\setup.exe\" /S /F:x", "/S /F:x"},
        {"quoted name directly followed", "\"C:\\a b\\setup.exe\"/S", "/S"},
        {"name alone", "setup.exe", ""},
        {"unclosed quote takes everything", "\"C:\\a b\\setup.exe /S", ""},
        {"blanks and tabs after the name", "setup.exe  \t /S  ", "/S  "},
        {"high bytes in a bare name", "C:\\\xE9t\xE9\\setup.exe /S", "/S"},
        {"empty", "", ""},
    };
    for (const ArgumentsCase& c : cases)
        EXPECT_EQ(CommandLineArguments(c.commandLine), c.arguments) << c.name;
    EXPECT_EQ(CommandLineArguments(nullptr), "");

    testsupport::CodePage932 codePage;
    if (codePage.active) {
        // 0x83 0x22 ends in a quote byte that is no quote.
        EXPECT_EQ(CommandLineArguments("\"C:\\\x83\"dir\\setup.exe\" /S"), "/S");
        // A lead byte before a blank does not take the blank along: the
        // C runtime ends a bare name at the first blank, byte by byte.
        EXPECT_EQ(CommandLineArguments("C:\\\x83 /S"), "/S");
        EXPECT_EQ(CommandLineArguments("setup\xF7\x1D/S"), "/S");
    }
}

TEST(CommandLineArguments, WholeLineParsed)
{
    std::unique_ptr<CCommandOptionInfo> info =
        ParseCommandLine("\"C:\\CD ROM\\SETUP.EXE\" /s /f:sub\\setup.oif /x");
    ASSERT_TRUE(info);
    EXPECT_EQ(Describe(*info), "ScriptFile=SUB\\SETUP.OIF Silent ExclusiveOptions");
}

#ifdef _WIN32
std::string CurrentDirectory()
{
    char dir[MAX_PATH];
    // If the buffer is too small the call returns the size it needs, not a length, so such a value
    // is turned into an empty string, as is the 0 of a failure.
    DWORD n = GetCurrentDirectoryA(MAX_PATH, dir);
    return std::string(dir, n < MAX_PATH ? n : 0);
}
bool ChangeDirectory(const std::string& dir) { return SetCurrentDirectoryA(dir.c_str()) != FALSE; }
#else
std::string CurrentDirectory()
{
    char dir[4096];
    // getcwd returns null when the path does not fit or cannot be found; the result is then empty,
    // as on Windows.
    return getcwd(dir, sizeof dir) != nullptr ? dir : "";
}
bool ChangeDirectory(const std::string& dir) { return chdir(dir.c_str()) == 0; }
#endif

// The parser upper-cases option values while the temporary folder's path keeps its own case, so
// both are brought to upper case. They are passed by value because the loops change them.
bool SamePathIgnoringCase(std::string a, std::string b)
{
    for (char& c : a)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    for (char& c : b)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return a == b;
}

TEST(CommandOptionQuitProgram, ResolvedToAFullPath)
{
    // A bare name is found by the program search (here in the current
    // folder) and stored as a full path; a name that is not found stays.
    testsupport::TempDir dir;
    // The name is in upper case because tool.exe is upper-cased on parsing, and on a file system
    // that minds case only TOOL.EXE would then match.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("TOOL.EXE"), "MZ"));
    std::string saved = CurrentDirectory();
    ASSERT_TRUE(ChangeDirectory(dir.Path()));
    std::unique_ptr<CCommandOptionInfo> found = ParseCommandLine("setup.exe /E:tool.exe");
    std::unique_ptr<CCommandOptionInfo> missing = ParseCommandLine("setup.exe /E:none.exe /S");
    // The current folder belongs to the whole process. It is put back before the results are
    // asserted, since a failed ASSERT leaves the test at once and later tests would run in the
    // wrong folder.
    ASSERT_TRUE(ChangeDirectory(saved));
    ASSERT_TRUE(found->QuitProgram);
    EXPECT_TRUE(SamePathIgnoringCase(*found->QuitProgram, dir.File("TOOL.EXE")))
        << *found->QuitProgram << " vs " << dir.File("TOOL.EXE");
    EXPECT_EQ(Describe(*missing), "QuitProgram=NONE.EXE Silent");
}

}  // namespace

namespace {

std::string Listing(const std::vector<CScriptCandidate>& candidates)
{
    std::string out;
    for (const CScriptCandidate& c : candidates)
        out += c.File + "+" + c.Resource + ";";
    return out;
}

TEST(FirstScript, CandidatesByOption)
{
    struct Case {
        const char* commandLine;
        const char* expected;
    } cases[] = {
        {"SETUP.EXE",
         "SETUP.OIF+SETUPRES.OIF;_SETIMG\\SETUP.OIF+_SETIMG\\SETUPRES.OIF;"
         "OIF\\SETUP.OIF+OIF\\SETUPRES.OIF;"},
        {"SETUP.EXE /RES:MYRES.OIF",
         "SETUP.OIF+MYRES.OIF;_SETIMG\\SETUP.OIF+MYRES.OIF;OIF\\SETUP.OIF+MYRES.OIF;"},
        {"SETUP.EXE /F:D:\\MEDIA\\MY.OIF", "D:\\MEDIA\\MY.OIF+D:\\MEDIA\\SETUPRES.OIF;"},
        {"SETUP.EXE /F:my.oif", "MY.OIF+SETUPRES.OIF;"},
        {"SETUP.EXE /F:D:MY.OIF", "D:MY.OIF+D:SETUPRES.OIF;"},
        {"SETUP.EXE /F:SUB/MY.OIF", "SUB/MY.OIF+SUB/SETUPRES.OIF;"},
        {"SETUP.EXE /F:\"D:\\A B\\MY.OIF\" /RES:R.OIF", "D:\\A B\\MY.OIF+R.OIF;"},
        {"SETUP.EXE /S:CustomInstall",
         "SETUP.OIF+SETUPRES.OIF;_SETIMG\\SETUP.OIF+_SETIMG\\SETUPRES.OIF;"
         "OIF\\SETUP.OIF+OIF\\SETUPRES.OIF;"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CCommandOptionInfo> options = ParseCommandLine(c.commandLine);
        ASSERT_NE(options, nullptr) << c.commandLine;
        EXPECT_EQ(Listing(FirstScriptCandidates(*options)), c.expected) << c.commandLine;
    }
}

}  // namespace
