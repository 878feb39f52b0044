// The panel-related readers that others call outside the panel parse: the
// options key, the install order and the status window entries.
#include <gtest/gtest.h>

#include "paneltest.h"
#include "schema/commandoption.h"
#include "schema/panelparsers.h"

namespace {

using paneltest::SpecText;

const char kScript[] =
    "[Main]\nDefPanelSection=Plain\n\n"
    "[FontSpec]\nF1=x\nF3=x\n\n"
    "[Plain]\nTitleString=No options\n\n"
    "[Words]\noptions=\"/NOSW /LANGUAGE\"\n\n"
    "[Named]\noptions=Quiet\n\n"
    "[FromResource]\noptions=ResOpts\n\n"
    "[Exclusive]\noptions=\"/X /NOSW\"\n\n"
    "[OptionSpec]\nQuiet=\"/NOAPPSCHECK /PREVENTREBOOT\"\n\n"
    "[Strings]\nName=Driver\n\n"
    "[CustomInstall.InstallableSoftware]\nFirst=a.exe\n\"Second\"=b.exe\nthird=c.exe\n\n"
    "[InstallableSoftware]\nThird=c.exe\nFirst=a.exe\n\n"
    "[StatusWindowSoftware]\n"
    "Drv=\"%Name% 1.0\",Installing,\"%1 done, %1!\",F1,,F3,Nowhere\n"
    "Bare=\n";

const char kResource[] = "[OptionSpec]\nResOpts=/NOADVANCE\n";

class PanelCompanionsTest : public paneltest::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        Open(kScript, kResource);
        commandLine.Silent = TRUE;
        commandLine.LanguageId = 1041;
    }
    std::unique_ptr<CCommandOptionInfo> Options(const char* panel, const CCommandOptionInfo* base)
    {
        COptionsParser parser;
        if (!parser.Parse(&script, panel, base))
            return nullptr;
        return std::unique_ptr<CCommandOptionInfo>(parser.Release());
    }
    CCommandOptionInfo commandLine;
};

TEST_F(PanelCompanionsTest, PanelOptions)
{
    // Without the key the record equals its base.
    COptionsParser plain;
    ASSERT_TRUE(plain.Parse(&script, "Plain", &commandLine));
    EXPECT_FALSE(plain.KeyGiven());
    EXPECT_TRUE(plain.Target()->Silent);
    EXPECT_EQ(plain.Target()->LanguageId.value_or(0), 1041u);
    EXPECT_FALSE(plain.Target()->NoShowWindow);

    // Words on top of the base; an unknown word is ignored.
    std::unique_ptr<CCommandOptionInfo> words = Options("Words", &commandLine);
    ASSERT_NE(words, nullptr);
    EXPECT_TRUE(words->Silent);
    EXPECT_TRUE(words->NoShowWindow);
    // A name of an OptionSpec entry stands for its value, through the
    // companions too.
    std::unique_ptr<CCommandOptionInfo> named = Options("Named", &commandLine);
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(named->NoAppsCheck);
    EXPECT_TRUE(named->PreventReboot);
    std::unique_ptr<CCommandOptionInfo> fromResource = Options("FromResource", nullptr);
    ASSERT_NE(fromResource, nullptr);
    EXPECT_TRUE(fromResource->NoAdvance);
    EXPECT_FALSE(fromResource->Silent);

    // X in the panel's words: they replace the base instead of extending it.
    std::unique_ptr<CCommandOptionInfo> exclusive = Options("Exclusive", &commandLine);
    ASSERT_NE(exclusive, nullptr);
    EXPECT_FALSE(exclusive->Silent);
    EXPECT_TRUE(exclusive->NoShowWindow);
    // X in the base: no record, the base applies on the panel.
    CCommandOptionInfo exclusiveBase = commandLine;
    exclusiveBase.ExclusiveOptions = TRUE;
    EXPECT_EQ(Options("Words", &exclusiveBase), nullptr);

    // Into the caller's record.
    CCommandOptionInfo target;
    EXPECT_TRUE(COptionsParser(&target).Parse(&script, "Words", &commandLine));
    EXPECT_TRUE(target.NoShowWindow);
    EXPECT_FALSE(COptionsParser().Parse(nullptr, "Words", &commandLine));
}

TEST_F(PanelCompanionsTest, SoftwareOrder)
{
    const struct {
        const char* panel;
        const char* item;
        BOOL found;
        int order;
    } cases[] = {
        {"CustomInstall", "first", TRUE, 1},
        {"CustomInstall", "Second", TRUE, 2},  // the key's quotes do not count
        {"CustomInstall", "THIRD", TRUE, 3},
        {"EasyInstall", "First", TRUE, 2},  // no panel section: the shared one
        {"CustomInstall", "Fourth", FALSE,
         0},  // the panel's section is not completed from the shared one
        {"EasyInstall", "Second", FALSE, 0},
    };
    for (const auto& c : cases) {
        CInstallResult result;
        result.PanelSection = c.panel;
        result.ItemKey = c.item;
        EXPECT_EQ(CSoftwareOrderParser(&result).Parse(&script), c.found)
            << c.panel << "/" << c.item;
        EXPECT_EQ(result.Order, c.order) << c.panel << "/" << c.item;
    }
    EXPECT_FALSE(CSoftwareOrderParser().Parse(&script));
}

TEST_F(PanelCompanionsTest, StatusWindowSoftware)
{
    CStatusWindowSoftwareParser parser;
    ASSERT_TRUE(parser.Parse(&script, "drv"));
    std::unique_ptr<CStatusWindowSoftware> software(parser.Release());
    EXPECT_EQ(software->Text1, "Driver 1.0");
    EXPECT_EQ(software->Text2, "Installing");
    EXPECT_EQ(software->Text3, "Driver 1.0 done, Driver 1.0!");
    EXPECT_EQ(SpecText(software->Font1), "SETUP.OIF:F1");
    EXPECT_EQ(SpecText(software->Font2), "default font");
    EXPECT_EQ(SpecText(software->Font3), "SETUP.OIF:F3");
    EXPECT_EQ(SpecText(software->Font4), "default font");
    EXPECT_EQ(software->State, kSoftwareWaiting);

    CStatusWindowSoftwareParser bare;
    ASSERT_TRUE(bare.Parse(&script, "Bare"));
    EXPECT_EQ(bare.Target()->Text3, "");
    CStatusWindowSoftwareParser missing;
    EXPECT_FALSE(missing.Parse(&script, "Other"));
    EXPECT_EQ(missing.Target(), nullptr);
}

}  // namespace
