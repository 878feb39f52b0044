// Text measures rely on the fonts of the test machine: "Arial" comes out as
// Liberation Sans (fonts-liberation), installed by scripts/setup-deps.sh.
#include "ui/fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "schema/specs.h"
#include "system/handles_win32.h"

namespace {

// Each test takes the screen's device context and gives it back afterwards, since both filling a
// LOGFONT from a spec and measuring text work on one.
class FontsTest : public ::testing::Test {
protected:
    void SetUp() override { dc = GetDC(nullptr); }
    void TearDown() override { ReleaseDC(nullptr, dc); }

    // The height comes back as the system realised it for the points asked, so tests that need an
    // exact size overwrite lfHeight afterwards.
    LOGFONTA Arial(int points)
    {
        CFontSpec spec;
        spec.Face = "Arial";
        spec.Size = points;
        LOGFONTA font;
        FontFromSpec(&spec, dc, font);
        return font;
    }

    HDC dc = nullptr;
};

TEST_F(FontsTest, FontFromSpecWritesBackWhatTheSystemChose)
{
    CFontSpec spec;
    spec.Face = "Arial";
    spec.Size = 12;
    spec.Style = kFontStyleBold | kFontStyleItalic;
    LOGFONTA font;
    FontFromSpec(&spec, dc, font);
    EXPECT_GT(font.lfHeight, 0) << "the realised cell height";
    EXPECT_EQ(FW_BOLD, font.lfWeight);
    EXPECT_TRUE(font.lfItalic);
    EXPECT_NE('\0', font.lfFaceName[0]);

    // Without a spec or a context: the default GUI font as it is.
    LOGFONTA plain;
    FontFromSpec(nullptr, dc, plain);
    EXPECT_EQ(DefaultGuiFont().lfHeight, plain.lfHeight);
    EXPECT_STREQ(DefaultGuiFont().lfFaceName, plain.lfFaceName);

    // A face name longer than the LOGFONT holds is cut, never overrun.
    spec.Face = std::string(40, 'F');
    // LF_FACESIZE is 32 with the terminator, so at most 31 of the 40 letters may remain.
    FontFromSpec(&spec, dc, font);
    EXPECT_LT(std::string(font.lfFaceName).size(), static_cast<size_t>(LF_FACESIZE));
}

TEST_F(FontsTest, MeasureTextAddsLinesAndTakesTheWidest)
{
    LOGFONTA font = Arial(12);
    // A negative height asks for the letter size without the cell's inner leading: 16 pixels,
    // whatever height was realised for 12 points.
    font.lfHeight = -16;
    SIZE one = MeasureText("Hello World", dc, &font);
    SIZE two = MeasureText("Hello World\nHi", dc, &font);
    EXPECT_GT(one.cx, 40);
    EXPECT_EQ(one.cx, two.cx);
    EXPECT_EQ(2 * one.cy, two.cy);
    SIZE blank = MeasureText("\n", dc, &font);
    EXPECT_EQ(2 * one.cy, blank.cy) << "empty lines are measured as a blank";
    // Without a context the size is 0 by 0; the sum checks both sides at once.
    SIZE none = MeasureText("x", nullptr, &font);
    EXPECT_EQ(0, none.cx + none.cy);
}

TEST_F(FontsTest, FitSingleLineShrinksUntilTheTextFits)
{
    const std::string text = "A caption that is far too wide";
    LOGFONTA font = Arial(12);
    font.lfHeight = -16;
    SIZE before = MeasureText(text, dc, &font);
    ASSERT_GT(before.cx, 100);
    // The room is half of the measured width, so the text has to shrink however wide the installed
    // font draws it.
    ASSERT_TRUE(FitSingleLine(text, dc, before.cx / 2, 30, font));
    SIZE after = MeasureText(text, dc, &font);
    EXPECT_LE(after.cx, before.cx / 2);
    EXPECT_LT(std::abs(font.lfHeight), 16);

    // The two failures leave different heights: a room of 3 pixels ends at height 1, a room of 0
    // at height 0. Each works on a copy, because the font is changed in place.
    LOGFONTA tiny = font;
    EXPECT_FALSE(FitSingleLine(text, dc, 3, 30, tiny)) << "no font is small enough";
    EXPECT_EQ(1, tiny.lfHeight);
    LOGFONTA none = font;
    EXPECT_FALSE(FitSingleLine(text, dc, 0, 30, none));
    EXPECT_EQ(0, none.lfHeight);
    EXPECT_EQ(12, PixelsToPoints(-16));
}

TEST_F(FontsTest, FitByAreaShrinksWrappedTextAndSurvivesNoRoom)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "word ";
    LOGFONTA font = Arial(14);
    // The height goes in as the room and comes back as what the text takes, so it needs a variable
    // of its own.
    int height = 60;
    FitByArea(text, dc, 200, height, font);
    EXPECT_LE(height, 60);
    EXPECT_GT(height, 0);

    // A zero or negative room: nothing to divide by, the font stays.
    for (int room : {0, -5}) {
        LOGFONTA same = Arial(14);
        LONG was = same.lfHeight;
        int max = room;
        FitByArea(text, dc, 200, max, same);
        EXPECT_EQ(0, max) << "room " << room;
        EXPECT_EQ(was, same.lfHeight) << "room " << room;
    }
}

TEST(Fonts, ClipPrecisionOnChineseAndKoreanSystems)
{
    // Japanese goes with English here: the flag is not meant for East Asian systems as a whole.
    EXPECT_EQ(0x40, ClipPrecisionForLanguage(LANG_CHINESE));
    EXPECT_EQ(0x40, ClipPrecisionForLanguage(LANG_KOREAN));
    EXPECT_EQ(0, ClipPrecisionForLanguage(LANG_JAPANESE));
    EXPECT_EQ(0, ClipPrecisionForLanguage(LANG_ENGLISH));
}

}  // namespace
