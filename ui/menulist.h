// The menu list of a panel: a column of lines, each a row of cells (plain
// text, clickable text, buttons), optionally led by a check box.
//   CMenuListCtl      the list; owns a line control per shown line
//   CMenuListLineCtl  one line; owns its check box and cell controls
//   CCheckBoxCtl      the check box of an install line
//   CMenuListCellCtl  a text or clickable-text cell
// All of them are see-through: the window beneath paints the background.
// A check-box click goes to the controller (which applies the group rules
// and answers with WM_SETUP_CHECKCHANGED); the box never toggles itself.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/handles_win32.h"
#include "ui/bitmap.h"
#include "ui/controlhost.h"
#include "ui/skinbutton.h"
#include "ui/window.h"

class CMenuList;
class CMenuListLine;
class CTextInfo;

// Bitmap resource of the built-in check-box strip: unchecked, checked,
// disabled unchecked, disabled checked, 16 x 16 each.
const UINT kCheckBoxStripResource = 133;
const int kCheckBoxSize = 16;

// The place of the lines in a list: line k (among the shown lines) lies
// at FirstY + k x (Height + Gap).
struct CMenuLineGeometry {
    int Height = 0;
    int ButtonHeight = 0;
    int Gap = 0;
    int FirstY = 1;
};

// The height a line may take at most: (clientHeight - 2n) / n.
int MenuLineBudget(int clientHeight, int shownLines);
// From the largest line and button heights the lines asked for.
CMenuLineGeometry MenuLineGeometryFor(int clientHeight, int shownLines, int wantedHeight,
                                      int wantedButtonHeight, bool firstHasCheckBox,
                                      const std::optional<int>& lineHeight,
                                      const std::optional<int>& lineGap);
// The vertical room a text cell leaves around its text in a frame.
int TextCellPadding(int frameHeight);
// Index of the 16 x 16 picture of a box in the strip.
int CheckBoxPictureIndex(bool enabled, bool checked);

class CMenuListLineCtl;

// A text (kind 0) or clickable text (kind 1) of a line.
class CMenuListCellCtl : public CUIInfoButton {
public:
    CMenuListCellCtl(const CTextInfo& info, CMenuListLineCtl& line, IControlHost* host);
    BOOL Create(HWND parent, UINT id);

    int GetCellHeight() override;
    void SizeToCell(int width, int height) override;
    bool IsClickable() const;
    bool IsHover() const { return hover_; }
    const LOGFONTA& Font() const { return font_; }
    const std::string& Text() const { return text_; }

    // Set when Tab moves the focus, cleared by any mouse press: a focused
    // cell draws its focus rectangle only while it is set.
    static bool keyboardNavigation;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RefreshLook() override;

private:
    void Paint(HDC dc);
    void OnMouseMove(LPARAM lParam);
    void OnLButtonUp(LPARAM lParam);
    void OnEnable();
    bool Inside(LPARAM lParam) const;

    const CTextInfo& info_;
    CMenuListLineCtl& line_;
    IControlHost* host_;
    std::string text_;
    LOGFONTA font_ = {};
    COLORREF normal_;
    COLORREF hoverColor_;
    COLORREF disabled_;
    bool capturing_ = false;
    bool pressed_ = false;
    bool hover_ = false;
};

class CCheckBoxCtl : public CSubclassedWindow {
public:
    CCheckBoxCtl(const CMenuListLine& line, size_t lineIndex, unsigned long panelSerial,
                 IControlHost* host);
    BOOL Create(HWND parent, UINT id, bool visible);
    // Takes the check from the line; only custom-install lines can be
    // changed by the user.
    void CreateMenuListCell();
    // The controller changed the checks: follow the line.
    void OnCheckChanged();
    void SetPicture(const CMaskedImage* picture);

    bool IsChecked() const { return checked_; }
    const CMenuListLine& Line() const { return line_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    const CMenuListLine& line_;
    size_t lineIndex_;
    unsigned long panelSerial_;
    IControlHost* host_;
    const CMaskedImage* picture_ = nullptr;
    bool checked_ = false;
    bool pressed_ = false;
};

class CMenuListLineCtl : public CSubclassedWindow {
public:
    CMenuListLineCtl(const CMenuListLine& line, size_t index, unsigned long panelSerial,
                     IControlHost* host);
    // Creates the window, its check box and its cells.
    BOOL Create(HWND parent, UINT id);

    // The height the line wants within the budget, and its button height.
    int LineHeight(int budget, int& buttonHeight);
    void SizeCells(int width, int height, int buttonHeight);
    void Arrange();
    void SetCheckPicture(const CMaskedImage* picture);
    void OnCheckChanged();
    // The line counts as checked for drawing: its box's state.
    bool IsShownChecked() const;

    const CMenuListLine& Line() const { return line_; }
    CCheckBoxCtl* CheckBox() const { return checkBox_.get(); }
    const std::vector<std::unique_ptr<CUIInfoButton>>& Cells() const { return cells_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    const CMenuListLine& line_;
    size_t index_;
    unsigned long panelSerial_;
    IControlHost* host_;
    std::unique_ptr<CCheckBoxCtl> checkBox_;
    std::vector<std::unique_ptr<CUIInfoButton>> cells_;
};

// A bound cell of any line, shown or not: its key works even without a
// window (a hidden line's clickable text bound to Return still runs).
struct CKeyBindingRecord {
    const CUIInfo* Cell = nullptr;
    bool Pressed = false;
};

class CMenuListCtl : public CSubclassedWindow {
public:
    explicit CMenuListCtl(IControlHost* host = nullptr) : host_(host) {}
    ~CMenuListCtl() override;

    void SetHost(IControlHost* host) { host_ = host; }
    // Rebuilds every line from the description, for the panel with that
    // serial (check-box clicks carry it). The list must be placed first.
    void Fill(const CMenuList* list, unsigned long panelSerial);
    // Reloads the check-box picture and hands it to every line.
    void ReloadCheckImages();

    // The shown cell bound to the key of the message: on key-down any such
    // cell, on key-up only one whose key is held. Null when none.
    CUIInfoButton* FindKeyCell(const MSG& msg) const;
    // The record bound to the key (only asked when no cell answers).
    CKeyBindingRecord* FindKeyRecord(const MSG& msg);
    // The menu list's part of the panel's key handling: a bound cell, else
    // a bound record, takes the key; on key-up its action is posted. TRUE
    // when the message was consumed.
    BOOL TranslateKey(const MSG& msg);
    // The ActionID of a cell description (clickable text or button).
    static ActionID CellAction(const CUIInfo& cell);

    const std::vector<std::unique_ptr<CMenuListLineCtl>>& Lines() const { return lines_; }
    const std::vector<CKeyBindingRecord>& Records() const { return records_; }
    const CMaskedImage& CheckPicture() const { return checkPicture_; }
    // Lines that do not fit the list scroll: the height of all of them,
    // and how far the list is scrolled.
    int ContentHeight() const { return contentHeight_; }
    int ScrollPosition() const { return scrollPosition_; }
    void ScrollTo(int position);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DestroyLines();
    void SetScrollBar(bool on);
    void PlaceLines();
    void OnVScroll(WORD request);

    IControlHost* host_;
    const CMenuList* list_ = nullptr;
    std::vector<std::unique_ptr<CMenuListLineCtl>> lines_;
    CMaskedImage checkPicture_;
    std::vector<CKeyBindingRecord> records_;
    CMenuLineGeometry geometry_;
    int contentHeight_ = 0;
    int scrollPosition_ = 0;
};
