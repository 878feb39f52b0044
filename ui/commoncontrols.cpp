#include "ui/commoncontrols.h"

#include <windows.h>

#include "system/dynload_win32.h"

bool EnsureCommonControls()
{
    typedef void(WINAPI * InitCommonControlsFn)();
    InitCommonControlsFn init =
        sys::GetSystemFunction<InitCommonControlsFn>("comctl32.dll", "InitCommonControls");
    if (init == nullptr)
        return false;
    init();
    return true;
}
