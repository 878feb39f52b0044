// The script checker on whole media: the sample medium (no findings), a
// fixture with one mistake of every kind (each found on its line), media
// it cannot check, and the keys its hints offer (every one read by the
// real parsers).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "samplemedium.h"

#include "schema/checkrules.h"
#include "schema/scriptcheck.h"

namespace {

// Serves as the failure message of the tests below, so a failed expectation shows what the checker
// did report. It is empty when there are no findings.
std::string Listing(const std::vector<CCheckFinding>& findings)
{
    std::string text;
    for (const CCheckFinding& finding : findings)
        text += CScriptChecker::Format(finding) + "\n";
    return text;
}

// The pictures the sample's scripts name (the checker only asks whether
// they exist).
class SampleImages {
public:
    // Takes the path of a medium that already exists and adds the pictures to it. Create it before
    // calling Check, and declare it after the medium so that it is destroyed first.
    explicit SampleImages(const std::string& medium)
        : folder_(medium + scripttest::SubDir::Sep() + "IMAGES")
    {
        for (const char* name :
             {"BACK.BMP", "LISTBACK.BMP", "BARBACK.BMP", "BARSEG.BMP", "BARDONE.BMP"})
            folder_.Write(name, "BM");
    }

private:
    scripttest::SubDir folder_;
};

TEST(ScriptChecker, SampleMediumHasNoFindings)
{
    samplemedium::AssembledMedium medium;
    SampleImages images(medium.Path());
    CScriptChecker checker(medium.Path());
    ASSERT_TRUE(checker.Check());
    EXPECT_TRUE(checker.Findings().empty()) << Listing(checker.Findings());
}

TEST(ScriptChecker, SampleMediumWithoutAnInstallerReportsItsLine)
{
    samplemedium::AssembledMedium medium;
    SampleImages images(medium.Path());
    // The index follows the order in which AssembledMedium creates its folders: 0 DRIVER, 1
    // UTILITY, 2 MANUAL. Only the program goes; the folder stays.
    medium.RemoveProgram(1);  // UTILITY\SETUP.EXE
    CScriptChecker checker(medium.Path());
    ASSERT_TRUE(checker.Check());
    // Both install panels name it, each in its InstallableSoftware section.
    std::vector<unsigned> lines;
    for (const CCheckFinding& finding : checker.Findings()) {
        EXPECT_EQ(finding.Severity, kCheckError) << CScriptChecker::Format(finding);
        EXPECT_NE(finding.Text.find("program 'UTILITY\\SETUP.EXE' is not on the medium"),
                  std::string::npos)
            << CScriptChecker::Format(finding);
        lines.push_back(finding.Line);
    }
    // These are line numbers in the sample's script, so adding or removing a line above them there
    // means changing them here. The comparison also fixes the order and the number of the
    // findings.
    EXPECT_EQ(lines, (std::vector<unsigned>{80, 110})) << Listing(checker.Findings());
}

// One expected finding. The text need only be part of the finding's text, and found marks the
// entry as used up, so one expectation cannot account for two findings.
struct Expected {
    unsigned line;
    CheckSeverity severity;
    std::string text;
    bool found = false;
};

// The fixture's "; expect: SEVERITY: TEXT" comments, with their lines.
std::vector<Expected> Expectations(const std::string& script)
{
    std::vector<Expected> expected;
    std::istringstream lines(script);
    std::string line;
    // Counts from 1, as the findings do, and also counts the lines that are skipped, so the
    // numbers stay those of the script file.
    for (unsigned number = 1; std::getline(lines, line); ++number) {
        size_t at = line.find("; expect: ");
        // An expectation has to follow an entry on the same line. A line that begins with a
        // semicolon is plain commentary, so a fixture's heading can mention the marker without
        // expecting anything.
        if (at == std::string::npos || line.compare(0, 1, ";") == 0)
            continue;
        // 10 is the length of the marker. From "Key=1 ; expect: error: no file" this leaves
        // "error: no file". The rest of the line belongs to this one expectation, so a line can
        // carry only one.
        std::string rest = line.substr(at + 10);
        // getline leaves the carriage return of a CRLF line ending in place, and with it the text
        // would never be found in a finding.
        while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' '))
            rest.pop_back();
        // The first colon ends the severity, so the text may contain further ones: "error: a: b"
        // gives the word "error" and the text "a: b".
        size_t colon = rest.find(": ");
        std::string word = rest.substr(0, colon);
        // Every word other than error and note counts as a warning, a misspelt one included.
        CheckSeverity severity = word == "error"  ? kCheckError
                                 : word == "note" ? kCheckNote
                                                  : kCheckWarning;
        expected.push_back(Expected{number, severity, rest.substr(colon + 2)});
    }
    return expected;
}

