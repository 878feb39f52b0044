// Every action the sample medium names, read end to end: each panel is read
// through the real file set and schema, and every button, dialog button and
// menu line's ActionID is built by the action map into its action.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "samplemedium.h"
#include "schema/actiondialog.h"
#include "schema/actionparsers.h"
#include "schema/actions.h"
#include "schema/panelparsers.h"
#include "schematest.h"

namespace {

// The main script with the top panel's map, so the menu lines register
// their items as a panel would.
class SampleScript : public CInfWalkInfo {
public:
    std::unique_ptr<CActionMap> panelMap;

protected:
    CActionMap* TopPanelActionMap() override { return panelMap.get(); }
};

class SampleActionsTest : public schematest::SchemaFileSetTest {
protected:
    void SetUp() override
    {
        host.basePath = assembled.Path();
        host.menuItemCheck = MenuItemHasAction;
        ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &host));
        // As on Windows XP: the sample's OS number 8 lets every line through.
        script.SetOSDefinition(8);
    }

    // What an action is, with its target, as one text.
    std::string Describe(ActionID id, int depth = 0)
    {
        std::unique_ptr<CActionObject> action(script.FindAction(id));
        if (action == nullptr)
            return "none";
        if (action->IsDialog()) {
            CActionDialog& dialog = static_cast<CActionDialog&>(*action);
            std::string text = "DIALOG type " + std::to_string(dialog.DialogType);
            if (depth == 0) {
                text += " ok=" + (dialog.ButtonOK ? Describe(dialog.ButtonOK->Action, 1) : "-");
                text += " cancel=" + (dialog.ButtonCancel ? Describe(dialog.ButtonCancel->Action, 1) : "-");
            }
            return text;
        }
        CAction& plain = static_cast<CAction&>(*action);
        if (plain.Kind == kActionSoftware) {
            std::string text = "SOFTWARE";
            for (const CExecEntry& entry : plain.Exec.Entries)
                text += " " + entry.Program.substr(assembled.Path().size() + 1) + "=" + entry.Arguments;
            return text;
        }
        std::string text = ActionKeyword(plain.Kind);
        if (plain.Kind == kActionJump)
            text += " " + plain.InfSection.File + "," + plain.InfSection.Section;
        return text;
    }
    // The panel's buttons and then its menu lines, each described.
    std::string PanelActions(const std::string& panel)
    {
        int type = PanelTypeFromSectionName(panel);
        script.panelMap.reset(new CActionMap(kPanelActionBase, type));
        std::unique_ptr<CDialogInfo> info(new CDialogInfo(type));
        EXPECT_TRUE(CDialogInfoSectionParser(info.get(), &options).Parse(&script, panel)) << panel;
        std::string text;
        for (const auto& button : info->Buttons)
            if (button != nullptr)
                text += (text.empty() ? "" : "; ") + Describe(button->Action);
        for (const auto& line : info->MenuList.Lines)
            text += "; " + line->ItemKey + ": " + Describe(line->Action);
        return text;
    }

    samplemedium::AssembledMedium assembled;
    SampleScript script;
};

TEST_F(SampleActionsTest, EveryActionOfEveryPanel)
{
    const std::string licence =
        "DIALOG type " + std::to_string(kDialogTypeLicence) + " ok=ALLINSTALL cancel=QUIT";
    const struct {
        const char* panel;
        std::string actions;
    } cases[] = {
        {"Welcome", "JUMP ,EasyInstall; JUMP ,CustomInstall; QUIT"},
        {"EasyInstall", licence + "; BACK; QUIT"
                                  "; Driver: SOFTWARE DRIVER\\SETUP.EXE=/S"
                                  "; Utility: SOFTWARE UTILITY\\SETUP.EXE=/S \"/D=C:\\Program Files\\Sample Utility\""
                                  "; Manual: SOFTWARE MANUAL\\MANUAL.MSI=/qn REBOOT=ReallySuppress"},
        {"CustomInstall", licence + "; BACK; QUIT"
                                    "; Driver: SOFTWARE DRIVER\\SETUP.EXE=/S"
                                    "; Utility: SOFTWARE UTILITY\\SETUP.EXE=/S \"/D=C:\\Program Files\\Sample Utility\""
                                    "; Manual: SOFTWARE MANUAL\\MANUAL.MSI=/qn REBOOT=ReallySuppress"},
        {"Install", "QUIT"},
        {"Finish", "QUIT"},
        {"Finish.Reboot", "REBOOT; QUIT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanelActions(c.panel), c.actions) << c.panel;
}

// An installer that is not on the medium takes its line away.
TEST_F(SampleActionsTest, MissingInstallerDropsItsLine)
{
    assembled.RemoveProgram(1);  // UTILITY
    std::string actions = PanelActions("EasyInstall");
    EXPECT_EQ(actions.find("Utility:"), std::string::npos) << actions;
    EXPECT_NE(actions.find("Driver:"), std::string::npos) << actions;
    options.NoAppsCheck = TRUE;
    actions = PanelActions("EasyInstall");
    // Offered under NOAPPSCHECK, though the item then has no action to run.
    EXPECT_NE(actions.find("Utility: none"), std::string::npos) << actions;
}

}  // namespace
