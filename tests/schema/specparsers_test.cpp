#include "schema/specs.h"

#include <gtest/gtest.h>

#include <string>

#include "schema/actiondialog.h"
#include "schema/menulist.h"
#include "schema/systemsections.h"
#include "schema/valueforms.h"
#include "schematest.h"
#include "system/systemsettings.h"

namespace {

const char kMainScript[] =
    "[Main]\n"
    "DefPanelSection=Welcome\n"
    "Include=INC.OIF\n"
    "\n"
    "[Welcome]\n"
    "Title=Hello\n"
    "\n"
    "[Strings]\n"
    "Face=\"DejaVu Sans\"\n"
    "\n"
    "[FontSpec]\n"
    "Title=\"NoSuchFont,DejaVu Sans\",12,1\n"
    "BigFont=,20\n"
    "Red=,,,\"255,0,0\"\n"
    "Link=\"NoSuchFont,%Face%\",,,\"0,0,192\",\"0,0,255\",\"128,128,128\"\n"
    "MainOnly=,9\n"
    "\n"
    "[ButtonSpec]\n"
    "Std=Title,\"200,200,200\"\n"
    "Bright=Title,\"200,200,200\",\"230,230,230\",\"64,64,64\"\n"
    "Plain=Nowhere\n"
    "\n"
    "[ScrollBoxAreaSpec]\n"
    "Notes=Red,\"255,255,240\"\n"
    "Bare=\n"
    "\n"
    "[DialogSpec]\n"
    "Green=\"0,96,0\",\"224,248,224\"\n"
    "BandOnly=,\"1,2,3\"\n";

const char kResourceScript[] =
    "[FontSpec]\n"
    "ResFont=,14\n"
    "\n"
    "[ButtonSpec]\n"
    "ResButton=ResFont,\"1,2,3\"\n"
    "ResOrphan=MainOnly\n";

const char kIncludedScript[] = "[FontSpec]\nShared=,15\n";
const char kTemporaryScript[] = "[FontSpec]\nTitle=,99\n";

class SpecParsersTest : public schematest::SchemaFileSetTest {
protected:
    void SetUp() override
    {
        Write("SETUP.OIF", kMainScript);
        Write("SETUPRES.OIF", kResourceScript);
        Write("INC.OIF", kIncludedScript);
        Write("TMP.OIF", kTemporaryScript);
        script = OpenMain();
        ASSERT_NE(script, nullptr);
        ASSERT_NE(script->ResourceScript(), nullptr);
        ASSERT_NE(script->IncludedScript(), nullptr);
    }
    std::unique_ptr<CInfWalkInfo> script;
};

bool SameColor(const CScriptColor& a, const CScriptColor& b)
{
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
}

CScriptColor Rgb(unsigned short r, unsigned short g, unsigned short b)
{
    CScriptColor color;
    color.Red = r;
    color.Green = g;
    color.Blue = b;
    return color;
}

std::string Text(const CScriptColor& c)
{
    return "(" + std::to_string(c.Red) + "," + std::to_string(c.Green) + "," +
           std::to_string(c.Blue) + ")";
}

#define EXPECT_COLOR(actual, expected, context) \
    EXPECT_TRUE(SameColor(actual, expected))    \
        << context << ": " #actual " is " << Text(actual) << ", expected " << Text(expected)

bool Installed(const char* family)
{
    for (const std::string& name : sys::InstalledFontFamilies())
        if (IsKeyword(name, family))
            return true;
    return false;
}

TEST_F(SpecParsersTest, LookupsAskTheFilesThenFallBack)
{
    // A spec of the resource script, found from the main script.
    CFontSpec* resFont = script->GetFontSpec("ResFont");
    ASSERT_NE(resFont, nullptr);
    EXPECT_EQ(resFont->Size, 14);
    EXPECT_EQ(resFont, script->ResourceScript()->GetFontSpec("resfont"));
    ASSERT_NE(script->GetFontSpec("Shared"), nullptr);
    EXPECT_EQ(script->GetFontSpec("Shared")->Size, 15);

    // Parsed once: both spellings give the one cached record.
    CFontSpec* big = script->GetFontSpec("bigfont");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Size, 20);
    big->Size = 77;
    EXPECT_EQ(script->GetFontSpec("BigFont"), big);
    EXPECT_EQ(script->GetFontSpec("BIGFONT")->Size, 77);

