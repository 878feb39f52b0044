// Fixed answers of a typical Windows XP machine with the classic colours,
// for the native build, which has no Windows to ask.
#include "system/systemsettings.h"

#include "system/platform.h"

namespace sys {

GuiFontMetrics DefaultGuiFont()
{
    GuiFontMetrics metrics;
    metrics.Face = "MS Shell Dlg";
    // Eight points at 96 dpi: 8 * 96 / 72 is 10.67, rounded to 11 pixels.
    metrics.Height = -11;
    metrics.Weight = 400;
    return metrics;
}

unsigned long SystemColor(SystemColorIndex index)
{
    switch (index) {
    case kSysColorWindowText: return 0x000000;
    // Blue is the high byte: C8 is 200, D0 is 208 and D4 is 212, the reverse of the RGB order.
    case kSysColorBtnFace: return 0xC8D0D4;  // (212,208,200)
    case kSysColorWindow: return 0xFFFFFF;
    case kSysColorGrayText: return 0x808080;
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

const std::vector<std::string>& InstalledFontFamilies()
{
    static const std::vector<std::string> families = {
        "MS Shell Dlg",    "MS Sans Serif", "Tahoma",  "Arial",  "Courier New",
        "Times New Roman", "Verdana",       "Marlett", "Symbol", "Wingdings"};
    return families;
}

// The result keeps the caller's spelling and order, not the list's, and a face given twice comes
// back twice. Empty faces are dropped.
std::vector<std::string> InstalledFamiliesAmong(const std::vector<std::string>& faces)
{
    std::vector<std::string> installed;
    for (const std::string& face : faces)
        for (const std::string& family : InstalledFontFamilies())
            if (!face.empty() && CompareNoCase(face.c_str(), family.c_str()) == 0) {
                installed.push_back(face);
                // One match is enough; going on could add the same face again.
                break;
            }
    return installed;
}

bool GetOSVersionInfo(OSVersionInfo& info)
{
    // Platform 2 with version 5.1, build 2600, is Windows XP.
    info.PlatformId = 2;
    info.Major = 5;
    info.Minor = 1;
    info.Build = 2600;
    return true;
}

unsigned long NativeArchitectureBit() { return 1; }

int KeyboardSubtype() { return 0; }

// The locale identifier of English (United States).
unsigned long UserDefaultLocale() { return 0x0409; }

}  // namespace sys
