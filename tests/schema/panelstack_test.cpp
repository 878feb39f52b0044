// The panel stack and the script file stack, through the real file set and
// the real panel schema, driven as the controller drives them; the
// controller is a small recording host.
#include "script/infwalklist.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "schema/menulist.h"
#include "schema/panelentry.h"
#include "script/panelhost.h"
#include "schematest.h"

namespace {

// Plays the controller: it answers questions from fields a test sets beforehand and writes down
// notifications in the order they arrive, so a test can compare a whole sequence.
class RecordingHost : public IPanelHost {
public:
    const CCommandOptionInfo* ProgramOptions() override { return &programOptions; }
    // Differs from the 1041 in Welcome's options, so the language test can tell the panel's own
    // choice from this answer.
    unsigned long UserDefaultLanguage() override { return 1033; }
    int StateMode() override { return stateMode; }
    BOOL HasSavedPanelHistory() override { return savedHistory; }
    void SetIsInDiag(BOOL flag) override
    {
        // A count instead of a flag: an unmatched call leaves it off 0, which the diagnosis test
        // checks after each case.
        inDiag += flag ? 1 : -1;
        events.push_back(flag ? "diag+" : "diag-");
    }
    BOOL IsInDiag() override { return inDiag > 0; }
    // Answers with the queued statuses in turn, one for each call, and with kDiagProceed once the
    // queue is empty. The recorded text includes the number of check items, which shows that the
    // rows of the panel's CheckItem section had been read before the question was asked.
    unsigned long CheckDiag(CDialogEntry& panel, const std::string& section) override
    {
        const CPanelEntry* entry = PanelEntry(&panel);
        events.push_back("check " + panel.Name + " for " + section + " items " +
                         std::to_string(entry->CheckItems().size()));
        unsigned long status = statuses.empty() ? kDiagProceed : statuses.front();
        if (!statuses.empty())
            statuses.pop_front();
        return status;
    }
    void Refresh() override { events.push_back("refresh"); }
    // FALSE refuses the preselected action: the opened panel stays, but the caller gets 0 in place
    // of an action.
    BOOL ExecuteFirst() override { return executeFirst; }
    void PanelChanged(CDialogEntry& top) override { events.push_back("changed " + top.Name); }
    void PanelClosed(CDialogEntry& panel) override { events.push_back("closed " + panel.Name); }

    CCommandOptionInfo programOptions;
    int stateMode = kStateModeNormal;
    // Decides the matter in kStateModeFirstScript: TRUE skips the diagnosis, FALSE runs it. In
    // kStateModeRestoring the diagnosis is skipped even with FALSE.
    BOOL savedHistory = FALSE;
    BOOL executeFirst = TRUE;
    int inDiag = 0;
    std::deque<unsigned long> statuses;
    std::vector<std::string> events;
};

// The dotted names carry the rules under test. EasyInstall.NoItem replaces EasyInstall when no
// menu line is left, and Checked.Diag is shown ahead of Checked, with its CheckItem rows as the
// things to check. The quoted pair at the end of a line in [Welcome.MenuItem] is a language ID and
// the section of the action for it.
const char kSetup[] =
    "[Main]\n"
    "DefPanelSection=Welcome\n"
    "[Welcome]\n"
    "TitleString=\"Welcome\"\n"
    "options=N:1041\n"
    "[Welcome.MenuItem]\n"
    "English=,Cells,\"1033,GoEnglish\"\n"
    "Japanese=,Cells,\"1041,GoJapanese\"\n"
    "[Licence]\n"
    "TitleString=\"Licence\"\n"
    "[EasyInstall]\n"
    "TitleString=\"Easy\"\n"
    "[EasyInstall.MenuItem]\n"
    "NoAppDriver=,Name,100\n"
    "NoAppViewer=,Name,100\n"
    "[EasyInstall.NoItem]\n"
    "TitleString=\"Nothing to install\"\n"
    "[CustomInstall]\n"
    "TitleString=\"Custom\"\n"
    "[CustomInstall.MenuItem]\n"
    "Driver=,Name,100\n"
    "NoAppViewer=,Name,100\n"
    "[Install]\n"
    "TitleString=\"Installing\"\n"
    "[Finish]\n"
    "TitleString=\"Done\"\n"
    "[Checked]\n"
    "TitleString=\"Checked\"\n"
    "[Checked.Diag]\n"
    "TitleString=\"Checking\"\n"
    "[Checked.Diag.CheckItem]\n"
    "Space=,0,DiagSpace,NoSpace,\"Not enough space\"\n"
    "[GoEnglish]\nActionMode=JUMP\n"
    "[GoJapanese]\nActionMode=JUMP\n";

// Opened without a section name, this script shows Start, as its DefPanelSection says.
const char kOther[] =
    "[Main]\n"
    "DefPanelSection=Start\n"
    "[Start]\n"
    "TitleString=\"Other\"\n"
    "[Second]\n"
    "TitleString=\"Second\"\n";

// The list under test talks to two hosts: the inherited one serves the script files and the menu
// item check, the recording one the panels. The scripts are written to disk in the constructor, so
// a test can open them at once or write a changed version first.
class PanelStackTest : public schematest::SchemaFileSetTest {
protected:
    PanelStackTest() : list(&host, &panels)
    {
        Write("SETUP.OIF", kSetup);
        Write("SETUPRES.OIF", "[Strings]\n");
        Write("OTHER.OIF", kOther);
        // Items whose key starts "NoApp" have no program.
        host.menuItemCheck = [](CInfWalkInfo&, const std::string&, const std::string& item, int) {
            // Looks at the first five characters only. Both lines of EasyInstall are refused this
            // way, while CustomInstall keeps its Driver line.
            return item.compare(0, 5, "NoApp") == 0 ? FALSE : TRUE;
        };
    }

