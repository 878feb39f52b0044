// The system settings that the script's styles and system tables are
// measured against: the stock GUI font, a few system colours, the installed
// font families, the version, machine and language of the running system.
// The Windows build asks the system (systemsettings_win32.cpp); the native
// build answers with fixed values of a typical Windows XP machine
// (systemsettings_posix.cpp), so the portable layers build and run there.
#pragma once

#include <string>
#include <vector>

namespace sys {

// The LOGFONT of the stock DEFAULT_GUI_FONT, as far as styles use it.
struct GuiFontMetrics {
    std::string Face;
    long Height = 0;  // lfHeight: negative for a character height in pixels
    long Weight = 0;  // lfWeight: 400 normal, 700 bold
    bool Italic = false;
    bool StrikeOut = false;
};
GuiFontMetrics DefaultGuiFont();

enum SystemColorIndex {
    kSysColorWindowText,  // COLOR_WINDOWTEXT
    kSysColorBtnFace,     // COLOR_BTNFACE
    kSysColorWindow,      // COLOR_WINDOW
    kSysColorGrayText,    // COLOR_GRAYTEXT
};
// GetSysColor: 0x00BBGGRR.
unsigned long SystemColor(SystemColorIndex index);

// The family names of the installed fonts (every character set), each
// once, in the system's order. Enumerated on the first call; the list is
// kept for the life of the process.
const std::vector<std::string>& InstalledFontFamilies();

// Those of faces that name an installed font family (compared as the
// system compares face names, without case), in their order. Each face is
// asked for on its own, which costs far less than the whole list when a
// script names a few faces.
std::vector<std::string> InstalledFamiliesAmong(const std::vector<std::string>& faces);

// GetVersionEx, dwBuildNumber as the system reports it (on the 9x kernel
// its high word repeats major and minor). FALSE when the query fails. The
// system is asked once; every part of the program asks here.
struct OSVersionInfo {
    unsigned long PlatformId = 0;  // 1 Windows 95 family, 2 NT family
    unsigned long Major = 0;
    unsigned long Minor = 0;
    unsigned long Build = 0;
};
bool GetOSVersionInfo(OSVersionInfo& info);

// The platform id of GetOSVersionInfo (VER_PLATFORM_WIN32_NT is 2); 0 when
// the query failed.
inline unsigned long OSPlatformId()
{
    OSVersionInfo info;
    return GetOSVersionInfo(info) ? info.PlatformId : 0;
}

// 1 for a native 32-bit process; under WOW64, 1 shifted left by the native
// processor architecture (0x200 on x64, 0x40 on IA-64). IsWow64Process and
// GetNativeSystemInfo are looked up at run time; without them the answer
// is 1.
unsigned long NativeArchitectureBit();
// The rule behind it: wow64 is what IsWow64Process reported,
// nativeArchitecture GetNativeSystemInfo's wProcessorArchitecture.
unsigned long ArchitectureBitFor(bool wow64, unsigned nativeArchitecture);

// GetKeyboardType(1): the OEM keyboard subtype (a NEC PC-98 has 0x0D in
// bits 8 to 15).
int KeyboardSubtype();

// GetUserDefaultLCID.
unsigned long UserDefaultLocale();

}  // namespace sys
