// Texts over the panel's picture: CTextCtl (title, message, disk-space
// text, installing title), whose font shrinks until the text fits the room
// it is given, and CInstallStatusCtl, the list of software of this
// installation, each line in the font and colour of its state.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "system/handles_win32.h"
#include "ui/window.h"

class CTextInfo;
struct CStatusPosition;
struct CStatusWindowSoftware;

class CTextCtl : public CSubclassedWindow {
public:
    // Fills the control from the description, fitting the text into
    // maxWidth x maxHeight and sizing the window to it (it is not moved).
    // Without a description the control is hidden. replacement, when
    // given, is shown instead of the description's text.
    void CreateCtlByTextInfo(const CTextInfo* info, int maxWidth, int maxHeight,
                             const std::string* replacement, BOOL redraw);
    // DT_WORDBREAK | DT_NOPREFIX unless set otherwise.
    void SetDrawFormat(UINT format) { format_ = format; }
    UINT DrawFormat() const { return format_; }
    void ClearText();

    const std::string& Text() const { return text_; }
    const LOGFONTA& Font() const { return logFont_; }
    COLORREF TextColor() const { return color_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LOGFONTA logFont_ = {};
    sys::GdiObject font_;
    UINT format_ = DT_WORDBREAK | DT_NOPREFIX;
    COLORREF color_ = GetSysColor(COLOR_WINDOWTEXT);
    std::string text_;
};

// One drawn line of the install status.
struct CInstallStatusLine {
    std::string Text;
    LOGFONTA Font = {};
    int Width = 0;
    int Height = 0;
    COLORREF Color = 0;
};

// Where the status list may go: its anchor and the room around it.
struct CStatusRoom {
    POINT Anchor = {0, 0};
    int Top = 0;
    int Bottom = 0;
    int Width = 0;
    bool Down = false;  // the list hangs down from the anchor
};
CStatusRoom StatusRoomFor(const CStatusPosition& position);

// The controller's status entries in list order, as the controls read
// them during a refresh (they keep no pointer to them afterwards).
typedef std::vector<const CStatusWindowSoftware*> CStatusEntries;

class CInstallStatusCtl : public CSubclassedWindow {
public:
    // Rebuilds the lines from the list; answers the rectangle they need
    // (client coordinates of the panel).
    RECT Refresh(const CStatusEntries& entries, const CStatusPosition& position);
    const std::vector<CInstallStatusLine>& Lines() const { return lines_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<CInstallStatusLine> lines_;
};