    // The open panels of all scripts, bottom first: "SCRIPT:Panel ...".
    std::string Stack() const
    {
        std::string out;
        for (size_t s = 0; s < list.Count(); ++s)
            for (size_t p = 0; p < list.At(s)->Panels().Count(); ++p)
                out += (out.empty() ? "" : " ") + list.At(s)->FileName() + ":" +
                       list.At(s)->Panels().At(p)->Name;
        return out;
    }
    // Names the file only while no script is open; after that the empty name means the script on
    // top. The events are cleared at the end, so a test sees just what its own later calls cause.
    // A failed ASSERT leaves this helper but not the test that called it.
    void OpenAll(const std::vector<std::string>& sections)
    {
        for (const std::string& section : sections)
            ASSERT_TRUE(
                list.OpenInfFile(list.Count() == 0 ? "SETUP.OIF" : "", "SETUPRES.OIF", section))
                << section;
        panels.events.clear();
    }

    // Must stay declared before list, which gets its address: members are built in this order and
    // destroyed in reverse, so the host outlives the list.
    RecordingHost panels;
    CInfWalkList list;
};

// The replacement panel keeps the type of the panel that was asked for, both in the stack entry
// and in its description, although its name ends in NoItem. A panel without a MenuItem section is
// not treated as one whose lines have all been refused.
TEST_F(PanelStackTest, AMenuPanelWithNothingToOfferOpensItsNoItemVariant)
{
    struct Case {
        const char* section;
        const char* opened;
        int type;
    } cases[] = {
        {"EasyInstall", "EasyInstall.NoItem", kPanelEasyInstall},
        {"CustomInstall", "CustomInstall", kPanelCustomInstall},  // one item is left
        {"Licence", "Licence", kPanelOrdinary},                   // no MenuItem section
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        list.CloseAllFiles();
        ASSERT_TRUE(list.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", c.section));
        ASSERT_NE(list.TopPanel(), nullptr);
        EXPECT_EQ(list.TopPanel()->Name, c.opened);
        EXPECT_EQ(list.TopPanel()->PanelType, c.type);
        const CDialogInfo* description = PanelEntry(list.TopPanel())->Description();
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->PanelType, c.type);
    }
    // The last row's panel is still open after the loop.
    EXPECT_EQ(PanelEntry(list.TopPanel())->Description()->Title->Text, "Licence");
}

TEST_F(PanelStackTest, TheLineOfTheCurrentLanguageIsPreselected)
{
    ActionID preselected = 0;
    // The empty section name stands for DefPanelSection, here Welcome. The preselected action
    // comes back through the last argument.
    ASSERT_TRUE(list.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &preselected));
    // Welcome's own options say N:1041: the Japanese line's action, a
    // section action of the file.
    EXPECT_EQ(list.GetLanguageCode(), 1041u);
    // The upper 16 bits of an action are the ID of its file and the lower 16 its number there, so
    // the number has to be looked up in the action map of that same file.
    EXPECT_EQ(preselected >> 16, list.Top()->FileID());
    EXPECT_EQ(list.Top()->ActionMap().GetKeyTriple(preselected & 0xFFFF).Section, "GOJAPANESE");

