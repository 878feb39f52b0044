// The system settings as Wine really answers them, and the rules that
// styles and the os.definition table apply to those answers.
#include "system/systemsettings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "schema/specs.h"
#include "schema/systemsections.h"
#include "schema/osdefinitiontest.h"
#include "schema/valueforms.h"
#include "support/childprocess_win32.h"
#include "support/testsupport.h"

namespace {

using osdefinitiontest::Entry;
using osdefinitiontest::V;

using testsupport::TempDir;

}  // namespace

static bool operator==(const CScriptColor& a, const CScriptColor& b)
{
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
}

namespace {

CScriptColor SysColor(int index)
{
    COLORREF rgb = GetSysColor(index);
    CScriptColor color;
    color.Red = GetRValue(rgb);
    color.Green = GetGValue(rgb);
    color.Blue = GetBValue(rgb);
    return color;
}

TEST(SystemSettingsWin32, DefaultFontSpecIsTheStockGuiFont)
{
    LOGFONTA stock;
    ASSERT_NE(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock), 0);
    sys::GuiFontMetrics font = sys::DefaultGuiFont();
    EXPECT_EQ(font.Face, stock.lfFaceName);
    EXPECT_EQ(font.Height, stock.lfHeight);
    EXPECT_EQ(font.Weight, stock.lfWeight);

