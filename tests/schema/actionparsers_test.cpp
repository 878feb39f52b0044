// The action parsers through the real file set and schema: action sections
// with every key, program and monitor lists, menu-item actions of install
// and ordinary panels, FileCopy entries, the action map building real
// actions, and the menu-item check that drops a line without an action.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "schema/actiondialog.h"
#include "schema/actionparsers.h"
#include "schema/actions.h"
#include "schema/menulist.h"
#include "schematest.h"
#include "script/scripttest.h"

namespace {

// A main script whose top panel is open, so that menu-item references
// register in a panel map of the given type.
class ActionScript : public CInfWalkInfo {
public:
    // Holds the panel actions, numbered above kPanelActionBase to keep them apart from those in
    // the file's own map. A test that needs another panel type replaces it after Open and before
    // it registers anything.
    std::unique_ptr<CActionMap> panelMap{new CActionMap(kPanelActionBase, kPanelOrdinary)};

protected:
    // Lends the map out; panelMap keeps ownership.
    CActionMap* TopPanelActionMap() override { return panelMap.get(); }
};

// OptA is also a name in OptionSpec, with the value "/a %Name%". A result of "/a Sample" therefore
// shows that the option came from OptionSpec and not from here.
const char kResource[] = "[Strings]\nName = \"Sample\"\nOptA = \"/a\"\n";

// Runs the action parsers on scripts made for each test. A test calls Open first, then Section or
// MenuItem for an action it owns, and turns program lists and action IDs into text with Programs
// and Key, so that one comparison covers all their parts.
class ActionParserTest : public schematest::SchemaFileSetTest {
protected:
    void SetUp() override
    {
        // Set before a script is opened with this host, so that parsing menu lines can ask whether
        // an item has an action.
        host.menuItemCheck = MenuItemHasAction;
        // The program files have to exist, because a missing program changes the resulting list.
        // The tests use missing.exe for that case and never write it.
        Write("a.exe", "MZ");
        Write("b.exe", "MZ");
        Write("setup.exe", "MZ");
    }
    // SETUP.OIF is [Main] and a Start panel followed by body.
    void Open(const std::string& body, const std::string& resource = kResource)
    {
        // The body is appended straight after the OptionSpec entries, so it must begin with a
        // section header; otherwise its first lines would become options.
        Write("SETUP.OIF",
              "[Main]\nDefPanelSection = Start\n[Start]\nTitleString = x\n"
              "[OptionSpec]\nOpt1 = \"/one\"\nOptA = \"/a %Name%\"\nOptB = \"/b\"\n"
              "x = \"/x\"\ny = \"/y\"\n" +
                  body);
        Write("SETUPRES.OIF", resource);
        // Every Open starts with a new script and a new, ordinary panel map, so action IDs from an
        // earlier script must not be used after it.
        script.reset(new ActionScript());
        ASSERT_TRUE(script->OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &host));
    }
    // Returns null when the section yields no action. It also checks in passing that the parser's
    // return value agrees with whether it holds a target.
    std::unique_ptr<CAction> Section(const std::string& name)
    {
        CActionSectionParser parser;
        BOOL made = parser.Parse(*script, name);
        EXPECT_EQ(made != FALSE, parser.Target() != nullptr) << name;
        return std::unique_ptr<CAction>(parser.Release());
    }
    // The result of Parse is not looked at: a null pointer from Release is what tells the tests
    // that there is no action.
    std::unique_ptr<CAction> MenuItem(const std::string& panel, const std::string& item, int type)
    {
        CMenuItemActionSectionKeyParser parser(type);
        parser.Parse(*script, panel, item);
        return std::unique_ptr<CAction>(parser.Release());
    }
    // "program args | program args" of a program list.
    static std::string Programs(const CExecList& list)
    {
        // The space after the program is written even when there are no arguments. An entry
        // without them ends in a space, and two spaces then stand before the next bar.
        std::string text;
        for (const CExecEntry& entry : list.Entries)
            text += (text.empty() ? "" : " | ") + entry.Program + " " + entry.Arguments;
        return text;
    }
    // Gives "section/item/script" for an action ID, with empty parts left empty: a plain section
    // action reads "NEXT//". An ID whose upper 16 bits are not this script's file ID gives "wrong
    // file", which fails the comparison with a readable text.
    std::string Key(ActionID id)
    {
        if ((id >> 16) != script->FileID())
            return "wrong file";
        unsigned long number = ActionNumber(id);
        // The number alone tells which map registered the action, so the lookup must go to the
        // panel map for anything above the base.
        CActionSectionKey key = number > kPanelActionBase
                                    ? script->panelMap->GetKeyTriple(number)
                                    : script->ActionMap().GetKeyTriple(number);
        return key.Section + "/" + key.ItemKey + "/" + key.Script;
    }