    // A name no file defines: the default for a main script, none for a
    // companion; a dialog spec has no default.
    EXPECT_EQ(script->GetFontSpec("Nowhere"), DefaultFontSpec());
    EXPECT_EQ(script->GetButtonSpec("Nowhere"), DefaultButtonSpec());
    EXPECT_EQ(script->GetScrollBoxAreaSpec("Nowhere"), DefaultScrollBoxAreaSpec());
    EXPECT_EQ(script->GetDialogSpec("Nowhere"), nullptr);
    EXPECT_EQ(script->ResourceScript()->GetFontSpec("Nowhere"), nullptr);
    EXPECT_EQ(script->ResourceScript()->GetButtonSpec("Nowhere"), nullptr);

    // A button's font is looked up in the button's own file, else the
    // default: the resource script does not see the main script's fonts.
    CButtonSpec* resButton = script->GetButtonSpec("ResButton");
    ASSERT_NE(resButton, nullptr);
    EXPECT_EQ(resButton->Font, resFont);
    ASSERT_NE(script->GetButtonSpec("ResOrphan"), nullptr);
    EXPECT_EQ(script->GetButtonSpec("ResOrphan")->Font, DefaultFontSpec());

    // The temporary script comes first.
    CFontSpec* title = script->GetFontSpec("Title");
    ASSERT_TRUE(script->OpenTmpInfFile("TMP.OIF"));
    ASSERT_NE(script->GetFontSpec("Title"), nullptr);
    EXPECT_EQ(script->GetFontSpec("Title")->Size, 99);
    script->CloseTmpInfWalkInfo();
    EXPECT_EQ(script->GetFontSpec("Title"), title);
}

TEST_F(SpecParsersTest, FontSpecEntries)
{
    const CFontSpec& d = *DefaultFontSpec();
    const CSpecSystemColors c = CurrentSpecSystemColors();
    // Wine has DejaVu Sans (from the host) but neither Arial nor
    // "NoSuchFont"; the native build lists only Windows families.
    const std::string dejaVu = Installed("DejaVu Sans") ? "DejaVu Sans" : d.Face;
    const struct {
        const char* name;
        std::string face;
        int size;
        int style;
        CScriptColor text, hover, disabled;
    } cases[] = {
        {"Title", dejaVu, 12, kFontStyleBold, c.WindowText, c.WindowText, c.GrayText},
        {"Red", d.Face, d.Size, d.Style, Rgb(255, 0, 0), Rgb(255, 0, 0), c.GrayText},
        {"Link", dejaVu, d.Size, d.Style, Rgb(0, 0, 192), Rgb(0, 0, 255), Rgb(128, 128, 128)},
    };
    for (const auto& e : cases) {
        CFontSpec* spec = script->GetFontSpec(e.name);
        ASSERT_NE(spec, nullptr) << e.name;
        ASSERT_NE(spec, DefaultFontSpec()) << e.name;
        EXPECT_EQ(spec->Face, e.face) << e.name;
        EXPECT_EQ(spec->Size, e.size) << e.name;
        EXPECT_EQ(spec->Style, e.style) << e.name;
        EXPECT_COLOR(spec->TextColor, e.text, e.name);
        EXPECT_COLOR(spec->HoverColor, e.hover, e.name);
        EXPECT_COLOR(spec->DisabledColor, e.disabled, e.name);
    }
}

TEST_F(SpecParsersTest, ButtonScrollBoxAndDialogSpecs)
{
    const CSpecSystemColors c = CurrentSpecSystemColors();
    CButtonSpec* std = script->GetButtonSpec("std");
    ASSERT_NE(std, nullptr);
    EXPECT_EQ(std->Font, script->GetFontSpec("Title"));
    EXPECT_COLOR(std->FaceColor, Rgb(200, 200, 200), "Std");
    EXPECT_COLOR(std->HoverFaceColor, Rgb(200, 200, 200), "Std");
    EXPECT_FALSE(std->FrameColor.has_value());

    CButtonSpec* bright = script->GetButtonSpec("Bright");
    ASSERT_NE(bright, nullptr);
    EXPECT_COLOR(bright->HoverFaceColor, Rgb(230, 230, 230), "Bright");
    ASSERT_TRUE(bright->FrameColor.has_value());
    EXPECT_COLOR(*bright->FrameColor, Rgb(64, 64, 64), "Bright");

    CButtonSpec* plain = script->GetButtonSpec("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Font, DefaultFontSpec());
    EXPECT_COLOR(plain->FaceColor, c.BtnFace, "Plain");
    EXPECT_COLOR(plain->HoverFaceColor, c.BtnFace, "Plain");  // not raised

    CScrollBoxAreaSpec* notes = script->GetScrollBoxAreaSpec("Notes");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->Font, script->GetFontSpec("Red"));
    EXPECT_COLOR(notes->BackColor, Rgb(255, 255, 240), "Notes");
    CScrollBoxAreaSpec* bare = script->GetScrollBoxAreaSpec("Bare");
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(bare, DefaultScrollBoxAreaSpec());
    EXPECT_EQ(bare->Font, DefaultFontSpec());
    EXPECT_COLOR(bare->BackColor, c.Window, "Bare");

    CDialogSpec* green = script->GetDialogSpec("Green");
    ASSERT_NE(green, nullptr);
    ASSERT_TRUE(green->StripeColor && green->BandColor);
    EXPECT_COLOR(*green->StripeColor, Rgb(0, 96, 0), "Green");
    EXPECT_COLOR(*green->BandColor, Rgb(224, 248, 224), "Green");
    CDialogSpec* bandOnly = script->GetDialogSpec("BandOnly");
    ASSERT_NE(bandOnly, nullptr);
    EXPECT_FALSE(bandOnly->StripeColor.has_value());
    ASSERT_TRUE(bandOnly->BandColor.has_value());
    EXPECT_COLOR(*bandOnly->BandColor, Rgb(1, 2, 3), "BandOnly");
}

