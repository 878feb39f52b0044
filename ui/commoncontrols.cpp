/*
 * Calls the common-controls DLL through function pointers looked up by name at each call, so
 * nothing here needs the DLL before the first use. A failed lookup is turned into the failure
 * value of the call itself, so a caller tests one result for both cases.
 */
#include "ui/commoncontrols.h"

#include "system/dynload_win32.h"

namespace {

const char kCommonControls[] = "comctl32.dll";

// The lookup cannot check Fn: it must repeat the exported function's parameters and WINAPI
// convention exactly, or the call corrupts the stack.
template <typename Fn>
Fn Function(const char* name)
{
    return sys::GetSystemFunction<Fn>(kCommonControls, name);
}

}  // namespace

bool EnsureCommonControls()
{
    typedef void(WINAPI * InitCommonControlsFn)();
    InitCommonControlsFn init = Function<InitCommonControlsFn>("InitCommonControls");
    if (init == nullptr)
        return false;
    init();
    return true;
}

namespace commoncontrols {

HIMAGELIST ImageListCreate(int cx, int cy, UINT flags, int initial, int grow)
{
    typedef HIMAGELIST(WINAPI * Fn)(int, int, UINT, int, int);
    Fn create = Function<Fn>("ImageList_Create");
    return create != nullptr ? create(cx, cy, flags, initial, grow) : nullptr;
}

BOOL ImageListDestroy(HIMAGELIST list)
{
    typedef BOOL(WINAPI * Fn)(HIMAGELIST);
    Fn destroy = Function<Fn>("ImageList_Destroy");
    return destroy != nullptr ? destroy(list) : FALSE;
}

int ImageListAddMasked(HIMAGELIST list, HBITMAP picture, COLORREF mask)
{
    typedef int(WINAPI * Fn)(HIMAGELIST, HBITMAP, COLORREF);
    Fn add = Function<Fn>("ImageList_AddMasked");
    // -1 and not 0, because 0 is the index of the first picture.
    return add != nullptr ? add(list, picture, mask) : -1;
}

HICON ImageListGetIcon(HIMAGELIST list, int index, UINT flags)
{
    typedef HICON(WINAPI * Fn)(HIMAGELIST, int, UINT);
    Fn get = Function<Fn>("ImageList_GetIcon");
    return get != nullptr ? get(list, index, flags) : nullptr;
}

}  // namespace commoncontrols