    // Kept as ActionScript and not as its base class, because Key and some tests reach into
    // panelMap.
    std::unique_ptr<ActionScript> script;
};

TEST_F(ActionParserTest, EveryKeyOfAnActionSection)
{
    // Exec and MonitorModule appear twice to show that repeated keys add to their lists. Unknown
    // must be skipped without ending the section.
    Open(
        "[All]\n"
        "ActionMode = exec\n"
        "Unknown = whatever, it is skipped\n"
        "InfSection = \"%Name%.OIF\", Panel%Name%\n"
        "ResInf = \"%Name%RES.OIF\"\n"
        "CloseMessage = \"Close %Name%\\nthen go on\"\n"
        "Exec = a.exe, OptA, b.exe\n"
        "Exec = setup.exe, Missing\n"
        "MonitorClass = 500, \"Class%Name%\", , Last\n"
        "MonitorWindow = , Setup\n"
        "MonitorModule = 0, msiexec.exe\n"
        "MonitorModule = -5, ikernel.exe\n"
        "FileCopyAction = \"Copy,Other.oif\", NoCopy\n"
        "NextAction = Next\n"
        "Async = yes\n"
        "Executed = \"%Name%Once\"\n"
        "MessageValue = -1\n"
        "Skip = Yes\n"
        "ControlFlag = 0x20\n"
        "RequiredSpace = 25\n"
        "OSFlag = \"12\"\n"
        "DiagLibrary = diag.dll, Check%Name%, OptB\n"
        "SuccessValue = \"%POSITIVE_NUMBER%,\"0\",-2\"\n"
        "ExecMenuItem = EasyInstall, Driver\n");
    std::unique_ptr<CAction> action = Section("All");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Kind, kActionExec);
    EXPECT_EQ(action->InfSection.File, "Sample.OIF");
    EXPECT_EQ(action->InfSection.Section, "PanelSample");
    EXPECT_EQ(action->ResInf, "SampleRES.OIF");
    EXPECT_EQ(action->CloseMessage, "Close Sample\nthen go on");
    // The fields of Exec are pairs of program and option name. OptA gives "/a Sample", b.exe has
    // no option field, and setup.exe names an option that does not exist, which leaves its
    // arguments empty.
    EXPECT_EQ(Programs(action->Exec), InBase("a.exe") + " /a Sample | " + InBase("b.exe") + "  | " +
                                          InBase("setup.exe") + " ");
    EXPECT_FALSE(action->Exec.GivenEmpty);
    EXPECT_EQ(action->MonitorClass.Interval, 500);
    ASSERT_EQ(action->MonitorClass.Names.size(), 3u);  // the empty name too
    EXPECT_EQ(action->MonitorClass.Names[0], "ClassSample");
    EXPECT_EQ(action->MonitorClass.Names[1], "");
    EXPECT_EQ(action->MonitorClass.Names[2], "Last");
    // The interval field is empty in the script, so the default applies while the name after it is
    // still taken.
    EXPECT_EQ(action->MonitorWindow.Interval, kDefaultMonitorInterval);
    ASSERT_EQ(action->MonitorWindow.Names.size(), 1u);
    EXPECT_EQ(action->MonitorWindow.Names[0], "Setup");
    // An interval of 0 or less would poll without pause: it keeps the default.
    EXPECT_EQ(action->MonitorModule.Interval, kDefaultMonitorInterval);
    // Both lines' names are kept although neither interval was usable.
    ASSERT_EQ(action->MonitorModule.Names.size(), 2u);
    EXPECT_EQ(action->MonitorModule.Names[1], "ikernel.exe");
    // The quoted field "Copy,Other.oif" holds a section and a script, whereas NoCopy is a section
    // alone. Keys are stored in capitals.
    EXPECT_EQ(Key(action->FileCopyAction.First), "COPY//OTHER.OIF");
    EXPECT_EQ(Key(action->FileCopyAction.Second), "NOCOPY//");
    EXPECT_EQ(Key(action->NextAction), "NEXT//");
    EXPECT_TRUE(action->Async);
    EXPECT_EQ(action->Executed, "SampleOnce");
    EXPECT_EQ(action->MessageValue, -1);
    EXPECT_TRUE(action->Skip);
    // ControlFlag is read as hexadecimal when it has the 0x prefix: 0x20 is 32.
    EXPECT_EQ(action->ControlFlag, 0x20u);
    EXPECT_EQ(action->RequiredSpace, 25);
    ASSERT_TRUE(action->OSFlag.has_value());
    EXPECT_EQ(*action->OSFlag, 12u);
    ASSERT_TRUE(action->DiagLibrary.has_value());
    EXPECT_EQ(action->DiagLibrary->Library, InBase("diag.dll"));  // completed though missing
    EXPECT_EQ(action->DiagLibrary->Export, "CheckSample");
    EXPECT_EQ(action->DiagLibrary->Argument, "/b");
    ASSERT_TRUE(action->SuccessValue.has_value());
    // The value has quotes inside quotes and still splits into three entries. The inner quotes
    // around 0 are gone, and the name between percent signs, which Strings does not define, comes
    // through as written.
    ASSERT_EQ(action->SuccessValue->size(), 3u);
    EXPECT_EQ((*action->SuccessValue)[0], "%POSITIVE_NUMBER%");
    EXPECT_EQ((*action->SuccessValue)[1], "0");
    EXPECT_EQ((*action->SuccessValue)[2], "-2");
    // A section together with an item is a panel reference, so it is registered in the panel map,
    // and its number lies above the base.
    EXPECT_EQ(Key(action->ExecMenuItem), "EASYINSTALL/DRIVER/");
    EXPECT_GT(ActionNumber(action->ExecMenuItem), kPanelActionBase);
}

