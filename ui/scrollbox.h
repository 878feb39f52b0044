// The panel's scroll box: a read-only, scrolling, multi-line edit with the
// font and colours of its ScrollBoxAreaSpec.
#pragma once

#include <windows.h>

#include <string>

#include "system/handles_win32.h"
#include "ui/window.h"

class CScrollBoxAreaInfo;

// "\n" becomes "\r\n" (an existing "\r\n" stays as it is).
std::string EditLineEnds(const std::string& text);

class CScrollBoxAreaCtl : public CSubclassedWindow {
public:
    void Fill(const CScrollBoxAreaInfo& info);
    // WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC of this edit, sent to its parent:
    // the parent hands them here.
    HBRUSH OnCtlColor(HDC dc);

private:
    const CScrollBoxAreaInfo* info_ = nullptr;
    sys::GdiObject font_;
    sys::GdiObject brush_;
};
