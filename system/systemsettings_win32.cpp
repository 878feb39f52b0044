#include "system/systemsettings.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "system/dynload_win32.h"
#include "system/handles_win32.h"

namespace sys {

GuiFontMetrics DefaultGuiFont()
{
    GuiFontMetrics metrics;
    LOGFONTA font;
    ZeroMemory(&font, sizeof font);
    HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
    // On failure the caller gets the defaults: an empty face and zero height and weight.
    if (stock == nullptr || GetObjectA(stock, sizeof font, &font) == 0)
        return metrics;
    // Ends the fixed array, so that the assignment below cannot read past it.
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
    metrics.Face = font.lfFaceName;
    metrics.Height = font.lfHeight;
    metrics.Weight = font.lfWeight;
    metrics.Italic = font.lfItalic != 0;
    metrics.StrikeOut = font.lfStrikeOut != 0;
    return metrics;
}

unsigned long SystemColor(SystemColorIndex index)
{
    // Subscripted by SystemColorIndex, so the order must follow that enumeration; a new colour
    // needs an entry here and a new upper bound in the check below.
    static const int kIndexes[] = {COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_WINDOW, COLOR_GRAYTEXT};
    if (index < kSysColorWindowText || index > kSysColorGrayText)
        return 0;
    return GetSysColor(kIndexes[index]);
}

static int CALLBACK AddFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM param)
{
    std::vector<std::string>* families = reinterpret_cast<std::vector<std::string>*>(param);
    // One entry per family and character set: keep each name once.
    std::string name(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE));
    // The linear search keeps the system's order, which a sorted set would lose. Names differing
    // only in case count as different here.
    if (!name.empty() && std::find(families->begin(), families->end(), name) == families->end())
        families->push_back(name);
    return 1;
}

static std::vector<std::string> EnumerateFamilies()
{
    std::vector<std::string> families;
    sys::WindowDC screen(nullptr);
    if (!screen)
        return families;
    LOGFONTA query;
    ZeroMemory(&query, sizeof query);
    // With this character set and the empty face name left by ZeroMemory, the enumeration covers
    // every family in every character set.
    query.lfCharSet = DEFAULT_CHARSET;
    // The callbacks run before this call returns, so passing the address of a local vector is
    // sound.
    EnumFontFamiliesExA(screen.Get(), &query, AddFamily, reinterpret_cast<LPARAM>(&families), 0);
    return families;
}

// State shared between InstalledFamiliesAmong and FindFamily. Face is borrowed from the caller's
// string, which outlives the enumeration.
struct FamilyQuery {
    const char* Face;
    bool Found;
};

// Stops at the first entry of the family asked for. The entry's own name
// is compared as well, so that only a family listed under that name counts
// (as in the whole list), never one the system would put in its place.
static int CALLBACK FindFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM param)
{
    FamilyQuery* query = reinterpret_cast<FamilyQuery*>(param);
    std::string name(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE));
    if (lstrcmpiA(name.c_str(), query->Face) != 0)
        return 1;
    query->Found = true;
    return 0;
}

std::vector<std::string> InstalledFamiliesAmong(const std::vector<std::string>& faces)
{
    std::vector<std::string> installed;
    // One screen DC serves all the faces; without it no face is reported as installed.
    sys::WindowDC screen(nullptr);
    if (!screen)
        return installed;
    for (const std::string& face : faces) {
        // A name that does not fit a LOGFONT names no installed family.
        if (face.empty() || face.size() >= LF_FACESIZE)
            continue;
        LOGFONTA font;
        ZeroMemory(&font, sizeof font);
        font.lfCharSet = DEFAULT_CHARSET;
        // The size check leaves at most 31 characters for the 32-byte array, so the zeroed last
        // byte remains as terminator.
        std::memcpy(font.lfFaceName, face.c_str(), face.size());
        FamilyQuery query = {face.c_str(), false};
        EnumFontFamiliesExA(screen.Get(), &font, FindFamily, reinterpret_cast<LPARAM>(&query), 0);
        if (query.Found)
            installed.push_back(face);
    }
    return installed;
}

const std::vector<std::string>& InstalledFontFamilies()
{
    // Fonts added later do not show up, and an empty list from a failed first call is kept too.
    static const std::vector<std::string> families = EnumerateFamilies();
    return families;
}

namespace {

struct VersionAnswer {
    bool Known = false;
    OSVersionInfo Info;
};

VersionAnswer QueryVersion()
{
    VersionAnswer answer;
    OSVERSIONINFOA version;
    ZeroMemory(&version, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version))
        return answer;
    answer.Known = true;
    answer.Info.PlatformId = version.dwPlatformId;
    answer.Info.Major = version.dwMajorVersion;
    answer.Info.Minor = version.dwMinorVersion;
    answer.Info.Build = version.dwBuildNumber;
    return answer;
}

}  // namespace

bool GetOSVersionInfo(OSVersionInfo& info)
{
    // The version does not change while the program runs.
    static const VersionAnswer answer = QueryVersion();
    if (answer.Known)
        info = answer.Info;
    return answer.Known;
}

unsigned long NativeArchitectureBit()
{
    // Both are missing on Windows 95, 98 and NT 4.
    typedef BOOL(WINAPI * IsWow64ProcessFn)(HANDLE, PBOOL);
    typedef void(WINAPI * GetNativeSystemInfoFn)(LPSYSTEM_INFO);
    IsWow64ProcessFn isWow64Process =
        GetSystemFunction<IsWow64ProcessFn>("kernel32.dll", "IsWow64Process");
    GetNativeSystemInfoFn getNativeSystemInfo =
        GetSystemFunction<GetNativeSystemInfoFn>("kernel32.dll", "GetNativeSystemInfo");
    if (isWow64Process == nullptr || getNativeSystemInfo == nullptr)
        return 1;
    BOOL wow64 = FALSE;
    // A failed query counts as not being under WOW64.
    if (!isWow64Process(GetCurrentProcess(), &wow64) || !wow64)
        return 1;
    SYSTEM_INFO native;
    ZeroMemory(&native, sizeof native);
    // Under WOW64 plain GetSystemInfo describes the emulated x86 processor; this one reports the
    // real machine.
    getNativeSystemInfo(&native);
    // For x64 the architecture code is 9, and 1 shifted left by 9 is 0x200.
    return ArchitectureBitFor(true, native.wProcessorArchitecture);
}

int KeyboardSubtype() { return GetKeyboardType(1); }

unsigned long UserDefaultLocale() { return GetUserDefaultLCID(); }

}  // namespace sys