TEST_F(ActionParserTest, SectionCases)
{
    // Each section holds one case, so a failure points to a single rule.
    Open(
        "[Go]\nActionMode=jump\nInfSection=,Panel2\n"
        "[Missing]\nActionMode=EXEC\nExec=setup.exe,Opt1,missing.exe,Opt2\n"
        "[Earlier]\nActionMode=EXEC\nExec=a.exe\nExec=b.exe\nExec=missing.exe\n"
        "[Empty]\nActionMode=EXEC\nExec=\n"
        "[Blank]\nActionMode=EXEC\nExec=,Opt1,b.exe,Opt1\n"
        "[JumpFlag]\nActionMode=JUMP\nControlFlag=5\n"
        "[HideFlag]\nActionMode=HIDE\nControlFlag=5\n"
        "[OSFlagRemoved]\nActionMode=DIAG_OS\nOSFlag=3\nOSFlag=\n"
        "[ItemAlone]\nActionMode=EXEC\nExecMenuItem=Setup2\n"
        "[Malformed]\nActionMode=DIAG_RESOURCE\nRequiredSpace=lots\nMessageValue=\nAsync=maybe\n"
        "NextAction=\nSuccessValue=\nFileCopyAction=\n"
        "[NoMode]\nExec=a.exe\n"
        "[BadMode]\nActionMode=JUMPING\n"
        "[EmptyMode]\nActionMode=\n"
        "[Setup2]\nActionMode=proceed\n");
    std::unique_ptr<CAction> go = Section("Go");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Kind, kActionJump);
    // An empty file field is kept as an empty name and does not shift the section out of its
    // place.
    EXPECT_EQ(go->InfSection.File, "");
    EXPECT_EQ(go->InfSection.Section, "Panel2");

    // GivenEmpty tells a key that was written without a value from a list that ended up empty for
    // another reason, such as a missing program.
    const struct {
        const char* section;
        const char* programs;
        BOOL givenEmpty;
    } lists[] = {
        {"Missing", "", FALSE},  // not a list with one entry
        {"Earlier", "", FALSE},  // the missing program empties the earlier keys' entries too
        {"Empty", "", TRUE},
        {"Blank", "b.exe /one", FALSE},  // an empty program field names nothing
    };
    for (const auto& c : lists) {
        std::unique_ptr<CAction> action = Section(c.section);
        ASSERT_NE(action, nullptr) << c.section;
        // Putting the base directory in front of the whole text is enough, because no row expects
        // more than one program.
        std::string expected = c.programs[0] == '\0' ? "" : InBase(c.programs);
        EXPECT_EQ(Programs(action->Exec), expected) << c.section;
        EXPECT_EQ(action->Exec.GivenEmpty, c.givenEmpty) << c.section;
    }

    // The same ControlFlag=5 has no effect under JUMP but is kept under HIDE: the action's mode
    // decides whether the key counts.
    EXPECT_EQ(Section("JumpFlag")->ControlFlag, 0u);
    EXPECT_EQ(Section("HideFlag")->ControlFlag, 5u);
    // The later, empty OSFlag takes back the 3 that was set before it, leaving no value at all
    // rather than 0.
    EXPECT_FALSE(Section("OSFlagRemoved")->OSFlag.has_value());
    // With a single field, ExecMenuItem names an action section, so the item part of the key stays
    // empty.
    EXPECT_EQ(Key(Section("ItemAlone")->ExecMenuItem), "SETUP2//");

    // A bad or empty value does not cost the section its action: each such field is left at zero,
    // false or no action.
    std::unique_ptr<CAction> malformed = Section("Malformed");
    ASSERT_NE(malformed, nullptr);
    EXPECT_EQ(malformed->RequiredSpace, 0);
    EXPECT_EQ(malformed->MessageValue, 0);
    EXPECT_FALSE(malformed->Async);
    EXPECT_EQ(ActionNumber(malformed->NextAction), 0u);
    EXPECT_EQ(ActionNumber(malformed->FileCopyAction.First), 0u);
    // An empty SuccessValue is present but has no entries, which is not the same as a section
    // without the key.
    ASSERT_TRUE(malformed->SuccessValue.has_value());
    EXPECT_TRUE(malformed->SuccessValue->empty());

    // No action is made without a valid ActionMode, whether the key is absent, unknown or empty,
    // or the section itself does not exist.
    for (const char* none : {"NoMode", "BadMode", "EmptyMode", "NotThere"})
        EXPECT_EQ(Section(none), nullptr) << none;
}