// The match is checked in both directions: the first loop fails on a finding nobody expected, the
// second on an expectation no finding met.
TEST(ScriptChecker, FixtureMistakesAreEachFoundOnTheirLine)
{
    testsupport::TempDir dir;
    std::string script, resource;
    ASSERT_TRUE(
        testsupport::ReadFile(testsupport::DataPath("schema/checkermedium/SETUP.OIF"), script));
    ASSERT_TRUE(testsupport::ReadFile(testsupport::DataPath("schema/checkermedium/SETUPRES.OIF"),
                                      resource));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("SETUP.OIF"), script));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("SETUPRES.OIF"), resource));
    scripttest::SubDir images(dir.Path() + scripttest::SubDir::Sep() + "IMAGES");
    images.Write("BACK.BMP", "BM");

    std::vector<Expected> expected = Expectations(script);
    // If the markers were no longer recognised, the loop over the expectations would have nothing
    // to check; this lower bound makes that show.
    ASSERT_GE(expected.size(), 20u);
    CScriptChecker checker(dir.Path());
    ASSERT_TRUE(checker.Check());
    for (const CCheckFinding& finding : checker.Findings()) {
        bool matched = false;
        // Takes the first unused expectation with the same line and severity whose text occurs in
        // the finding. If the checker reports the same mistake twice, the second finding meets no
        // free entry and fails as unexpected.
        for (Expected& e : expected)
            if (!e.found && e.line == finding.Line && e.severity == finding.Severity &&
                finding.Text.find(e.text) != std::string::npos) {
                e.found = matched = true;
                break;
            }
        EXPECT_TRUE(matched) << "unexpected: " << CScriptChecker::Format(finding);
        // 9 is the length of "SETUP.OIF", so a path in front of the name is accepted. A finding in
        // SETUPRES.OIF fails, since its last nine characters are "UPRES.OIF".
        EXPECT_EQ(finding.File.substr(finding.File.size() - 9), "SETUP.OIF")
            << CScriptChecker::Format(finding);
    }
    for (const Expected& e : expected)
        EXPECT_TRUE(e.found) << "line " << e.line << " not reported: " << e.text << "\nfindings:\n"
                             << Listing(checker.Findings());
    EXPECT_GT(checker.Count(kCheckError), 0u);
}

// The fixture's "; files: A B" comment: the files the medium holds besides
// its scripts (installers, pictures), made empty by the test.
std::vector<std::string> FixtureFiles(const std::string& script)
{
    // Only the first marker in the script is read. A script without one gives an empty list, and
    // the medium then holds just its two scripts.
    std::vector<std::string> files;
    size_t at = script.find("; files: ");
    if (at == std::string::npos)
        return files;
    // 9 is the length of the marker, and the newline is searched from the marker on. With the
    // marker at 0 and the newline at 16, seven characters are taken. If no newline follows, the
    // length is huge and substr stops at the end of the script.
    std::istringstream names(script.substr(at + 9, script.find('\n', at) - at - 9));
    std::string name;
    // Splitting at white space also drops a carriage return at the end of the line, but it means a
    // file name here cannot contain a space.
    while (names >> name)
        files.push_back(name);
    return files;
}

