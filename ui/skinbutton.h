// The program's own push buttons: a flat face with a three-step bevel and
// a caption (look 0), the same face with a picture (look 1), or a picture
// in four states whose transparent pixels shape the window (look 2). Each
// changes colour under the mouse, can answer the Return or Escape key and
// reports its click as an ActionID or as a message dialog's end code.
//   CUIInfoButton  the description a control shows and its key state
//   CMyButton      drawing, regions, hover and press tracking
//   CButtonCtl     a panel or menu-line button built from a CButtonInfo
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "system/handles_win32.h"
#include "system/types.h"
#include "ui/bitmap.h"
#include "ui/window.h"

class CButtonInfo;
class CUIInfo;

// Looks of a button.
const int kLookCaption = 0;
const int kLookPicture = 1;
const int kLookFourState = 2;

// Key bindings of a button.
const int kBindingNone = 0;
const int kBindingReturn = 1;
const int kBindingEscape = 2;

// Tiles of a four-state picture, left to right.
const int kTileDisabled = 0;
const int kTileNormal = 1;
const int kTileHover = 2;
const int kTilePressed = 3;

// What a button shows and does.
struct CButtonLook {
    COLORREF NormalFace = RGB(212, 208, 200);
    COLORREF HoverFace = RGB(212, 208, 200);
    COLORREF NormalText = RGB(0, 0, 0);
    COLORREF HoverText = RGB(0, 0, 0);
    std::string Caption;
    std::string FontFace;
    int FontPoints = 8;
    bool Bold = false;
    bool Italic = false;
    ActionID Command = 0;  // or a message dialog's end code
    std::string PicturePath;
    bool HasFrame = false;
    COLORREF Frame = RGB(0, 0, 0);
    int Look = kLookCaption;
    int KeyBinding = kBindingNone;
};

// The colours of the three bevel rings, outermost first.
struct CBevelColors {
    COLORREF Light[3];
    COLORREF Dark[3];
};
// From the face colour; in the hover look (hover) the outer two rings are
// made from the frame colour instead.
CBevelColors BevelColorsFor(COLORREF face, bool hover, COLORREF frame);
// v' = trunc(255 x (v / 255)^(1 / gamma)) per component.
COLORREF GammaColor(COLORREF color, double gamma);

const COLORREF kDisabledBase = RGB(224, 228, 248);
const COLORREF kDefaultFrame = RGB(255, 180, 160);

// Whether a key message answers a binding: a key-down that is not an
// auto-repeat, with none of Ctrl, Shift, Apps and the Windows keys held
// (modifiersHeld), or any key-up, of Return (binding 1) or Escape (2).
BOOL KeyMatchesBinding(int binding, UINT message, WPARAM key, LPARAM flags, bool modifiersHeld);
// The same with the keys held now.
BOOL KeyMatchesBinding(int binding, const MSG& msg);
// A key as the key bindings see it: while no window of the thread has the
// keyboard (the focused button was disabled, or the focus was not given
// back after another program's window) keys arrive as system keys; those
// pressed without Alt are the plain key-down and key-up they stand for.
MSG PlainKeyMessage(const MSG& msg);

// What a button needs of the window that shows it.
class IButtonHost {
public:
    virtual ~IButtonHost() {}
    // An action is running: panel buttons ignore presses.
    virtual BOOL IsDlgLocked() const = 0;
    // A button that sends its action (in a menu line) was clicked.
    virtual BOOL PostAction(ActionID action) = 0;
};

class CUIInfoButton : public CSubclassedWindow {
public:
    const CUIInfo* Description() const { return description_; }
    virtual BOOL KeyDown();
    virtual BOOL KeyUp();
    BOOL IsKeyPressed() const { return keyPressed_; }
    virtual void SizeToCell(int width, int height) { (void)width, (void)height; }
    virtual int GetCellHeight() { return 0; }

protected:
    // The look changed: redraw in the new state.
    virtual void RefreshLook() { InvalidateRect(GetSafeHwnd(), nullptr, FALSE); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const CUIInfo* description_ = nullptr;
    bool keyPressed_ = false;
};

class CMyButton : public CUIInfoButton {
public:
    // parentDialog: the message dialog whose end code the button posts, or
    // null for panel and menu-line buttons.
    explicit CMyButton(const CButtonLook& look, HWND parentDialog = nullptr);

    // Makes the button's window (owner drawn) and loads what it shows.
    BOOL Create(const char* caption, int x, int y, int width, int height, HWND parent, UINT id);

    SIZE GetPreferredSize();
    SIZE FitToSize(SIZE max);
    // Builds the window regions and applies the one of the current state.
    void SetShape();
    // Draws the button in its current state (also for WM_DRAWITEM).
    void DrawItem(HDC dc, bool platformPressed = false);

    void SetPostsEndCode(bool on) { postsEndCode_ = on; }
    void SetSendsAction(bool on) { sendsAction_ = on; }
    void SetHost(IButtonHost* host) { host_ = host; }

    // The state as drawn: the tile index of a four-state picture.
    int CurrentTile() const;
    bool IsHover() const { return hover_; }
    const CButtonLook& Look() const { return look_; }
    COLORREF DisabledFace() const { return disabledFace_; }
    COLORREF DisabledText() const { return disabledText_; }
    COLORREF FrameColor() const { return frame_; }

protected:
    void OnSubclassed() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RefreshLook() override;
    // The press is refused (an action runs).
    virtual bool RefusesPress() const { return false; }

    void SetLook(const CButtonLook& look);
    void BuildFont();
    void LoadPictures();
    void ApplyRegion(HRGN region);
    void OnMouseMove(LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    void OnEnable(BOOL enabled);
    void DrawContent(HDC dc, const RECT& client, COLORREF text, bool shifted);
    bool IsPressedLook() const { return (hover_ && mousePressed_) || keyPressed_; }
    bool InCurrentRegion(int x, int y) const;

    CButtonLook look_;
    HWND parentDialog_;
    IButtonHost* host_ = nullptr;
    bool postsEndCode_ = false;
    bool sendsAction_ = false;
    COLORREF currentFace_;
    COLORREF currentText_;
    COLORREF disabledFace_;
    COLORREF disabledText_;
    COLORREF frame_;
    LOGFONTA logFont_ = {};
    sys::GdiObject font_;
    SIZE content_ = {0, 0};
    bool hover_ = false;
    bool mousePressed_ = false;
    bool inClick_ = false;
    CMaskedImage picture_;
    std::vector<sys::GdiObject> tiles_;
    std::vector<sys::GdiObject> regions_;  // per tile, or one rounded rectangle
    sys::GdiObject current_;               // our copy of the window's region
};

class CButtonCtl : public CMyButton {
public:
    CButtonCtl();
    // Its font and pictures come with its description (RefreshData), its
    // shape with its place: those of the bare window would be thrown away.
    void OnSubclassed() override {}
    // Takes the description (and the process-wide default look without
    // one) into the button; traced.
    void RefreshData(const CButtonInfo* info);
    void SizeToCell(int width, int height) override;
    int GetCellHeight() override;

    // The look a description gives, as RefreshData takes it.
    static CButtonLook LookFromInfo(const CButtonInfo& info);

protected:
    bool RefusesPress() const override { return host_ != nullptr && host_->IsDlgLocked(); }
};
