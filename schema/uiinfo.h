// The in-memory description of a panel and of every element on it, as the
// panel parsers fill it and the panel dialog turns it into controls. Each
// description owns its parts (lines, cells, check-box groups, optional
// elements); spec pointers point into each script file's spec maps and
// are never owned, so a description must not outlive its script. The
// panel type comes from the panel's section name.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "schema/valueforms.h"
#include "system/types.h"

// The panel type of a panel, decided by its section name alone.
const int kPanelOrdinary = 1;
const int kPanelEasyInstall = 2;
const int kPanelCustomInstall = 3;
const int kPanelInstall = 4;
const int kPanelFinish = 5;
const int kPanelDriverInstall = 6;
const int kPanelInstallDriverInstall = 7;
const int kPanelFinishDriverInstall = 8;

// Exact names, compared without regard to case: "EasyInstall" and
// "EasyInstall.NoItem" 2, "Finish.Reboot" 5, ...; any other name 1.
int PanelTypeFromSectionName(const std::string& section);

class CButtonSpec;
class CFontSpec;
class CScrollBoxAreaSpec;

// CUIInfo::Type: what kind of element a description is.
const int kUIText = 0;
const int kUIClickableText = 1;
const int kUIButton = 2;
const int kUISizedButton = 3;  // a button that keeps its own preferred size
const int kUIMenuList = 4;
const int kUIMenuListLine = 5;
const int kUIDialog = 7;
const int kUIActionDialog = 8;
const int kUITextArea = 9;
const int kUIScrollBoxArea = 10;  // also the animation area
const int kUIProgressBar = 11;

// CUIInfo::DefaultKey: the key an element answers (see ParseKeyCode).
const int kDefaultKeyNone = kKeyCodeNone;
const int kDefaultKeyReturn = kKeyCodeReturn;
const int kDefaultKeyEscape = kKeyCodeEscape;

class CUIInfo {
public:
    explicit CUIInfo(int type) : Type(type) {}
    virtual ~CUIInfo();
    CUIInfo(const CUIInfo&) = delete;
    CUIInfo& operator=(const CUIInfo&) = delete;

    int Type;
    std::optional<int> Width;  // fixed width of a menu cell, in pixels
    int DefaultKey = kDefaultKeyNone;
};

class CTextInfo : public CUIInfo {
public:
    CTextInfo();
    ~CTextInfo() override;

    std::string Text;
    CFontSpec* Font = nullptr;
    std::optional<CScriptPoint> Position;

protected:
    explicit CTextInfo(int type);
};

class CClickableTextInfo : public CTextInfo {
public:
    CClickableTextInfo();
    ~CClickableTextInfo() override;

    ActionID Action = 0;
};

class CButtonInfo : public CUIInfo {
public:
    CButtonInfo();
    ~CButtonInfo() override;

    std::string Caption;
    CButtonSpec* ButtonSpec = nullptr;
    std::optional<CScriptPoint> Position;
    ActionID Action = 0;
    std::optional<std::string> ImageFile;
};

// The check box of an install line with the actions run before it is
// ticked or cleared; the mask and flag bits are the controller's.
struct CCheckboxGroup {
    unsigned long GroupMask = 0;
    unsigned long GroupFlags = 0;
    ActionID CheckAction = 0;
    ActionID UncheckAction = 0;
};

// One line of a panel's menu list: one item of its MenuItem section.
class CMenuListLine : public CUIInfo {
public:
    explicit CMenuListLine(int panelType);
    ~CMenuListLine() override;

    int ListLineType;     // the panel type of the panel the line belongs to
    std::string ItemKey;  // the item's key as the script writes it
    ActionID Action = 0;  // the item's action, in the top panel's map
    int Checked = 1;
    int Visible = 1;
    int CheckBoxVisible = 1;
    // Ordinary panels: the number and the second action given with a line.
    int LineNumber = 0;
    ActionID LineAction = 0;
    // Install panels.
    int Size = 0;                   // kilobytes, summed for the disk-space text
    unsigned long ControlFlag = 0;  // low 28 bits of field 4
    unsigned long EntryFlags = 0;   // top 4 bits of field 4
    std::unique_ptr<CCheckboxGroup> CheckboxGroup;
    std::vector<std::unique_ptr<CUIInfo>> Cells;
};