TEST_F(SpecParsersTest, ParsersAloneAndWalkerPosition)
{
    // No entry, no record; a passed target stays the caller's.
    CFontSpecParser missing;
    EXPECT_FALSE(missing.Parse(*script, "Nowhere"));
    EXPECT_EQ(missing.Target(), nullptr);
    EXPECT_FALSE(CDialogSpecParser().Parse(*script, ""));
    CDialogSpec own;
    EXPECT_TRUE(CDialogSpecParser(&own).Parse(*script, "Nowhere"));

    // Each parser leaves the walker where an outer iteration left it.
    ASSERT_TRUE(script->FindKey("Welcome", "Title"));
    EXPECT_TRUE(CFontSpecParser().Parse(*script, "Title"));
    EXPECT_TRUE(CButtonSpecParser().Parse(*script, "Std"));
    EXPECT_TRUE(CScrollBoxAreaSpecParser().Parse(*script, "Notes"));
    EXPECT_TRUE(CDialogSpecParser().Parse(*script, "Green"));
    std::string field;
    script->GetField(1, field);
    EXPECT_EQ(field, "Hello");

    // The maps make one record per parse, owned by the map.
    CFontSpecMap map;
    std::shared_ptr<CFontSpec> spec = map.CreateSpec(script.get(), "BIGFONT");
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->Size, 20);
    EXPECT_EQ(map.CreateSpec(script.get(), "NOWHERE"), nullptr);
    EXPECT_EQ(map.CreateSpec(nullptr, "BIGFONT"), nullptr);
}