    // A refused ExecuteFirst keeps the panel but drops its preselection.
    list.CloseAllFiles();
    panels.executeFirst = FALSE;
    // The variable still holds the Japanese action from the first opening, so the 0 expected below
    // shows that it was overwritten.
    ASSERT_TRUE(list.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "Welcome", &preselected));
    EXPECT_EQ(preselected, 0u);
    EXPECT_EQ(Stack(), "SETUP.OIF:Welcome");
}

TEST_F(PanelStackTest, OptionsComeFromTheProgramAndProgressPanelsInheritThePanelBefore)
{
    panels.programOptions.NoAdvance = TRUE;
    // The third opening finds Welcome below Licence and closes Licence instead of adding a second
    // Welcome.
    OpenAll({"Welcome", "Licence", "Welcome"});
    // Welcome was open: going to it again returned to it.
    EXPECT_EQ(Stack(), "SETUP.OIF:Welcome");
    // Install starts from the effective options of the panel under it, so it shows the program's
    // NoAdvance together with Welcome's N:1041. Finish, opened on top of Install in the same way,
    // takes nothing from it.
    OpenAll({"Install"});
    const CCommandOptionInfo* install = PanelEntry(list.TopPanel())->EffectiveOptions();
    ASSERT_NE(install, nullptr);
    EXPECT_TRUE(install->NoAdvance);
    ASSERT_TRUE(install->LanguageId.has_value());
    EXPECT_EQ(*install->LanguageId, 1041u);  // from Welcome below it
    OpenAll({"Finish"});
    const CCommandOptionInfo* finish = PanelEntry(list.TopPanel())->EffectiveOptions();
    EXPECT_TRUE(finish->NoAdvance);
    EXPECT_FALSE(finish->LanguageId.has_value());  // the program's options only
}

