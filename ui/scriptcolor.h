// Script colours as the system's colour values.
#pragma once

#include <windows.h>

#include "schema/valueforms.h"

inline COLORREF ColorRefFrom(const CScriptColor& c)
{
    auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    return RGB(clamp(c.Red), clamp(c.Green), clamp(c.Blue));
}