    // Measured under Wine 8: "MS Shell Dlg" at -11 (8 points), at -12
    // (9 points) in the Japanese locale.
    const bool japanese = GetACP() == 932;
    EXPECT_EQ(font.Face, "MS Shell Dlg");
    EXPECT_EQ(font.Height, japanese ? -12 : -11);
    CFontSpec* spec = DefaultFontSpec();
    EXPECT_EQ(spec->Face, "MS Shell Dlg");
    EXPECT_EQ(spec->Size, japanese ? 9 : 8);
    EXPECT_EQ(spec->Style, 0);
    EXPECT_EQ(spec->TextColor, SysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(spec->HoverColor, SysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(spec->DisabledColor, CScriptColor());
}

TEST(SystemSettingsWin32, DefaultButtonAndScrollBoxAreaSpecsUseTheSystemColours)
{
    CScriptColor face = SysColor(COLOR_BTNFACE);
    CButtonSpec* button = DefaultButtonSpec();
    EXPECT_EQ(button->Font, DefaultFontSpec());
    EXPECT_EQ(button->FaceColor, face);
    CScriptColor hover = button->HoverFaceColor;
    const unsigned short parts[3][2] = {
        {face.Red, hover.Red}, {face.Green, hover.Green}, {face.Blue, hover.Blue}};
    for (const auto& part : parts)
        EXPECT_EQ(part[1], part[0] > 205 ? 255 : part[0] + 50) << "face component " << part[0];
    EXPECT_FALSE(button->FrameColor.has_value());
    EXPECT_EQ(DefaultScrollBoxAreaSpec()->BackColor, SysColor(COLOR_WINDOW));
    EXPECT_EQ(DefaultScrollBoxAreaSpec()->Font, DefaultFontSpec());
    EXPECT_EQ(CurrentSpecSystemColors().GrayText, SysColor(COLOR_GRAYTEXT));
}

TEST(SystemSettingsWin32, InstalledFamiliesAreRealFonts)
{
    const std::vector<std::string>& families = sys::InstalledFontFamilies();
    ASSERT_FALSE(families.empty());
    // Each listed family is what the font mapper gives for its own name.
    HDC screen = GetDC(nullptr);
    for (const std::string& family : families) {
        LOGFONTA query;
        ZeroMemory(&query, sizeof query);
        query.lfHeight = -11;
        query.lfCharSet = DEFAULT_CHARSET;
        lstrcpynA(query.lfFaceName, family.c_str(), LF_FACESIZE);
        HFONT font = CreateFontIndirectA(&query);
        HGDIOBJ old = SelectObject(screen, font);
        char face[LF_FACESIZE] = "";
        GetTextFaceA(screen, LF_FACESIZE, face);
        SelectObject(screen, old);
        DeleteObject(font);
        EXPECT_TRUE(IsKeyword(family, face)) << family << " came out as " << face;
    }
    ReleaseDC(nullptr, screen);

    // Wine here has the DejaVu families but no Arial (which it maps to
    // DejaVu Sans when asked for).
    std::string face;
    EXPECT_TRUE(ChooseInstalledFace({"NoSuchFont", "dejavu sans"}, families, face));
    EXPECT_EQ(face, "dejavu sans");

    CFontSpecFields title;
    title.Faces = {"NoSuchFont", "DejaVu Sans"};
    title.Size = 12;
    title.Style = kFontStyleBold;
    CFontSpec spec = MakeFontSpec(*DefaultFontSpec(), title, CurrentSpecSystemColors(), families);
    EXPECT_EQ(spec.Face, "DejaVu Sans");
    EXPECT_EQ(spec.Size, 12);
    EXPECT_EQ(spec.Style, kFontStyleBold);
    EXPECT_EQ(spec.TextColor, SysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(spec.HoverColor, SysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(spec.DisabledColor, SysColor(COLOR_GRAYTEXT));

    title.Faces = {"NoSuchFont"};
    EXPECT_EQ(MakeFontSpec(*DefaultFontSpec(), title, CurrentSpecSystemColors(), families).Face,
              DefaultFontSpec()->Face);
}

// A script's faces are asked for one by one; the answer must be the one
// the whole list gives.
TEST(SystemSettingsWin32, FacesAskedForOneByOneAgreeWithTheWholeList)
{
    const std::vector<std::string>& families = sys::InstalledFontFamilies();
    ASSERT_FALSE(families.empty());
    EXPECT_EQ(sys::InstalledFamiliesAmong(families), families);

    // Wine maps Arial and MS Shell Dlg to other families when they are asked
    // for; neither is in the list, so neither may count as installed.
    std::string tooLong(LF_FACESIZE, 'A');
    std::vector<std::string> asked = {"NoSuchFont", "dejavu sans", "", "Arial", "MS Shell Dlg",
                                      tooLong,      "DejaVu Serif"};
    std::vector<std::string> expected;
    for (const std::string& face : asked)
        for (const std::string& family : families)
            if (!face.empty() && lstrcmpiA(face.c_str(), family.c_str()) == 0) {
                expected.push_back(face);
                break;
            }
    EXPECT_EQ(sys::InstalledFamiliesAmong(asked), expected);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.front(), "dejavu sans");
}

TEST(SystemSettingsWin32, MachineValues)
{
    EXPECT_EQ(sys::KeyboardSubtype(), GetKeyboardType(1));
    EXPECT_FALSE(DetectedOSMachine().Pc98) << "Wine reports no PC-98 keyboard";
    EXPECT_EQ(sys::UserDefaultLocale(), GetUserDefaultLCID());

    typedef BOOL(WINAPI * IsWow64ProcessFn)(HANDLE, PBOOL);
    IsWow64ProcessFn isWow64Process = reinterpret_cast<IsWow64ProcessFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process")));
    BOOL wow64 = FALSE;
    if (isWow64Process != nullptr)
        isWow64Process(GetCurrentProcess(), &wow64);
    // A 64-bit prefix runs this 32-bit program under WOW64 on x64.
    EXPECT_EQ(sys::NativeArchitectureBit(), wow64 ? 0x200ul : 1ul) << "WOW64: " << wow64;
}

TEST(SystemSettingsWin32, LanguagesMappingWithTheUserLocale)
{
    // [LanguagesMapping] 1041=1041 and 1033=default, no script open yet and
    // no N: option: the user's default locale decides. The Japanese prefix
    // runs with locale 0x411, the default one with 0x409.
    CLanguageMappingItem japanese;
    japanese.Language = 1041;
    CLanguageMappingItem fallback;
    fallback.Default = true;
    const std::vector<CLanguageMappingEntry> table = {{1041, {japanese}}, {1033, {fallback}}};
    unsigned long current = SelectCurrentLanguage(0, {}, sys::UserDefaultLocale());
    EXPECT_EQ(MapLanguage(table, current), GetACP() == 932 ? 1041ul : 1033ul)
        << "locale 0x" << std::hex << current;
}

// One copy of the probe helper under its own name and Windows version.
struct ProbeAnswer {
    bool ran = false;
    COSMachine machine;
};

ProbeAnswer RunProbe(const TempDir& dir, const char* version)
{
    ProbeAnswer answer;
    std::string name = std::string("OSP_") + version + ".EXE";
    EXPECT_TRUE(testsupport::SetWineVersion(name, version)) << version;
    std::string exe = dir.File(name);
    std::string out = dir.File(std::string(version) + ".txt");
    if (!CopyFileA(testsupport::BinPath("tests/osprobe.exe").c_str(), exe.c_str(), FALSE))
        return answer;
    testsupport::ChildProcess child("\"" + exe + "\" \"" + out + "\"");
    if (child.Started()) {
        DWORD code = child.WaitExit(30000);
        std::string text;
        int pc98 = 0, known = 0;
        COSMachine& m = answer.machine;
        answer.ran = code == 0 && testsupport::ReadFile(out, text) &&
                     std::sscanf(text.c_str(),
                                 "pc98=%d known=%d platform=%lu major=%lu minor=%lu build=%lu "
                                 "arch=%lu",
                                 &pc98, &known, &m.PlatformId, &m.Version.Major, &m.Version.Minor,
                                 &m.Version.Build, &m.ArchitectureBit) == 7;
        m.Pc98 = pc98 != 0;
        m.VersionKnown = known != 0;
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, ("Software\\Wine\\AppDefaults\\" + name).c_str());
    return answer;
}

struct Definition {
    unsigned long number;
    COSDefine entry;
};

// The first matching entry's number, as the table is searched.
unsigned long Search(const std::vector<Definition>& table, const COSMachine& machine)
{
    for (const Definition& d : table)
        if (OSDefineMatches(d.entry, machine))
            return d.number;
    return 0;
}

TEST(SystemSettingsWin32, OSDefinitionUnderEveryWindowsVersion)
{
    const unsigned long top = 0xFFFFFFFFul;
    // [os.definition] as a script would write it:
    //   32=PC98,2          never on a PC/AT
    //   3=,1,4.10,4.10.2222  never: the 9x build number holds 4.10 in its high word
    //   1=,1,4.0,4.0       Windows 95
    //   2=,1,4.10,4.10     Windows 98
    //   8=,2,4.0,4.0       NT 4
    //   4=,2,5.0,5.0.9999  Windows 2000
    //   64=,2,5.1,5.1,0x200  Windows XP under WOW64 on x64
    //   16=,2,5.1,5.1      Windows XP
    const std::vector<Definition> table = {
        {32, Entry(kMachinePc98, 2, V(0, 0, 0), V(top, top, top))},
        {3, Entry(kMachineAny, 1, V(4, 10, 0), V(4, 10, 2222))},
        {1, Entry(kMachineAny, 1, V(4, 0, 0), V(4, 0, top))},
        {2, Entry(kMachineAny, 1, V(4, 10, 0), V(4, 10, top))},
        {8, Entry(kMachineAny, 2, V(4, 0, 0), V(4, 0, top))},
        {4, Entry(kMachineAny, 2, V(5, 0, 0), V(5, 0, 9999))},
        {64, Entry(kMachineAny, 2, V(5, 1, 0), V(5, 1, top), 0x200)},
        {16, Entry(kMachineAny, 2, V(5, 1, 0), V(5, 1, top))},
    };
    const bool wow64 = sys::NativeArchitectureBit() == 0x200;
    struct Case {
        const char* version;
        unsigned long platform, major, minor;
        unsigned long number;
    } cases[] = {
        {"win95", 1, 4, 0, 1},
        {"win98", 1, 4, 10, 2},
        {"nt40", 2, 4, 0, 8},
        {"win2k", 2, 5, 0, 4},
        {"winxp", 2, 5, 1, wow64 ? 64ul : 16ul},
        {"win7", 2, 6, 1, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        ProbeAnswer answer = RunProbe(dir, c.version);
        ASSERT_TRUE(answer.ran) << c.version << ": the probe did not answer";
        const COSMachine& m = answer.machine;
        EXPECT_TRUE(m.VersionKnown) << c.version;
        EXPECT_FALSE(m.Pc98) << c.version;
        EXPECT_EQ(m.PlatformId, c.platform) << c.version;
        EXPECT_EQ(m.Version.Major, c.major) << c.version;
        EXPECT_EQ(m.Version.Minor, c.minor) << c.version;
        if (c.platform == 1) {
            // dwBuildNumber as reported: major and minor in the high word.
            EXPECT_EQ(m.Version.Build >> 16, (c.major << 8) | c.minor)
                << c.version << " build 0x" << std::hex << m.Version.Build;
        }
        EXPECT_EQ(m.ArchitectureBit, sys::NativeArchitectureBit())
            << c.version << ": the architecture does not depend on the version";
        EXPECT_EQ(Search(table, m), c.number) << c.version << " (" << (wow64 ? "64-bit" : "32-bit")
                                              << " prefix), build " << m.Version.Build;
    }
}

}  // namespace