// Opening Checked first raises the diagnosis flag, opens Checked.Diag and asks CheckDiag. On
// kDiagProceed the diagnostic panel closes and Checked opens; on kDiagRepeat it closes, the host
// refreshes and the panel opens again for another question. On kDiagAbandon, or a status that is
// none of these such as 7, it stays on top and Checked is not opened. The opening returns TRUE in
// all these cases, so a caller has to look at the top panel to learn the outcome.
TEST_F(PanelStackTest, TheDiagnosisDecidesWhatIsLeftOnTop)
{
    struct Case {
        const char* name;
        std::vector<unsigned long> statuses;
        int stateMode;
        BOOL savedHistory;
        const char* stack;
        std::vector<std::string> events;
    } cases[] = {
        {"proceed",
         {kDiagProceed},
         kStateModeNormal,
         FALSE,
         "SETUP.OIF:Welcome SETUP.OIF:Checked",
         {"diag+", "changed Checked.Diag", "check Checked.Diag for Checked items 1",
          "closed Checked.Diag", "changed Welcome", "diag-", "changed Checked"}},
        {"abandon",
         {kDiagAbandon},
         kStateModeNormal,
         FALSE,
         "SETUP.OIF:Welcome SETUP.OIF:Checked.Diag",
         {"diag+", "changed Checked.Diag", "check Checked.Diag for Checked items 1", "diag-",
          "changed Checked.Diag"}},
        {"repeat, then proceed",
         {kDiagRepeat, kDiagProceed},
         kStateModeNormal,
         FALSE,
         "SETUP.OIF:Welcome SETUP.OIF:Checked",
         {"diag+", "changed Checked.Diag", "check Checked.Diag for Checked items 1",
          "closed Checked.Diag", "changed Welcome", "refresh", "changed Checked.Diag",
          "check Checked.Diag for Checked items 1", "closed Checked.Diag", "changed Welcome",
          "diag-", "changed Checked"}},
        {"wrong status",
         {7},
         kStateModeNormal,
         FALSE,
         "SETUP.OIF:Welcome SETUP.OIF:Checked.Diag",
         {"diag+", "changed Checked.Diag", "check Checked.Diag for Checked items 1", "diag-",
          "changed Checked.Diag"}},
        {"restoring a saved history",
         {},
         kStateModeRestoring,
         FALSE,
         "SETUP.OIF:Welcome SETUP.OIF:Checked",
         {"changed Checked"}},
        {"first script with a saved history",
         {},
         kStateModeFirstScript,
         TRUE,
         "SETUP.OIF:Welcome SETUP.OIF:Checked",
         {"changed Checked"}},
        {"first script without one",
         {kDiagAbandon},
         kStateModeFirstScript,
         FALSE,
         "SETUP.OIF:Welcome SETUP.OIF:Checked.Diag",
         {"diag+", "changed Checked.Diag", "check Checked.Diag for Checked items 1", "diag-",
          "changed Checked.Diag"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.CloseAllFiles();
        OpenAll({"Welcome"});
        // Set after Welcome is open, so that the mode affects the opening of Checked alone. It is
        // reset at the end of the round because the next one opens Welcome again before setting
        // its own.
        panels.stateMode = c.stateMode;
        panels.savedHistory = c.savedHistory;
        panels.statuses.assign(c.statuses.begin(), c.statuses.end());
        EXPECT_TRUE(list.OpenInfFile("", "", "Checked"));
        EXPECT_EQ(Stack(), c.stack);
        EXPECT_EQ(panels.events, c.events);
        // The flag has to be lowered again on each way out, the abandoned one included.
        EXPECT_EQ(panels.inDiag, 0);
        // The diagnostic panel is never part of the saved history.
        CPanelHistory history;
        list.CollectPanelHistory(history, "");
        // Welcome gives one entry. Checked on top makes it two, while Checked.Diag on top leaves
        // it at one.
        EXPECT_EQ(history.size(), 1u + (list.TopPanel()->Name == "Checked" ? 1u : 0u));
        EXPECT_EQ(list.TopPanel()->Diagnostic, list.TopPanel()->Name == "Checked.Diag");
        panels.stateMode = kStateModeNormal;
        panels.savedHistory = FALSE;
    }
}

// With a single panel left, going back is refused and the panel stays. From Finish the step passes
// over Install, which is closed as well, and lands on Welcome.
TEST_F(PanelStackTest, GoingBack)
{
    struct Case {
        const char* name;
        std::vector<std::string> open;
        BOOL result;
        const char* stack;
    } cases[] = {
        {"one panel", {"Welcome"}, FALSE, "SETUP.OIF:Welcome"},
        {"two panels", {"Welcome", "Licence"}, TRUE, "SETUP.OIF:Welcome"},
        {"past an install panel", {"Welcome", "Install", "Finish"}, TRUE, "SETUP.OIF:Welcome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.CloseAllFiles();
        OpenAll(c.open);
        EXPECT_EQ(list.BackDialog(), c.result);
        EXPECT_EQ(Stack(), c.stack);
    }

    // The last panel of an upper script takes the script with it.
    list.CloseAllFiles();
    OpenAll({"Welcome"});
    // Opens just Start in the second script, so the next step back empties that script and removes
    // it.
    ASSERT_TRUE(list.OpenInfFile("OTHER.OIF", "", ""));
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_TRUE(list.BackDialog());
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(Stack(), "SETUP.OIF:Welcome");
}

TEST_F(PanelStackTest, OpeningAnOpenPanelReturnsToIt)
{
    OpenAll({"Welcome", "Licence", "CustomInstall", "Install", "Finish"});
    CDialogEntry* licence = list.FindDialog("", "Licence");
    ASSERT_NE(licence, nullptr);
    EXPECT_TRUE(list.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "Licence"));
    EXPECT_EQ(Stack(), "SETUP.OIF:Welcome SETUP.OIF:Licence");
    EXPECT_EQ(list.TopPanel(), licence);  // the same panel, not a new one
    // Closing runs from the top down, and each closed panel is followed by a change to the panel
    // it uncovers, even when that one is closed next. Licence itself is not rebuilt.
    EXPECT_EQ(panels.events, (std::vector<std::string>{"closed Finish", "changed Install",
                                                       "closed Install", "changed CustomInstall",
                                                       "closed CustomInstall", "changed Licence"}));
    // Closed panels stay alive in the trash until it is emptied.
    EXPECT_EQ(list.Top()->Panels().TrashCount(), 3u);
    list.DeleteTrashDialog();
    EXPECT_EQ(list.Top()->Panels().TrashCount(), 0u);

    // A name that is not open pops everything.
    EXPECT_FALSE(list.Top()->Panels().DeleteDialog("Nowhere"));
    EXPECT_EQ(list.Top()->Panels().Count(), 0u);
    EXPECT_FALSE(list.Top()->Panels().DeleteDialog(""));
}

TEST_F(PanelStackTest, ScriptsOpenAboveEachOtherAndPanelsOpenInTheScriptNamed)
{
    OpenAll({"Welcome"});
    ASSERT_TRUE(list.OpenInfFile("OTHER.OIF", "", ""));
    // The file is already open, so Second goes above Start in the same script and no third script
    // appears.
    ASSERT_TRUE(list.OpenInfFile("OTHER.OIF", "", "Second"));
    EXPECT_EQ(Stack(), "SETUP.OIF:Welcome OTHER.OIF:Start OTHER.OIF:Second");
    EXPECT_NE(list.At(0)->FileID(), list.At(1)->FileID());

    // A script open below, with a panel not open in it: the panel opens
    // there and the scripts above stay.
    ASSERT_TRUE(list.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "Licence"));
    EXPECT_EQ(Stack(), "SETUP.OIF:Welcome SETUP.OIF:Licence OTHER.OIF:Start OTHER.OIF:Second");

    // Found by file: the panel in that script; by order across scripts.
    CDialogEntry* licence = list.FindDialog("SETUP.OIF", "Licence");
    CDialogEntry* second = list.FindDialog("OTHER.OIF", "Second");
    ASSERT_NE(licence, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(list.FindDialog("OTHER.OIF", "Licence"), nullptr);
    EXPECT_EQ(list.FindDialog("", "Licence"), nullptr);  // not in the top script
    // The index counts through the scripts from the bottom: Welcome 0, Licence 1, Start 2, Second
    // 3.
    EXPECT_EQ(list.GetDialogIndex(licence), 1);
    EXPECT_EQ(list.GetDialogIndex(second), 3);
    // The result is the other panel's index less this one's: 3 - 1 = 2, so a positive number means
    // the first argument lies lower.
    EXPECT_EQ(list.CompareDialogOrder(licence, second), 2);
    EXPECT_EQ(list.CompareDialogOrder(second, licence), -2);
    EXPECT_EQ(list.GetDialogCount(), 4);

    // A panel open in a lower script: the scripts above it close.
    ASSERT_TRUE(list.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "Welcome"));
    EXPECT_EQ(Stack(), "SETUP.OIF:Welcome");
    EXPECT_EQ(list.Count(), 1u);
    // second is gone from the stacks (still alive until the trash goes).
    EXPECT_EQ(list.GetDialogIndex(second), -1);
    // A panel that is no longer on the stacks is not compared by index: 0 - (-1) would give 1, but
    // the answer is -1 when the closed panel comes first and 1 when it comes second. The second
    // argument has precedence, so a closed panel compared with itself gives 1. A null gives 0.
    EXPECT_EQ(list.CompareDialogOrder(second, list.TopPanel()), -1);
    EXPECT_EQ(list.CompareDialogOrder(list.TopPanel(), second), 1);
    EXPECT_EQ(list.CompareDialogOrder(second, second), 1);
    EXPECT_EQ(list.CompareDialogOrder(nullptr, second), 0);
    // Has to come last, because the pointer second is used up to here and its panel lives on in
    // the trash alone.
    list.DeleteTrashDialog();
}

TEST_F(PanelStackTest, ReturnPointsAndReturningToAPanel)
{
    OpenAll({"Welcome", "Licence"});
    // Marks Licence, the panel on top at this moment; two more panels in two scripts are then
    // opened above it.
    list.TopPanel()->ReturnPoint = TRUE;
    ASSERT_TRUE(list.OpenInfFile("", "", "CustomInstall"));
    ASSERT_TRUE(list.OpenInfFile("OTHER.OIF", "", ""));
    // The search goes down through the scripts: OTHER.OIF closes with its Start panel, then
    // CustomInstall and Licence close.
    EXPECT_TRUE(list.BackToReturnPoint());
    // The return point itself goes too.
    EXPECT_EQ(Stack(), "SETUP.OIF:Welcome");
    // Without a marked panel the call is refused and closes nothing: Welcome is still at the
    // bottom in the check further down.
    EXPECT_FALSE(list.BackToReturnPoint());

    OpenAll({"Licence", "CustomInstall"});
    CDialogEntry* licence = list.FindDialog("SETUP.OIF", "Licence");
    ASSERT_TRUE(list.OpenInfFile("OTHER.OIF", "", ""));
    // Unlike a return point, the panel given here is kept and becomes the top one, with the script
    // above it closed.
    EXPECT_TRUE(list.ReturnToDialog(licence));
    EXPECT_EQ(Stack(), "SETUP.OIF:Welcome SETUP.OIF:Licence");
    list.DeleteTrashDialog();
    EXPECT_FALSE(list.ReturnToDialog(nullptr));
}

// The section changes only the collected list, not the open panels: after the case that cuts back
// to Welcome, the next one finds Licence on the stack again.
TEST_F(PanelStackTest, TheHistoryAddsOrCutsBackToTheSavePointSection)
{
    OpenAll({"Welcome", "Licence"});
    struct Case {
        const char* section;
        const char* history;
    } cases[] = {
        {"", "Welcome Licence"},
        {"Finish", "Welcome Licence Finish"},  // added
        {"Welcome", "Welcome"},                // what followed it is cut
        {"Nowhere", "Welcome Licence"},        // not a section of the script
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // Begins with an old entry to show that collecting replaces the content of the list and
        // does not add to it.
        CPanelHistory history{CPanelHistoryEntry{"stale", "stale", "stale"}};
        list.CollectPanelHistory(history, c.section);
        std::string names;
        for (const CPanelHistoryEntry& entry : history) {
            EXPECT_EQ(entry.File, "SETUP.OIF");
            EXPECT_EQ(entry.Resource, "SETUPRES.OIF");
            names += (names.empty() ? "" : " ") + entry.Panel;
        }
        EXPECT_EQ(names, c.history);
    }
}

TEST_F(PanelStackTest, FailedOpeningsLeaveTheStacksAsTheyWere)
{
    EXPECT_FALSE(list.OpenInfFile("MISSING.OIF", "", ""));
    EXPECT_FALSE(list.OpenInfFile("", "", "Welcome"));  // no script yet
    EXPECT_EQ(list.Count(), 0u);
    OpenAll({"Welcome"});
    EXPECT_FALSE(list.OpenInfFile("", "", "Nowhere"));
    EXPECT_FALSE(list.OpenInfFile("", "", ""));
    // The file itself can be opened here and only the section is missing, so the script must not
    // be left on the stack without a panel.
    EXPECT_FALSE(list.OpenInfFile("OTHER.OIF", "", "Nowhere"));
    EXPECT_EQ(Stack(), "SETUP.OIF:Welcome");
    // OpenAll emptied the record, so an entry here would mean that a failed opening had closed or
    // shown a panel for a moment.
    EXPECT_TRUE(panels.events.empty());
    EXPECT_EQ(list.RootDirImage(), list.Bottom()->Main().DirImage);
}

}  // namespace