TEST_F(ActionParserTest, MenuItemPrograms)
{
    // The fields come in threes: a program and two option names. Custom install uses the second
    // option and the other install panels the first, so Item gives "/a Sample" on one and "/x" on
    // the other.
    Open(
        "[CustomInstall.InstallableSoftware]\nItem=a.exe,x,OptA,b.exe,y,OptB\n"
        "[EasyInstall.InstallableSoftware]\nItem=a.exe,x,OptA,b.exe,y,OptB\nGone=missing.exe,x\n"
        "Empty=\n"
        "[DriverInstall.InstallableSoftware]\nItem=a.exe,x,OptA\n"
        "[InstallableSoftware]\nGone=a.exe\nGlobal=b.exe,,OptB\n"
        "[Welcome.ClickableItem]\nManual=a.exe,OptB\n"
        "[ClickableItem]\nReadme=b.exe\nManual=missing.exe\n");
    // The programs are written as Programs prints them but without the directory, which the loop
    // below adds.
    const struct {
        const char* panel;
        const char* item;
        int type;
        int kind;  // -1: no action
        const char* programs;
    } cases[] = {
        {"CustomInstall", "Item", kPanelCustomInstall, kActionSoftware,
         "a.exe /a Sample | b.exe /b"},
        {"EasyInstall", "Item", kPanelEasyInstall, kActionSoftware, "a.exe /x | b.exe /y"},
        {"easyinstall", "Item", kPanelEasyInstall, kActionSoftware, "a.exe /x | b.exe /y"},
        {"DriverInstall", "Item", kPanelDriverInstall, kActionSoftware, "a.exe /x"},
        // Found in the panel's own section: the general one is not asked.
        {"EasyInstall", "Gone", kPanelEasyInstall, -1, ""},
        {"EasyInstall", "Global", kPanelEasyInstall, kActionSoftware, "b.exe "},
        {"CustomInstall", "Global", kPanelCustomInstall, kActionSoftware, "b.exe /b"},
        {"EasyInstall", "Nowhere", kPanelEasyInstall, -1, ""},
        {"EasyInstall", "Empty", kPanelEasyInstall, kActionSoftware, ""},
        {"Welcome", "Manual", kPanelOrdinary, kActionItem, "a.exe /b"},
        {"Welcome", "Readme", kPanelOrdinary, kActionItem, "b.exe "},
        {"Other", "Manual", kPanelOrdinary, -1, ""},
        // A NoItem panel has clickable items although its type is 2.
        {"EasyInstall.NoItem", "Readme", kPanelEasyInstall, kActionItem, "b.exe "},
        {"EasyInstall.NoItem", "Item", kPanelEasyInstall, -1, ""},
    };
    for (const auto& c : cases) {
        std::string name = std::string(c.panel) + "/" + c.item;
        std::unique_ptr<CAction> action = MenuItem(c.panel, c.item, c.type);
        // MenuItemHasAction must agree with the parser in both directions, since menu lines are
        // kept or dropped by its answer.
        if (c.kind < 0) {
            EXPECT_EQ(action, nullptr) << name;
            EXPECT_FALSE(MenuItemHasAction(*script, c.panel, c.item, c.type)) << name;
            continue;
        }
        ASSERT_NE(action, nullptr) << name;
        EXPECT_TRUE(MenuItemHasAction(*script, c.panel, c.item, c.type)) << name;
        EXPECT_EQ(action->Kind, c.kind) << name;
        std::string expected = c.programs;
        // The 5 is the length of both names. Only the first match is replaced, which is enough
        // because no row names the same program twice.
        for (const char* program : {"a.exe", "b.exe"}) {
            size_t at = expected.find(program);
            if (at != std::string::npos)
                expected.replace(at, 5, InBase(program));
        }
        EXPECT_EQ(Programs(action->Exec), expected) << name;
    }
    // A key without a value still makes an action, with an empty list marked as given empty. The
    // item Gone, whose program is missing, makes none.
    EXPECT_TRUE(MenuItem("EasyInstall", "Empty", kPanelEasyInstall)->Exec.GivenEmpty);
}