// One small medium per kind of finding, and media the checker once
// reported wrongly: each gets exactly the findings its "; expect:"
// comments name, on their lines, and nothing else.
TEST(ScriptChecker, EachFixtureMediumGetsExactlyItsFindings)
{
    const char* const media[] = {
        // Nothing wrong: no finding.
        "clean", "system-programs", "filecopy-environment", "finish-by-run-status",
        "one-group-restarts-once",
        // One mistake each, which the program forgives silently.
        "no-progress-panel", "custom-order-on-easy", "easy-order-on-custom",
        "stop-before-other-groups", "easy-break-before-others", "no-instmsi-finish",
        "disk-space-without-figure", "outside-the-panel", "overlapping-elements", "font-list-blank",
        "dialog-type"};
    for (const char* name : media) {
        // Adds the medium's name to every failure in this round. A failed ASSERT still leaves the
        // whole test, so the media after it are not run.
        SCOPED_TRACE(name);
        std::string folder = std::string("schema/checkermedia/") + name + "/";
        std::string script;
        ASSERT_TRUE(testsupport::ReadFile(testsupport::DataPath(folder + "SETUP.OIF"), script));
        testsupport::TempDir dir;
        ASSERT_TRUE(testsupport::WriteFile(dir.File("SETUP.OIF"), script));
        // The resource script must exist and have content: a missing or empty one earns a note of
        // its own, which would count as an unexpected finding in every medium.
        ASSERT_TRUE(testsupport::WriteFile(dir.File("SETUPRES.OIF"), "[Strings]\nA=b\n"));
        // Keeps the folders until the checker has run. Declared after dir, they are destroyed
        // before the temporary folder that contains them.
        std::vector<std::unique_ptr<scripttest::SubDir>> folders;
        for (const std::string& file : FixtureFiles(script)) {
            // Splits at the first backslash: "UTILITY\SETUP.EXE" becomes the folder UTILITY and
            // the file SETUP.EXE. A name without a folder stops the test.
            size_t slash = file.find('\\');
            ASSERT_NE(slash, std::string::npos) << file;
            folders.emplace_back(new scripttest::SubDir(dir.Path() + scripttest::SubDir::Sep() +
                                                        file.substr(0, slash)));
            folders.back()->Write(file.substr(slash + 1), "MZ");
        }
        std::vector<Expected> expected = Expectations(script);
        CScriptChecker checker(dir.Path());
        ASSERT_TRUE(checker.Check());
        for (const CCheckFinding& finding : checker.Findings()) {
            bool matched = false;
            for (Expected& e : expected)
                if (!e.found && e.line == finding.Line && e.severity == finding.Severity &&
                    finding.Text.find(e.text) != std::string::npos) {
                    e.found = matched = true;
                    break;
                }
            EXPECT_TRUE(matched) << "unexpected: " << CScriptChecker::Format(finding);
            EXPECT_EQ(finding.File, "SETUP.OIF") << CScriptChecker::Format(finding);
        }
        for (const Expected& e : expected)
            EXPECT_TRUE(e.found) << "line " << e.line << " not reported: " << e.text
                                 << "\nfindings:\n"
                                 << Listing(checker.Findings());
    }
}

