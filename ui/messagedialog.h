// The script's message dialogs (ASK, INFO, licence agreement, ABOUT): a
// small modal dialog in three bands, a thin stripe, a white middle with an
// optional icon, the message and for licences a scrolling read-only text
// read from a file, and a bottom band with up to two buttons. It ends with
// the command of the button pressed (mouse or bound key).
//   CMessageEx   the dialog (template 130)
//   CMessageOut  the message text
//   CLAEdit      the licence text
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <imm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "system/handles_win32.h"
#include "ui/dialog.h"
#include "ui/skinbutton.h"
#include "ui/window.h"

class CActionDialog;
class CButtonInfo;
class CFontSpec;

// Window ids of the dialog's controls.
const UINT kMessageTextId = 2010;
const UINT kMessageIconId = 2020;
const UINT kLicenceEditId = 2030;
const UINT kFirstMessageButtonId = 2040;
const UINT kLastMessageButtonId = 2048;

// Bitmap resources of the built-in icons (32 x 32, RGB(0, 255, 0) clear).
const UINT kIconInformation = 137;
const UINT kIconError = 138;
const UINT kIconWarning = 139;
// The bitmap resource an IconType shows, 0 for the program icon (5), the
// dialog's picture file (6) or none.
UINT IconResourceFor(int iconType);

const COLORREF kDefaultStripeColor = RGB(16, 48, 136);
const COLORREF kMiddleColor = RGB(255, 255, 255);
const COLORREF kDefaultBottomColor = RGB(224, 228, 248);

// A text and how it is drawn.
struct CMessageFont {
    COLORREF Color = RGB(0, 0, 0);
    std::string Face;
    int Points = 9;
    bool Bold = false;
    bool Italic = false;
};
CMessageFont MessageFontFrom(const CFontSpec* spec);
// The dialog's font rule: the system GUI font with the record's face,
// size, weight and slant.
LOGFONTA MessageLogFont(const CMessageFont& font);

// The look of a message button: as a panel button's with a ButtonSpec,
// otherwise the dialogs' own blue colours at 12 points.
CButtonLook MessageButtonLook(const CButtonInfo& info);
// The program's own dialogs (their buttons answer the system's OK and
// Cancel) bind no key in a script: their OK answers Return and their Cancel
// Escape, as a person expects of such a dialog. A dialog of which a button
// has a key of the script's keeps the script's keys alone.
void BindSystemKeys(std::vector<CButtonLook>& looks);

// What the layout needs to know, and what it decides.
struct CMessageLayoutInput {
    bool Licence = false;  // an LA dialog
    bool HasIcon = false;
    SIZE Icon = {32, 32};
    int Buttons = 0;
    SIZE Button = {0, 0};  // the largest preferred button size
    bool HasMessage = false;
    bool HasLicenceText = false;
};

struct CMessageLayout {
    int Width = 0;         // W, the client width
    int TextWidth = 0;     // T
    int TextHeight = 0;    // h
    int Bottom = 0;        // B, the bottom band
    int EditHeight = 0;    // E
    int Middle = 0;        // M, the middle band
    int ClientHeight = 0;  // 8 + M + B
    std::vector<int> ButtonLeft;
    int ButtonTop = 0;
    POINT IconAt = {0, 0};
    POINT TextAt = {0, 0};
    POINT EditAt = {0, 0};
};

// The width of the text column first; textHeight(T) gives the height of
// the message wrapped at T (asked only when there is a message).
CMessageLayout MessageLayoutFor(const CMessageLayoutInput& input,
                                const std::function<int(int)>& textHeight);

class CMessageOut : public CSubclassedWindow {
public:
    CMessageOut(const CMessageFont& font, const std::string& text) : font_(font), text_(text) {}
    // Creates the text, wrapping it at width; its height is then known.
    BOOL Create(HWND parent, int width);
    int TextHeight() const { return rect_.bottom - rect_.top; }
    static int WrappedHeight(HDC dc, const CMessageFont& font, const std::string& text, int width);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CMessageFont font_;
    std::string text_;
    sys::GdiObject gdiFont_;
    // The text wraps in rect_; its glyphs may reach overhang_ further.
    RECT rect_ = {0, 0, 0, 0};
    int overhang_ = 0;
};

class CLAEdit : public CSubclassedWindow {
public:
    CLAEdit(const CMessageFont& font, const std::string& path) : font_(font), path_(path) {}
    // Creates the edit and shows the file in it. A file that cannot be
    // read leaves it empty.
    BOOL Create(HWND parent);
    HBRUSH OnCtlColor(HDC dc);
    // The length of the file's text, and what the edit holds of it.
    size_t TextLength() const { return length_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CMessageFont font_;
    std::string path_;
    sys::GdiObject gdiFont_;
    sys::GdiObject brush_;
    size_t length_ = 0;
};

class CMessageEx : public CDialog {
public:
    CMessageEx(HWND parent, const CActionDialog& dialog);
    ~CMessageEx() override;

    // The end code: the command of the button pressed; 0 when the dialog
    // could not be shown or was closed without a button.
    INT_PTR Run();

    const CMessageLayout& Layout() const { return layout_; }
    COLORREF StripeColor() const { return stripe_; }
    COLORREF BottomColor() const { return bottom_; }
    CMyButton* Button(size_t i) const { return i < buttons_.size() ? buttons_[i].get() : nullptr; }
    CLAEdit* LicenceEdit() const { return edit_.get(); }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    class CFrame;
    friend class CFrame;

    void FillIconList();
    void PaintBands(HDC dc);
    LRESULT OnCtlColor(HDC dc, HWND control, bool& handled);

    const CActionDialog& dialog_;
    int kind_;
    COLORREF stripe_;
    COLORREF bottom_;
    sys::GdiObject middleBrush_;
    std::vector<CButtonLook> looks_;
    std::vector<std::unique_ptr<CMyButton>> buttons_;
    bool hasMessage_ = false;
    CMessageFont messageFont_;
    std::string messageText_;
    bool hasLicence_ = false;
    CMessageFont licenceFont_;
    std::string licencePath_;
    std::unique_ptr<CMessageOut> text_;
    std::unique_ptr<CLAEdit> edit_;
    HWND icon_ = nullptr;
    HIMAGELIST images_ = nullptr;
    HIMC previousIme_ = nullptr;
    bool imeOff_ = false;
    CMessageLayout layout_;
    std::unique_ptr<CFrame> frame_;
};

// The panel dialog's handler of a dialog action: runs the message dialog
// modally over parent and answers its end code; an exception during the
// run is traced and answers 0.
INT_PTR RunMessageDialog(HWND parent, const CActionDialog& dialog);