TEST_F(ActionParserTest, MenuItemMonitorsAndEvents)
{
    // Several keys stand both in a panel's section and in the general one with different values,
    // so each result shows which was read. The panel's section is called BeforeInstallAction, the
    // general one InstallBeforeAction.
    Open(
        "[EasyInstall.InstallableSoftware]\nDriver=a.exe\nUtility=b.exe\n"
        "[EasyInstall.MonitorClass]\nDriver=100,PanelClass\n"
        "[MonitorClass]\nDriver=200,GlobalClass\nUtility=300,GlobalClass\n"
        "[MonitorWindow]\nDriver=,Setup\n"
        "[EasyInstall.BeforeInstallAction]\nDriver=AskDriver\n"
        "[InstallBeforeAction]\nDriver=NotThisOne\nUtility=AskUtility\n"
        "[DiskChange]\nDriver=InsertDisk\n"
        "[EasyInstall.DiskChange]\nUtility=\n"
        "[InstallingPanelAction]\nDriver=Installing\n"
        "[TimeoutAction]\nDriver=\"TimedOut,Extra.oif\"\n"
        "[ConnectedPanelAction]\nDriver=Connected\n"
        "[ClickableItem]\nReadme=a.exe\n[Welcome.MonitorModule]\nReadme=,x.dll\n"
        "[InstallingPanelAction]\nReadme=ShouldNotBeRead\n");
    std::unique_ptr<CAction> driver = MenuItem("EasyInstall", "Driver", kPanelEasyInstall);
    ASSERT_NE(driver, nullptr);
    ASSERT_EQ(driver->Kind, kActionSoftware);
    // The panel's 100 wins over the general 200, and the single name shows that the two entries
    // are not merged.
    EXPECT_EQ(driver->MonitorClass.Interval, 100);
    ASSERT_EQ(driver->MonitorClass.Names.size(), 1u);
    EXPECT_EQ(driver->MonitorClass.Names[0], "PanelClass");
    // There is no MonitorWindow section for this panel, so the general one supplies the name.
    EXPECT_EQ(driver->MonitorWindow.Names.size(), 1u);
    EXPECT_TRUE(driver->MonitorModule.Names.empty());
    // The cast relies on the Kind asserted above: the event actions are members of
    // CActionSoftware.
    CActionSoftware& software = static_cast<CActionSoftware&>(*driver);
    EXPECT_EQ(Key(software.InstallBeforeAction), "ASKDRIVER//");
    EXPECT_EQ(Key(software.DiskChange), "INSERTDISK//");
    EXPECT_EQ(Key(software.InstallingPanelAction), "INSTALLING//");
    EXPECT_EQ(Key(software.TimeoutAction), "TIMEDOUT//EXTRA.OIF");
    EXPECT_EQ(Key(software.ConnectedPanelAction), "CONNECTED//");
    EXPECT_EQ(software.ControlFlag, 0u);  // the runner copies it from the menu line

    std::unique_ptr<CAction> utility = MenuItem("EasyInstall", "Utility", kPanelEasyInstall);
    ASSERT_NE(utility, nullptr);
    CActionSoftware& second = static_cast<CActionSoftware&>(*utility);
    // The panel does have a MonitorClass section, but without this key. The fallback to the
    // general section is therefore made key by key, not section by section.
    EXPECT_EQ(second.MonitorClass.Interval, 300);
    EXPECT_EQ(Key(second.InstallBeforeAction), "ASKUTILITY//");
    // The panel's DiskChange section has the key, empty: no action, and the
    // general section is not asked.
    EXPECT_EQ(ActionNumber(second.DiskChange), 0u);
    // Neither section has a TimeoutAction for this item, and number 0 means no action.
    EXPECT_EQ(ActionNumber(second.TimeoutAction), 0u);

    std::unique_ptr<CAction> readme = MenuItem("Welcome", "Readme", kPanelOrdinary);
    ASSERT_NE(readme, nullptr);
    EXPECT_EQ(readme->Kind, kActionItem);
    ASSERT_EQ(readme->MonitorModule.Names.size(), 1u);
    EXPECT_EQ(readme->MonitorModule.Names[0], "x.dll");
}

