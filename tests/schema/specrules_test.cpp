/*
 * Checks the rules that turn system colours, font metrics and the fields of a script entry into
 * font, button and scroll box specs. The small conversions come first (colour words, heights,
 * weights, the raised face), then the defaults built from them, then the choice of a face and the
 * specs made from script fields. Tables of cases drive much of it, with the failing case in the
 * message, so a new rule usually means one more row. The test of the process-wide defaults reads
 * the machine's own settings and therefore compares values with each other instead of with fixed
 * numbers.
 */
#include "schema/specs.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/testsupport.h"

// EXPECT_EQ needs this operator. Both operators stand outside the unnamed namespace because
// gtest's templates find them by argument-dependent lookup, which does not look inside an unnamed
// namespace.
static bool operator==(const CScriptColor& a, const CScriptColor& b)
{
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
}

// Without it gtest would print a failing colour as the raw bytes of the struct.
static std::ostream& operator<<(std::ostream& out, const CScriptColor& c)
{
    return out << '(' << c.Red << ',' << c.Green << ',' << c.Blue << ')';
}

namespace {

// The channels are 16 bits wide, so a test can pass more than 255, as the 300 in the raised-face
// table.
CScriptColor Rgb(unsigned short r, unsigned short g, unsigned short b)
{
    CScriptColor c;
    c.Red = r;
    c.Green = g;
    c.Blue = b;
    return c;
}

// Classic Windows colours: black text, (212,208,200) faces, white windows.
CSpecSystemColors Classic() { return SpecSystemColorsFrom(0x000000, 0xC8D0D4, 0xFFFFFF, 0x808080); }

TEST(SpecRules, ColorFromRgbSplitsRedGreenBlue)
{
    // Red sits in the lowest byte: 0xD4 = 212 is red, 0xD0 = 208 green and 0xC8 = 200 blue.
    EXPECT_EQ(ColorFromRgb(0xC8D0D4), Rgb(212, 208, 200));
    EXPECT_EQ(ColorFromRgb(0x00000080), Rgb(128, 0, 0));
    EXPECT_EQ(ColorFromRgb(0xFF123456), Rgb(0x56, 0x34, 0x12)) << "the top byte is no colour";
}

TEST(SpecRules, PointSizeFromHeight)
{
    // The points are the height times 72 / 96 with the sign turned: -11 gives 8.25 and so 8, -16
    // gives 12. The last row is the smallest 32-bit height, whose negation does not fit in 32
    // bits; 2147483648 * 72 / 96 = 1610612736 does, so the product has to be formed in a wider
    // type.
    struct Case {
        long height;
        int points;
    } cases[] = {
        {-11, 8},   // MS Shell Dlg: -8.25
        {-13, 10},  // -9.75 rounds to -10
        {-12, 9},
        {-14, 11},  // -10.5: halves round away from zero, as MulDiv does
        {-16, 12},
        {0, 0},
        {16, -12},  // a cell height stays positive after the round trip
        {-2147483647L - 1, 1610612736},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointSizeFromHeight(c.height), c.points) << "height " << c.height;
}

TEST(SpecRules, FontStyleFromLogFont)
{
    // The style is a sum of bits: 1 for a weight of 700 or more, 2 for italic, 4 for strikeout.
    // The last row sets all three, 1 + 2 + 4 = 7, while 699 pins the edge just below bold.
    struct Case {
        long weight;
        bool italic, strikeOut;
        int style;
    } cases[] = {
        {400, false, false, 0}, {699, false, false, 0}, {700, false, false, 1},
        {900, false, false, 1}, {400, true, false, 2},  {400, false, true, 4},
        {800, true, true, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontStyleFrom(c.weight, c.italic, c.strikeOut), c.style)
            << c.weight << " italic " << c.italic << " strikeout " << c.strikeOut;
}

TEST(SpecRules, RaisedFaceColor)
{
    // Each channel goes up by 50 and stops at 255: 212 and 208 would pass 255 and are cut, 200
    // becomes 250. A channel already above the limit, such as 300, comes down to 255.
    struct Case {
        CScriptColor face, raised;
    } cases[] = {
        {Rgb(212, 208, 200), Rgb(255, 255, 250)},
        {Rgb(205, 206, 0), Rgb(255, 255, 50)},  // 205 + 50 = 255; above 205 gives 255
        {Rgb(0, 100, 155), Rgb(50, 150, 205)},
        {Rgb(300, 255, 204), Rgb(255, 255, 254)},  // script colours are 16 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaisedFaceColor(c.face), c.raised) << c.face;
}

TEST(SpecRules, DefaultSpecsFromTheSystemSettings)
{
    // Height -13 becomes size 10 and weight 700 the bold bit, by the same rules as in the tables
    // above.
    sys::GuiFontMetrics bold;
    bold.Face = "Tahoma";
    bold.Height = -13;
    bold.Weight = 700;
    bold.Italic = true;
    CFontSpec font = MakeDefaultFontSpec(bold, Classic());
    EXPECT_EQ(font.Face, "Tahoma");
    EXPECT_EQ(font.Size, 10);
    EXPECT_EQ(font.Style, kFontStyleBold | kFontStyleItalic);
    EXPECT_EQ(font.TextColor, Rgb(0, 0, 0));
    EXPECT_EQ(font.HoverColor, Rgb(0, 0, 0));
    EXPECT_EQ(font.DisabledColor, Rgb(0, 0, 0)) << "black, not the grey-text colour";

    // 0xFF0000 is blue, since blue is the third byte. The arguments are window text, button face,
    // window and grey text; a text colour and a window colour unlike the classic ones show which
    // argument each spec reads.
    CSpecSystemColors blue = SpecSystemColorsFrom(0xFF0000, 0xC8D0D4, 0xEEEEEE, 0x808080);
    EXPECT_EQ(MakeDefaultFontSpec(bold, blue).TextColor, Rgb(0, 0, 255));
    EXPECT_EQ(MakeDefaultFontSpec(bold, blue).HoverColor, Rgb(0, 0, 255));

    // With no script entry the hover face is the raised face: 212 + 50 and 208 + 50 stop at 255,
    // 200 + 50 = 250. A button made from script fields does not get this raise.
    CButtonSpec button = MakeDefaultButtonSpec(&font, Classic());
    EXPECT_EQ(button.Font, &font);
    EXPECT_EQ(button.FaceColor, Rgb(212, 208, 200));
    EXPECT_EQ(button.HoverFaceColor, Rgb(255, 255, 250));
    EXPECT_FALSE(button.FrameColor.has_value());

    CScrollBoxAreaSpec box = MakeDefaultScrollBoxAreaSpec(&font, blue);
    EXPECT_EQ(box.Font, &font);
    EXPECT_EQ(box.BackColor, Rgb(0xEE, 0xEE, 0xEE));
}

TEST(SpecRules, ProcessDefaultsAreBuiltOnceAndShareTheFont)
{
    // Every later call must give this same object, because the button and scroll box defaults hold
    // a plain pointer to it.
    CFontSpec* font = DefaultFontSpec();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(DefaultFontSpec(), font);
    EXPECT_EQ(DefaultButtonSpec()->Font, font);
    EXPECT_EQ(DefaultScrollBoxAreaSpec()->Font, font);
    // The colours depend on the desktop the test runs on, so the expected ones are read from the
    // same system settings.
    CSpecSystemColors now = CurrentSpecSystemColors();
    EXPECT_EQ(font->TextColor, now.WindowText);
    EXPECT_EQ(DefaultButtonSpec()->FaceColor, now.BtnFace);
    EXPECT_EQ(DefaultButtonSpec()->HoverFaceColor, RaisedFaceColor(now.BtnFace));
    EXPECT_EQ(DefaultScrollBoxAreaSpec()->BackColor, now.Window);
    EXPECT_FALSE(font->Face.empty());
}

TEST(SpecRules, ChooseInstalledFace)
{
    const std::vector<std::string> installed = {"MS Shell Dlg", "DejaVu Sans", "Courier New"};
    // The wanted list sets the order, not the installed one: "Courier New" is installed last and
    // still wins when it is asked for first.
    struct Case {
        const char* name;
        std::vector<std::string> faces;
        const char* chosen;  // NULL: none
    } cases[] = {
        {"first missing, second installed", {"NoSuchFont", "DejaVu Sans"}, "DejaVu Sans"},
        {"first installed wins", {"Courier New", "DejaVu Sans"}, "Courier New"},
        {"case does not matter, the piece is kept", {"dejavu SANS"}, "dejavu SANS"},
        {"none installed", {"NoSuchFont", "Other"}, nullptr},
        {"empty list", {}, nullptr},
        {"empty pieces name nothing", {"", "MS Shell Dlg"}, "MS Shell Dlg"},
        {"blanks are part of the name", {" DejaVu Sans"}, nullptr},
        {"a prefix is not the family", {"DejaVu"}, nullptr},
    };
    for (const Case& c : cases) {
        // A marker that shows the out argument is written only on success, so a caller may preset
        // its fallback face.
        std::string face = "unchanged";
        bool found = ChooseInstalledFace(c.faces, installed, face);
        EXPECT_EQ(found, c.chosen != nullptr) << c.name;
        EXPECT_EQ(face, c.chosen != nullptr ? c.chosen : "unchanged") << c.name;
    }
}

TEST(SpecRules, ChooseInstalledFaceComparesDoubleByteNamesWhole)
{
    // "\x82\x6C\x82\x72" is full-width "MS" in Shift-JIS; its trail bytes
    // 0x6C and 0x72 are the letters l and r, which must not fold.
    testsupport::CodePage932 codePage;
    if (!codePage.active)
        GTEST_SKIP() << "code page 932 is not active";
    const std::vector<std::string> installed = {"\x82\x6C\x82\x72 Gothic"};
    std::string face;
    // The single-byte part of the name still folds, so "gothic" finds "Gothic".
    EXPECT_TRUE(ChooseInstalledFace({"\x82\x6C\x82\x72 gothic"}, installed, face));
    EXPECT_FALSE(ChooseInstalledFace({"\x82\x4C\x82\x52 Gothic"}, installed, face))
        << "trail bytes L and R folded onto l and r";
}

TEST(SpecRules, FontSpecFields)
{
    const std::vector<std::string> installed = {"MS Shell Dlg", "DejaVu Sans"};
    CFontSpec defaults;
    defaults.Face = "MS Shell Dlg";
    defaults.Size = 8;
    defaults.Style = 0;
    // These two default colours occur in no expected row: an entry that leaves out its colours
    // takes the system's, whereas face, size and style do come from the defaults.
    defaults.TextColor = Rgb(1, 1, 1);
    defaults.HoverColor = Rgb(2, 2, 2);
    defaults.DisabledColor = Rgb(0, 0, 0);
    const CScriptColor red = Rgb(255, 0, 0), green = Rgb(0, 255, 0), blue = Rgb(0, 0, 255);
    const CScriptColor windowText = Rgb(0, 0, 0), grayText = Rgb(128, 128, 128);

    // A missing hover colour follows the text colour, so red text alone gives red hover, but a
    // hover colour alone leaves the text at the window text. A field that is given counts even
    // when it is 0 or negative: ",0,0" gives size 0 and not the default 8.
    struct Case {
        // Serves as the failure label and is not parsed here, so it has to be kept in step with
        // the fields by hand.
        const char* entry;  // as a script writes it
        CFontSpecFields fields;
        const char* face;
        int size, style;
        CScriptColor text, hover, disabled;
    } cases[] = {
        {"Title=\"NoSuchFont,DejaVu Sans\",12,1",
         {{"NoSuchFont", "DejaVu Sans"}, 12, 1, {}, {}, {}},
         "DejaVu Sans",
         12,
         1,
         windowText,
         windowText,
         grayText},
        {"Title=,,,\"255,0,0\"",
         {{}, {}, {}, red, {}, {}},
         "MS Shell Dlg",
         8,
         0,
         red,
         red,
         grayText},
        {"Title=NoSuchFont",
         {{"NoSuchFont"}, {}, {}, {}, {}, {}},
         "MS Shell Dlg",
         8,
         0,
         windowText,
         windowText,
         grayText},
        {"Title=,10,6,\"255,0,0\",\"0,255,0\",\"0,0,255\"",
         {{}, 10, 6, red, green, blue},
         "MS Shell Dlg",
         10,
         6,
         red,
         green,
         blue},
        {"Title=,,,,\"0,255,0\"",
         {{}, {}, {}, {}, green, {}},
         "MS Shell Dlg",
         8,
         0,
         windowText,
         green,
         grayText},
        {"Title=,0,0",
         {{}, 0, 0, {}, {}, {}},
         "MS Shell Dlg",
         0,
         0,
         windowText,
         windowText,
         grayText},
        {"Title=,-1",
         {{}, -1, {}, {}, {}, {}},
         "MS Shell Dlg",
         -1,
         0,
         windowText,
         windowText,
         grayText},
    };
    CSpecSystemColors colors = SpecSystemColorsFrom(0x000000, 0xC8D0D4, 0xFFFFFF, 0x808080);
    for (const Case& c : cases) {
        CFontSpec spec = MakeFontSpec(defaults, c.fields, colors, installed);
        EXPECT_EQ(spec.Face, c.face) << c.entry;
        EXPECT_EQ(spec.Size, c.size) << c.entry;
        EXPECT_EQ(spec.Style, c.style) << c.entry;
        EXPECT_EQ(spec.TextColor, c.text) << c.entry;
        EXPECT_EQ(spec.HoverColor, c.hover) << c.entry;
        EXPECT_EQ(spec.DisabledColor, c.disabled) << c.entry;
    }
}

TEST(SpecRules, ButtonAndScrollBoxAreaSpecFields)
{
    CFontSpec title;
    const CSpecSystemColors colors = Classic();
    const CScriptColor grey = Rgb(200, 200, 200), white = Rgb(255, 255, 255), red = Rgb(255, 0, 0);
    // A missing hover face takes the button's own face unraised, so 200,200,200 serves for both. A
    // missing frame stays empty and is not replaced by a colour.
    struct Case {
        const char* entry;
        CButtonSpecFields fields;
        CScriptColor face, hover;
        std::optional<CScriptColor> frame;
    } cases[] = {
        {"Std=Title,\"200,200,200\"", {&title, grey, {}, {}}, grey, grey, {}},
        {"Std=Title", {&title, {}, {}, {}}, Rgb(212, 208, 200), Rgb(212, 208, 200), {}},
        {"Std=Title,,\"255,255,255\"", {&title, {}, white, {}}, Rgb(212, 208, 200), white, {}},
        {"Std=Title,\"200,200,200\",\"255,255,255\",\"255,0,0\"",
         {&title, grey, white, red},
         grey,
         white,
         red},
    };
    for (const Case& c : cases) {
        CButtonSpec spec = MakeButtonSpec(c.fields, colors);
        EXPECT_EQ(spec.Font, &title) << c.entry;
        EXPECT_EQ(spec.FaceColor, c.face) << c.entry;
        EXPECT_EQ(spec.HoverFaceColor, c.hover) << c.entry;
        EXPECT_EQ(spec.FrameColor.has_value(), c.frame.has_value()) << c.entry;
        // The line above already reports a mismatch; this guard keeps an empty optional from being
        // dereferenced.
        if (spec.FrameColor && c.frame) {
            EXPECT_EQ(*spec.FrameColor, *c.frame) << c.entry;
        }
    }

    // Without a colour the box takes the window colour, white in the classic set.
    EXPECT_EQ(MakeScrollBoxAreaSpec({&title, {}}, colors).BackColor, Rgb(255, 255, 255));
    EXPECT_EQ(MakeScrollBoxAreaSpec({&title, red}, colors).BackColor, red);
    EXPECT_EQ(MakeScrollBoxAreaSpec({&title, red}, colors).Font, &title);
}

}  // namespace
