// The sample medium's scripts through the real file set and schema.
#include <gtest/gtest.h>

#include "samplemedium.h"

#include "schema/actiondialog.h"
#include "schema/specs.h"
#include "schematest.h"
#include "system/systemsettings.h"

namespace {

// The inherited fixture supplies the host, options and schema; this one only swaps its empty base
// folder for the assembled medium. As script is declared after assembled, it is destroyed first,
// while the medium's folder is still there.
class SampleMediumTest : public schematest::SchemaFileSetTest {
protected:
    void SetUp() override
    {
        std::string medium = assembled.Path();
        // Must be set before OpenMain, which hands the host to OpenInfFile.
        host.basePath = medium;
        script = OpenMain();
        ASSERT_NE(script, nullptr) << medium;
    }
    samplemedium::AssembledMedium assembled;
    std::unique_ptr<CInfWalkInfo> script;
};

TEST_F(SampleMediumTest, StylesAndSystemSections)
{
    EXPECT_EQ(script->Main().WindowCaption, "Sample Device Setup");
    EXPECT_EQ(script->Main().DefPanelSection, "Welcome");
    EXPECT_EQ(script->GetLanguageCode(), 1033u);  // the resource script's fallback

    CFontSpec* body = script->GetFontSpec("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Size, 9);
    CButtonSpec* std = script->GetButtonSpec("Std");
    ASSERT_NE(std, nullptr);
    // Compares pointers: the button has to hold the very object GetFontSpec returns, not an equal
    // copy.
    EXPECT_EQ(std->Font, body);
    ASSERT_TRUE(std->FrameColor.has_value());
    EXPECT_EQ(std->FrameColor->Red, 255);
    ASSERT_NE(script->GetScrollBoxAreaSpec("Licence"), nullptr);
    EXPECT_EQ(script->GetScrollBoxAreaSpec("Licence")->Font, script->GetFontSpec("Item"));
    ASSERT_NE(script->GetDialogSpec("Blue"), nullptr);

    std::string arguments;
    EXPECT_TRUE(script->GetOptionSpec("UtilityOpt", arguments));
    // The inner quotes must survive, because the path holds a space and is one argument.
    EXPECT_EQ(arguments, "/S \"/D=C:\\Program Files\\Sample Utility\"");

    CActionDialogSectionParser parser(&options);
    ASSERT_TRUE(parser.Parse(*script, "ShowLicence.Dialog"));
    CActionDialog* licence = parser.Target();
    EXPECT_EQ(licence->DialogType, kDialogTypeLicence);
    ASSERT_NE(licence->LASpec, nullptr);
    EXPECT_TRUE(script->FileExists(licence->LASpec->File, 0)) << licence->LASpec->File;
    EXPECT_EQ(licence->Style, script->GetDialogSpec("Blue"));
    // Dark on the dialog's white middle.
    EXPECT_EQ(licence->Message.Font, script->GetFontSpec("Item"));
    EXPECT_FALSE(licence->Message.Text.empty());
    ASSERT_NE(licence->ButtonOK, nullptr);
    ASSERT_NE(licence->ButtonCancel, nullptr);
    EXPECT_EQ(licence->ButtonOK->ButtonSpec, std);
    // The low 16 bits of Action are the key into the action map, whose section names come back in
    // upper case.
    EXPECT_EQ(script->ActionMap().GetKeyTriple(licence->ButtonOK->Action & 0xFFFF).Section,
              "INSTALL.ALL");

    // NT 5.1 and later is 8 in the sample's table.
    sys::OSVersionInfo version;
    ASSERT_TRUE(sys::GetOSVersionInfo(version));
    // The answer depends on the system running the test: 5.1 and 6.0 are checked, while 5.0 skips
    // the expectation.
    if (version.PlatformId == 2 &&
        (version.Major > 5 || (version.Major == 5 && version.Minor >= 1))) {
        EXPECT_EQ(script->GetOSDefinition(), 8u);
    }
}

}  // namespace