TEST_F(ActionParserTest, FileCopyEntries)
{
    // With "C:\" in front this makes a path of 303 characters, well past the limit of 259.
    std::string longName(300, 'd');
#ifdef _WIN32
    // Set before the script is opened and parsed, so that the name can be replaced with its value.
    // The variable stays set for the rest of the process.
    SetEnvironmentVariableA("SETUP_TEST_DEST", "C:\\Target");
#else
    setenv("SETUP_TEST_DEST", "C:\\Target", 1);
#endif
    // The fields come in threes: source, destination and when to copy. Driver has six fields and
    // so two entries; the second entry of Long leaves out the last field.
    Open(
        "[FileCopy]\n"
        "Driver = DRIVER\\A.SYS, \"%SETUP_TEST_DEST%\\A.SYS\", always, %Name%.INI, B.INI, no\n"
        "Long = A.TXT, C:\\" +
        longName +
        ", ALWAYS, B.TXT, C:\\B.TXT\n"
        "Empty =\n");
    // Has to exist before the parse whose log line is looked for below.
    scripttest::TraceCapture trace;
    CFileCopyParser driver;
    ASSERT_TRUE(driver.Parse(*script, "Driver"));
    const CFileCopyList& files = *driver.Target();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].Source, "DRIVER\\A.SYS");  // stored as written
    EXPECT_EQ(files[0].Destination, "C:\\Target\\A.SYS");
    // "always" counts in any case of letters used here, while "no" in the second entry leaves the
    // flag off.
    EXPECT_TRUE(files[0].Always);
    EXPECT_EQ(files[1].Source, "Sample.INI");
    EXPECT_FALSE(files[1].Always);

    // A destination past a path's length is left out, never cut.
    CFileCopyParser tooLong;
    // The key was found, so Parse succeeds even though one entry is dropped; the entry after it
    // must still be read from the right field.
    ASSERT_TRUE(tooLong.Parse(*script, "Long"));
    ASSERT_EQ(tooLong.Target()->size(), 1u);
    EXPECT_EQ((*tooLong.Target())[0].Source, "B.TXT");
    bool logged = false;
    for (const std::string& line : trace.Messages())
        logged = logged ||
                 (line.rfind("LV1: CFileCopyParser::Parse() [Long] path longer than 259", 0) == 0);
    EXPECT_TRUE(logged);

    CFileCopyParser empty;
    // An empty entry succeeds with an empty list, whereas a key that is not there makes Parse
    // fail.
    ASSERT_TRUE(empty.Parse(*script, "Empty"));
    EXPECT_TRUE(empty.Target()->empty());
    CFileCopyParser none;
    EXPECT_FALSE(none.Parse(*script, "Nothing"));

    // A key that is not found still takes its place in the result as an empty list, so the lists
    // can be matched to the names by index.
    std::vector<CFileCopyList> lists =
        CActionFileCopyBase::ReadFileCopyLists(*script, {"Nothing", "Driver"});
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_TRUE(lists[0].empty());
    EXPECT_EQ(lists[1].size(), 2u);
}

