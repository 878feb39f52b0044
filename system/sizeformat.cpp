#include "system/sizeformat.h"

#include <cmath>
#include <cstdio>

#include "system/textformat.h"

namespace sizeformat {

std::string FormatSize(double kilobytes, unsigned& unitTextId)
{
    unitTextId = kUnitKB;
    // NaN and negative sizes are nothing a disk can report.
    if (!(kilobytes > 0))
        return "0";
    double value = kilobytes;
    while (value > 1023 && unitTextId < kUnitTB) {
        value /= 1024;
        ++unitTextId;
    }
    char text[64];
    // Large values stay in TB; %.0f of a huge double needs more room than
    // a fixed buffer, so anything beyond a 20-digit count is written in
    // exponent form.
    double shown = std::ceil(value);
    if (shown < 1e20)
        sys::FormatText(text, sizeof text, "%0.0f", shown);
    else
        sys::FormatText(text, sizeof text, "%g", shown);
    return text;
}

}  // namespace sizeformat