// Mistakes of a few lines each, with the line and text of the one finding
// expected of each (the lines are those of the script as written).
TEST(ScriptChecker, SmallScriptsWithOneMistakeEach)
{
    const std::string head = "[Main]\nDefPanelSection=P\n\n";  // lines 1 to 3
    struct Case {
        const char* name;
        std::string script;
        // 0 accepts the finding on whatever line it is reported.
        unsigned line;
        CheckSeverity severity;
        const char* text;
    } cases[] = {
        {"section given twice",
         head + "[P]\nButton1=a,,Q\n[Q]\nActionMode=QUIT\n[P]\nButton2=b,,Q\n", 8, kCheckWarning,
         "section [P] is given again; panels and actions read only the first"},
        {"key of another kind of action",
         head + "[P]\nButton1=a,,J\n[J]\nActionMode=JUMP\nInfSection=,P\nControlFlag=5\n", 9,
         kCheckWarning, "'ControlFlag' is not read by anything in [J]"},
        {"first panel missing", "[Main]\nDefPanelSection=Start\n[Other]\nTitleString=x\n", 2,
         kCheckError, "the first panel [Start] does not exist"},
        {"jump into a script not on the medium",
         head + "[P]\nButton1=a,,J\n[J]\nActionMode=JUMP\nInfSection=MORE.OIF,P\n", 8, kCheckError,
         "script 'MORE.OIF' of the jump is not on the medium"},
        {"action script not on the medium",
         head + "[P]\nButton1=a,,\"Q,EXTRA.OIF\"\n[Q]\nActionMode=QUIT\n", 5, kCheckError,
         "script 'EXTRA.OIF' of action 'Q' is not on the medium"},
        {"dialog without a known Type", head + "[P]\nButton1=a,,Ask\n[Ask.Dialog]\nType=WARN\n", 7,
         kCheckError, "the dialog section [Ask.Dialog] has no Type ASK, INFO, LA or ABOUT"},
        {"action section without ActionMode", head + "[P]\nButton1=a,,Q\n[Q]\nNextAction=P\n", 0,
         kCheckError, "action section [Q] has no ActionMode"},
        {"unknown key in [Main]",
         "[Main]\nDefPanelSection=P\nDefPanelSektion=Q\n[P]\nTitleString=x\n", 3, kCheckWarning,
         "'DefPanelSektion' is not read by anything in [Main]; did you mean DefPanelSection?"},
        {"include given twice",
         "[Main]\nDefPanelSection=P\nInclude=A.OIF\nInclude=B.OIF\n[P]\nTitleString=x\n", 4,
         kCheckWarning, "'Include' is given twice; only line 3 is read"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        ASSERT_TRUE(testsupport::WriteFile(dir.File("SETUP.OIF"), c.script)) << c.name;
        ASSERT_TRUE(testsupport::WriteFile(dir.File("SETUPRES.OIF"), "[Strings]\nA=b\n")) << c.name;
        // Only the case with two Include entries names this file; the others leave it unread.
        testsupport::WriteFile(dir.File("A.OIF"), "[Strings]\nB=c\n");
        CScriptChecker checker(dir.Path());
        ASSERT_TRUE(checker.Check()) << c.name;
        bool found = false;
        // Looser than the fixture tests: one matching finding is enough, and further findings
        // about these very short scripts do not fail the case.
        for (const CCheckFinding& finding : checker.Findings())
            found = found ||
                    ((c.line == 0 || finding.Line == c.line) && finding.Severity == c.severity &&
                     finding.Text.find(c.text) != std::string::npos);
        EXPECT_TRUE(found) << c.name << "\n" << Listing(checker.Findings());
    }
}

// What the program does without a script: no main script, nothing to
// check; no resource script (or an empty one), the program runs on the
// main script alone, which is a note, not an error.
TEST(ScriptChecker, MediaThatCannotBeCheckedWhole)
{
    struct Case {
        const char* name;
        bool withMain;
        const char* resource;  // the resource script's bytes; none: no file
        // The result expected of Check, which is false only where the main script is absent.
        bool opened;
        CheckSeverity severity;
        const char* text;
    } cases[] = {
        {"no scripts", false, nullptr, false, kCheckError, "no main script on the medium"},
        {"no resource script", true, nullptr, true, kCheckNote,
         "there is no resource script SETUPRES.OIF; the program runs without it"},
        {"empty resource script", true, "", true, kCheckNote,
         "the resource script SETUPRES.OIF is empty or cannot be read; the program runs without "
         "it"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        std::string bytes;
        ASSERT_TRUE(
            testsupport::ReadFile(testsupport::DataPath("../samples/medium/SETUP.OIF"), bytes));
        if (c.withMain)
            testsupport::WriteFile(dir.File("SETUP.OIF"), bytes);
        if (c.resource != nullptr)
            testsupport::WriteFile(dir.File("SETUPRES.OIF"), c.resource);
        CScriptChecker checker(dir.Path());
        EXPECT_EQ(checker.Check(), c.opened) << c.name;
        bool found = false;
        for (const CCheckFinding& finding : checker.Findings())
            found = found ||
                    (finding.Severity == c.severity && finding.Line == 0 && finding.Text == c.text);
        EXPECT_TRUE(found) << c.name << "\n" << Listing(checker.Findings());
    }
}

TEST(ScriptChecker, FindingsReadAsCompilersWriteThem)
{
    EXPECT_EQ(
        CScriptChecker::Format(CCheckFinding{"D:\\SETUP.OIF", 123, kCheckWarning, "text", ""}),
        "D:\\SETUP.OIF(123): warning: text");
    EXPECT_EQ(CScriptChecker::Format(CCheckFinding{"SETUP.OIF", 0, kCheckError, "text", ""}),
              "SETUP.OIF: error: text");
    EXPECT_EQ(CScriptChecker::Format(CCheckFinding{"SETUP.OIF", 7, kCheckNote, "text", ""}),
              "SETUP.OIF(7): note: text");
}

// A plausible value for a field of that form.
std::string ValueFor(CheckFieldForm form)
{
    // Values that contain commas are quoted so that they remain one field. The default, Quit, is
    // also the name of a section in the script generated below, so a field naming an action finds
    // one.
    switch (form) {
    case kFormNumber: return "1";
    case kFormColor: return "\"1,2,3\"";
    case kFormPoint: return "\"1,2\"";
    case kFormRect: return "\"1,2,3,4\"";
    case kFormYesNo: return "Yes";
    case kFormKeyCode: return "RETURN";
    default: return "Quit";
    }
}

// Writes one entry for each key the checker knows for this kind of section. The caller passes as
// skip the key it writes itself with a meaningful value, which would otherwise be given twice; an
// empty string leaves nothing out.
std::string EntriesFor(CheckSectionKind kind, const char* skip)
{
    std::string text;
    for (const CCheckKey& key : KnownKeys(kind)) {
        std::string name = key.Name;
        if (name == skip)
            continue;
        // The table holds this key without a number, while the entry in a script is written with
        // one.
        if (name == "TEXTAREA")
            name = "TEXTAREA1";
        text += name + "=";
        // A key with a number and a colour field becomes Name=1,"1,2,3". A key without listed
        // fields gets a plain x below, so that no entry is left without a value.
        for (size_t i = 0; i < key.Fields.size(); ++i)
            text += (i ? "," : "") + ValueFor(key.Fields[i]);
        if (key.Fields.empty())
            text += "x";
        text += "\n";
    }
    return text;
}

// The hints offer only keys the program reads: a script giving every key
// of the tables gets no "not read" finding.
TEST(ScriptChecker, EveryKeyOfTheTablesIsReadByTheParsers)
{
    testsupport::TempDir dir;
    // The keys left out of the generated entries are written by hand, since they decide how the
    // rest is read: DefPanelSection leads to [Panel], ActionMode makes [Exec1] an EXEC action and
    // Type makes [Ask.Dialog] an ASK dialog. The two added buttons tie those sections to the
    // panel.
    std::string script = "[Main]\nDefPanelSection=Panel\n" +
                         EntriesFor(kCheckMain, "DefPanelSection") + "\n[Panel]\n" +
                         EntriesFor(kCheckPanel, "") + "Button1=x,Std,Exec1\nButton2=x,Std,Ask\n" +
                         "\n[Exec1]\nActionMode=EXEC\n" + EntriesFor(kCheckAction, "ActionMode") +
                         "\n[Ask.Dialog]\nType=ASK\n" + EntriesFor(kCheckDialog, "Type") +
                         "\n[Quit]\nActionMode=QUIT\n";
    ASSERT_TRUE(testsupport::WriteFile(dir.File("SETUP.OIF"), script));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("SETUPRES.OIF"), "[Strings]\nA=b\n"));
    CScriptChecker checker(dir.Path());
    ASSERT_TRUE(checker.Check());
    // Other findings are allowed, as the values are made up and need not suit their keys. A
    // failure here means that the table offers a key the parsers do not read in that section.
    for (const CCheckFinding& finding : checker.Findings())
        EXPECT_EQ(finding.Text.find("not read by anything"), std::string::npos)
            << CScriptChecker::Format(finding) << "\n"
            << script;
}

}  // namespace