TEST_F(ActionParserTest, ActionMapBuildsRealActions)
{
    // Defines Name differently from the main resource, so that the result below shows whose
    // Strings were used.
    Write("EXTRA.OIF", "[Strings]\nName = \"Extra\"\n");
    Open(
        "[Panel2]\nActionMode=JUMP\nInfSection=,Panel2\n"
        "[Panel2.Dialog]\nType=ASK\nMessage=\"Sure?\"\nButtonOK=OK,,Panel3\n"
        "[Panel3]\nActionMode=PROCEED\nNextAction=Panel2\n"
        "[WithScript]\nActionMode=JUMP\nInfSection=,%Name%\n"
        "[NoEntries]\n"
        "[EasyInstall.InstallableSoftware]\nDriver=a.exe\n");
    // Lookups of EasyInstall items need a map of that panel type. It has to be exchanged before
    // the first RegisterAction, as entries in the old map would be lost.
    script->panelMap.reset(new CActionMap(kPanelActionBase, kPanelEasyInstall));

    // The companion dialog section wins over the section itself.
    ActionID dialogId = script->RegisterAction("Panel2", "", "");
    // FindAction hands over a new object that the caller must delete, hence the unique_ptr around
    // each call in this test.
    std::unique_ptr<CActionObject> dialog(script->FindAction(dialogId));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->IsDialog(), 1);
    EXPECT_EQ(dialog->Number, ActionNumber(dialogId));
    EXPECT_EQ(static_cast<CActionDialog&>(*dialog).Message.Text, "Sure?");

    // Two lookups build two objects.
    ActionID proceedId = script->RegisterAction("Panel3", "", "");
    std::unique_ptr<CActionObject> first(script->FindAction(proceedId));
    std::unique_ptr<CActionObject> second(script->FindAction(proceedId));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    // Changing the first object must not show in the second, which proves that they share no state
    // and that the map does not keep the one it returned.
    static_cast<CAction&>(*first).NextAction = 0;
    EXPECT_EQ(Key(static_cast<CAction&>(*second).NextAction), "PANEL2//");
    EXPECT_EQ(second->Number, ActionNumber(proceedId));

    // The key's script is opened first: its Strings serve the action.
    std::unique_ptr<CActionObject> withScript(
        script->FindAction(script->RegisterAction("WithScript", "", "EXTRA.OIF")));
    ASSERT_NE(withScript, nullptr);
    // InfSection is ",%Name%": with the main resource it would be Sample, with EXTRA.OIF it is
    // Extra.
    EXPECT_EQ(static_cast<CAction&>(*withScript).InfSection.Section, "Extra");

    // Registering a section does not check it. The ID is given out, and only the lookup finds that
    // there is nothing to build.
    EXPECT_EQ(std::unique_ptr<CActionObject>(
                  script->FindAction(script->RegisterAction("NoEntries", "", ""))),
              nullptr);

    // The item key sends this registration to the panel map, and the lookup then builds a software
    // action from EasyInstall.InstallableSoftware.
    ActionID itemId = script->RegisterAction("EasyInstall", "Driver", "");
    std::unique_ptr<CActionObject> item(script->FindAction(itemId));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(static_cast<CAction&>(*item).Kind, kActionSoftware);
    EXPECT_EQ(item->Number, ActionNumber(itemId));
    EXPECT_GT(item->Number, kPanelActionBase);
}