class CMenuList : public CUIInfo {
public:
    CMenuList();
    ~CMenuList() override;

    std::optional<CScriptRect> Frame;
    std::optional<std::string> BackgroundImage;
    int Visible = 1;
    std::optional<int> LineHeight;
    std::optional<int> LineGap;
    std::vector<std::unique_ptr<CMenuListLine>> Lines;
};

const int kAlignLeft = 0;
const int kAlignRight = 1;
const int kAlignCenter = 2;

class CTextAreaInfo : public CUIInfo {
public:
    CTextAreaInfo();
    ~CTextAreaInfo() override;

    std::string Text;
    CFontSpec* Font = nullptr;
    CScriptRect Rect;
    int Align = kAlignLeft;
    int Free = 0;  // 1 for "FREE"
};

typedef std::vector<std::unique_ptr<CTextAreaInfo>> CTextAreaInfoList;

class CScrollBoxAreaInfo : public CUIInfo {
public:
    CScrollBoxAreaInfo();
    ~CScrollBoxAreaInfo() override;

    std::string Text;
    CScrollBoxAreaSpec* Spec = nullptr;
    CScriptRect Rect;
};

class CMovieAreaInfo : public CUIInfo {
public:
    CMovieAreaInfo();
    ~CMovieAreaInfo() override;

    std::string File;  // the animation file
    CScriptPoint Position;
};

const int kDefaultProgressPeriod = 20;  // milliseconds

class CProgressBarInfo : public CUIInfo {
public:
    CProgressBarInfo();
    ~CProgressBarInfo() override;

    std::string BackImage;     // background
    std::string SegmentImage;  // the current segment
    std::string DoneImage;     // the part done
    CScriptRect Rect;
    // Timer period in milliseconds, as written: 0 is kept, the control
    // decides what a zero period means.
    int Period = kDefaultProgressPeriod;
};

struct CStatusPosition {
    std::optional<CScriptPoint> Position;
    int Upper = 0;  // 1 for "UPPER"
};

struct CAddImageEntry {
    std::string File;
    std::optional<CScriptPoint> Position;
};

struct CAddImage {
    std::vector<CAddImageEntry> Images;
};

// One installable software in the install status window. Action and
// Visible are set by the caller from the software's line; State is kept by
// the installation runner.
const int kSoftwareWaiting = 0;
const int kSoftwareInstalling = 1;
const int kSoftwareDone = 2;

struct CStatusWindowSoftware {
    ActionID Action = 0;
    int State = kSoftwareWaiting;
    std::string Text1;
    std::string Text2;
    std::string Text3;
    CFontSpec* Font1 = nullptr;
    CFontSpec* Font2 = nullptr;
    CFontSpec* Font3 = nullptr;
    CFontSpec* Font4 = nullptr;
    int Visible = 1;
};

// CDialogInfo::SavePoint modes (their meaning is the install-state file's).
const int kSavePointNo = 0;
const int kSavePointYes = 1;
const int kSavePointClear = 2;
const int kSavePointNamed = 3;

const int kPanelButtonCount = 5;

// A whole panel: its section's keys and its menu lines.
class CDialogInfo : public CUIInfo {
public:
    explicit CDialogInfo(int panelType = kPanelOrdinary);
    ~CDialogInfo() override;

    int PanelType;
    std::unique_ptr<CTextInfo> Title;
    std::unique_ptr<CTextInfo> Message;
    std::optional<std::string> ScreenImage;
    std::unique_ptr<CAddImage> AddImages;
    std::optional<CScriptColor> ScreenColor;
    std::array<std::unique_ptr<CButtonInfo>, kPanelButtonCount> Buttons;
    CMenuList MenuList;
    std::unique_ptr<CTextInfo> DiskSpace;
    std::optional<CScriptPoint> InstallingTitlePosition;
    CStatusPosition StatusPosition;
    int SavePoint = kSavePointNo;
    std::string SavePointName;  // mode kSavePointNamed only
    CTextAreaInfoList TextAreas;
    std::unique_ptr<CScrollBoxAreaInfo> ScrollBoxArea;
    std::unique_ptr<CMovieAreaInfo> MovieArea;
    std::unique_ptr<CProgressBarInfo> ProgressBar;
};