namespace {

TEST_F(PanelStackTest, PicturesComeFromTheRootScriptsImageFolder)
{
    std::string setup = kSetup;
    // Adds DirImage just before the first DefPanelSection, which puts it inside [Main]. The file
    // has to be rewritten before OpenAll reads it.
    setup.insert(setup.find("DefPanelSection"), "DirImage=IMAGES\n");
    Write("SETUP.OIF", setup);
    Write("OWN.OIF", "[Main]\nDefPanelSection=Start\nDirImage=OWNIMAGES\n[Start]\nA=1\n");
    OpenAll({"Welcome"});
    // As the controller answers it.
    host.rootDirImage = list.RootDirImage();
    ASSERT_TRUE(list.OpenInfFile("OWN.OIF", "", ""));
    std::string root = list.Bottom()->Main().DirImage;
    EXPECT_EQ(root, InBase("IMAGES"));
    std::string picture = "A.BMP";
    // Replaces the bare name with the full path in the same string. The script on top names
    // OWNIMAGES as its folder, yet the folder of the root script is used.
    list.Top()->GetImageFilePath(picture);
    EXPECT_EQ(picture, root + "\\A.BMP");

    // A root script without DirImage: each script its own.
    list.CloseAllFiles();
    ASSERT_TRUE(list.OpenInfFile("OWN.OIF", "", ""));
    // Answers as for a root script without a picture folder; each script then falls back on its
    // own, here OWNIMAGES of the script at the bottom.
    host.rootDirImage.reset();
    ASSERT_TRUE(list.OpenInfFile("OTHER.OIF", "", ""));
    // Has to be set again, because the earlier call turned it into a path.
    picture = "A.BMP";
    list.Bottom()->GetImageFilePath(picture);
    EXPECT_EQ(picture, InBase("OWNIMAGES") + "\\A.BMP");
}

}  // namespace