// A menu line whose item yields no action is dropped, except under
// NOAPPSCHECK.
TEST_F(ActionParserTest, MenuLinesNeedTheirItemsAction)
{
    // Utility and Gone have entries whose program is missing, while Manual and Plain have no entry
    // at all. The two panel types treat the last pair differently.
    Open(
        "[EasyInstall.MenuItem]\nDriver=\",1,1,1\"\nUtility=\",1,1,1\"\nManual=\",1,1,1\"\n"
        "[EasyInstall.InstallableSoftware]\nDriver=a.exe\nUtility=missing.exe\n"
        "[Welcome.MenuItem]\nReadme=\",1,1,1\"\nGone=\",1,1,1\"\nPlain=\",1,1,1\"\n"
        "[ClickableItem]\nReadme=b.exe\nGone=missing.exe\n");
    // The expected lines are item keys in script order, separated by spaces.
    const struct {
        const char* panel;
        int type;
        BOOL noAppsCheck;
        const char* lines;
    } cases[] = {
        {"EasyInstall", kPanelEasyInstall, FALSE, "Driver"},
        {"EasyInstall", kPanelEasyInstall, TRUE, "Driver Utility Manual"},
        // On an ordinary panel only items with a ClickableItem entry are checked.
        {"Welcome", kPanelOrdinary, FALSE, "Readme Plain"},
        {"Welcome", kPanelOrdinary, TRUE, "Readme Gone Plain"},
    };
    for (const auto& c : cases) {
        // Must be set before the parser runs, since the parser only gets the address of options.
        options.NoAppsCheck = c.noAppsCheck;
        CMenuListLineListParser parser(nullptr, &options);
        ASSERT_TRUE(parser.Parse(script.get(), c.panel, c.type, FALSE)) << c.panel;
        std::string keys;
        // Joins the keys of the lines that were kept, so that one comparison checks which remain
        // and in what order.
        for (const auto& line : *parser.Target())
            keys += (keys.empty() ? "" : " ") + line->ItemKey;
        EXPECT_EQ(keys, c.lines) << c.panel << " NOAPPSCHECK " << c.noAppsCheck;
    }
}

}  // namespace