// One script with every key of the styles and file-wide sections
// malformed. Nothing fails: each field reads as the value forms say
// (numbers as far as they go, colours of other than three pieces black,
// unknown keywords as none), a field left empty keeps the default, and the
// tables that match nothing give 0.
TEST_F(SpecParsersTest, MalformedValues)
{
    Write("BAD.OIF",
          "[Main]\nDefPanelSection=P\nFirstEasyOnly=maybe\nMenubar=,\nExecuteFirst=\",,\"\n"
          "DirImage=\nWindowCaption=\n\n[P]\nA=1\n\n"
          "[os.definition]\n1=,abc\n2=,2,9.9,1.0\nx=,2\n3=PC98,2\n\n"
          "[LanguagesMapping]\nabc=xyz\n=1031\n\n"
          "[OptionSpec]\nEmpty=\n\n"
          "[P.Diag.CheckItem]\nBad=abc,xyz,,,\n\n"
          "[Bad.Dialog]\nType=WARN\nMessage=x\n\n"
          "[Odd.Dialog]\nType=INFO\nIconType=x\nLASpec=\nStyle=Nowhere\nButtonOK=\n\n"
          "[FontSpec]\n"
          "Bad=\",,\",abc,3x,\"1,2\",\"1,2,3,4\",red\n"
          "Half=Nope,0x10x\n"
          "\n"
          "[ButtonSpec]\n"
          "Bad=,\"255,255\",\"1,2,3,4\",\",\"\n"
          "\n"
          "[ScrollBoxAreaSpec]\n"
          "Bad=,\"x,y,z\"\n"
          "\n"
          "[DialogSpec]\n"
          "Bad=\"1\",\"1,2,3,4\"\n");
    options.Platform = 2;  // Windows 2000 on a PC/AT, German
    options.Machine = kMachinePcAt;
    options.OSVersion = COSVersionOption{5, 0, 2195};
    options.LanguageId = 1031;
    std::unique_ptr<CInfWalkInfo> bad = OpenMain("BAD.OIF", "");
    ASSERT_NE(bad, nullptr);
    const CFontSpec& d = *DefaultFontSpec();
    const CScriptColor black;

    const CMain& main = bad->Main();
    EXPECT_FALSE(main.FirstEasyOnly);
    EXPECT_EQ(main.Menubar, nullptr);
    EXPECT_EQ(main.ExecuteFirst & 0xFFFF, 0u);
    EXPECT_EQ(main.DirImage, "");
    EXPECT_EQ(main.WindowCaption, "");
    EXPECT_EQ(bad->GetOSDefinition(), 0u);
    // The file's own code, not the panel's N: (which it read when it opened).
    EXPECT_EQ(bad->GetLanguageCode(), 1031u);
    bad->Panels().Clear();
    EXPECT_EQ(bad->GetLanguageCode(), 0u);
    std::string arguments = "stale";
    EXPECT_TRUE(bad->GetOptionSpec("Empty", arguments));
    EXPECT_EQ(arguments, "");
    CCheckItemList checks;
    EXPECT_TRUE(CCheckItemListParser(&checks).Parse(*bad, "P.Diag"));
    EXPECT_TRUE(checks.empty());  // mask 0 admits no system
    EXPECT_FALSE(CActionDialogSectionParser(&options).Parse(*bad, "Bad.Dialog"));
    CActionDialog odd;
    ASSERT_TRUE(CActionDialogSectionParser(&options, &odd).Parse(*bad, "Odd.Dialog"));
    EXPECT_EQ(odd.IconType.Icon, 0);  // "x" reads as 0: no icon
    EXPECT_EQ(odd.Style, nullptr);
    EXPECT_EQ(odd.LASpec, nullptr);  // nothing given
    ASSERT_NE(odd.ButtonOK, nullptr);
    EXPECT_EQ(odd.ButtonOK->Caption, "");

    CFontSpec* font = bad->GetFontSpec("Bad");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Face, d.Face);  // only empty face names
    EXPECT_EQ(font->Size, 0);       // "abc" has no digits
    EXPECT_EQ(font->Style, 3);      // "3x" reads as far as it goes
    EXPECT_COLOR(font->TextColor, black, "two pieces");
    EXPECT_COLOR(font->HoverColor, black, "four pieces");
    EXPECT_COLOR(font->DisabledColor, black, "one piece");
    CFontSpec* half = bad->GetFontSpec("Half");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->Face, d.Face);
    EXPECT_EQ(half->Size, 16);
    EXPECT_EQ(half->Style, d.Style);

    CButtonSpec* button = bad->GetButtonSpec("Bad");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Font, DefaultFontSpec());
    EXPECT_COLOR(button->FaceColor, black, "button face");
    EXPECT_COLOR(button->HoverFaceColor, black, "button hover");
    ASSERT_TRUE(button->FrameColor.has_value());  // given, though malformed
    EXPECT_COLOR(*button->FrameColor, black, "button frame");

    CScrollBoxAreaSpec* box = bad->GetScrollBoxAreaSpec("Bad");
    ASSERT_NE(box, nullptr);
    EXPECT_COLOR(box->BackColor, black, "scroll box");  // "x,y,z": three zeros

    CDialogSpec* dialog = bad->GetDialogSpec("Bad");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->StripeColor && dialog->BandColor);
    EXPECT_COLOR(*dialog->StripeColor, black, "stripe");
    EXPECT_COLOR(*dialog->BandColor, black, "band");
}

// Spec names are upper-cased character by character: a trail byte that
// looks like a lower-case letter is left alone, so both spellings of the
// single-byte letter give the one cached record.
TEST_F(SpecParsersTest, DoubleByteNamesAndFaces)
{
    scripttest::CodePage932 cp;
    if (!cp.active)
        GTEST_SKIP() << "code page 932 not active";
    // 0x82 0x61 is a fullwidth letter whose trail byte is "a"; 0x95 0x5C has
    // a trail byte "\".
    Write("DB.OIF",
          "[Main]\nDefPanelSection=P\n\n[P]\nA=1\n\n"
          "[FontSpec]\n"
          "\x82\x61x=\"\x95\x5C,NoSuchFont\",11\n"
          "\n"
          "[ButtonSpec]\n"
          "\x95\x5C=\x82\x61X,\"1,2,3\"\n");
    std::unique_ptr<CInfWalkInfo> db = OpenMain("DB.OIF", "");
    ASSERT_NE(db, nullptr);
    CFontSpec* font = db->GetFontSpec("\x82\x61X");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font, DefaultFontSpec());
    EXPECT_EQ(font->Size, 11);
    EXPECT_EQ(font->Face, DefaultFontSpec()->Face);  // neither face is installed
    EXPECT_EQ(db->GetFontSpec("\x82\x61x"), font);   // the one cached record
    CButtonSpec* button = db->GetButtonSpec("\x95\x5C");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Font, font);
}

}  // namespace
