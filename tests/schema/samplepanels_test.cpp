// Every panel of the sample medium, read through the real file set: what
// an author writes there must come out as the author means it.
#include <gtest/gtest.h>

#include "samplemedium.h"

#include "paneltest.h"
#include "schema/actionparsers.h"
#include "schema/panelparsers.h"

namespace {

// Reads the sample's panels one by one into dialog infos and compares titles, buttons, menu lines
// and images with a table, then looks closer at single lines, the progress panel, the install
// order and the status texts. All reads go through one open script whose OS number is fixed in
// SetUp and changed midway, so the order of the checks matters.
class SamplePanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string medium = assembled.Path();
        host.basePath = medium;
        // The real rule: a line is offered when its item's action can be built.
        host.menuItemCheck = MenuItemHasAction;
        ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &host));
        // As on Windows XP: the sample's OS number 8.
        script.SetOSDefinition(8);
    }
    // Derives the panel type from the section name and has the parser fill an object that the
    // caller then owns. A failed parse is reported but still returns the object, so callers check
    // its parts before using them.
    std::unique_ptr<CDialogInfo> Panel(const std::string& name)
    {
        std::unique_ptr<CDialogInfo> info(new CDialogInfo(PanelTypeFromSectionName(name)));
        EXPECT_TRUE(CDialogInfoSectionParser(info.get()).Parse(&script, name)) << name;
        return info;
    }

    samplemedium::AssembledMedium assembled;
    scripttest::FakeSchema schema;
    // Keeps the address of the schema, which is therefore declared before it and destroyed after
    // it.
    scripttest::TestHost host{&schema};
    paneltest::PanelScript script;
};

TEST_F(SamplePanelsTest, EveryPanel)
{
    const struct {
        const char* panel;
        int type;
        const char* title;
        int buttons;
        const char* lines;
    } cases[] = {
        {"Welcome", kPanelOrdinary, "Welcome", 3, ""},
        {"EasyInstall", kPanelEasyInstall, "Easy installation", 3, "Driver Utility Manual"},
        {"CustomInstall", kPanelCustomInstall, "Custom installation", 3, "Driver Utility Manual"},
        {"Install", kPanelInstall, "Installing", 1, ""},
        {"Finish", kPanelFinish, "Finished", 1, ""},
        {"Finish.Reboot", kPanelFinish, "Finished", 2, ""},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CDialogInfo> info = Panel(c.panel);
        EXPECT_EQ(info->PanelType, c.type) << c.panel;
        ASSERT_NE(info->Title, nullptr) << c.panel;
        EXPECT_EQ(info->Title->Text, c.title) << c.panel;  // from the resource script's Strings
        EXPECT_EQ(paneltest::SpecText(info->Title->Font), "SETUP.OIF:TITLE") << c.panel;
        int buttons = 0;
        for (const auto& button : info->Buttons)
            buttons += button != nullptr;
        EXPECT_EQ(buttons, c.buttons) << c.panel;
        EXPECT_EQ(paneltest::Keys(info->MenuList.Lines), c.lines) << c.panel;
        ASSERT_TRUE(info->ScreenImage.has_value()) << c.panel;
        EXPECT_NE(info->ScreenImage->find("BACK.BMP"), std::string::npos) << c.panel;
    }

    std::unique_ptr<CDialogInfo> custom = Panel("CustomInstall");
    const CMenuListLine& driver = *custom->MenuList.Lines[0];
    EXPECT_EQ(driver.Size, 1200);
    ASSERT_NE(driver.CheckboxGroup, nullptr);
    EXPECT_EQ(driver.CheckboxGroup->GroupFlags, 1u);
    ASSERT_EQ(driver.Cells.size(), 2u);
    EXPECT_EQ(static_cast<CTextInfo&>(*driver.Cells[1]).Text, "(required)");
    EXPECT_EQ(custom->MenuList.Lines[2]->Checked, 0);

    // Manual is for OS numbers within 15 only.
    script.SetOSDefinition(16);
    EXPECT_EQ(paneltest::Keys(Panel("EasyInstall")->MenuList.Lines), "Driver Utility");

    std::unique_ptr<CDialogInfo> install = Panel("Install");
    ASSERT_NE(install->ProgressBar, nullptr);
    EXPECT_EQ(install->ProgressBar->Period, 20);
    ASSERT_TRUE(install->StatusPosition.Position.has_value());
    EXPECT_EQ(install->StatusPosition.Position->Y, 150);

    CInstallResult order;
    order.PanelSection = "CustomInstall";
    order.ItemKey = "Manual";
    ASSERT_TRUE(CSoftwareOrderParser(&order).Parse(&script));
    EXPECT_EQ(order.Order, 3);
    CStatusWindowSoftwareParser status;
    ASSERT_TRUE(status.Parse(&script, "Utility"));
    EXPECT_EQ(status.Target()->Text1, "Device utility");
    // The line waiting or done names the item; the installing title says
    // what is being installed.
    EXPECT_EQ(status.Target()->Text2, "Device utility");
    EXPECT_EQ(status.Target()->Text3, "Installing Device utility...");
}

}  // namespace
