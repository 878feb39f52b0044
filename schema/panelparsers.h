// The panel parsers: a whole panel section into its description
// (CDialogInfoSectionParser) and the parsers of its elements, each reading
// the walker's current line; and the two install-panel lookups keyed by a
// software's item key (its install order, its status-window texts).
#pragma once

#include <string>

#include "schema/parser.h"
#include "schema/uiinfo.h"

// CDialogInfoSectionParser: a whole panel section into its description,
// then the panel's menu lines. Every entry is handled in order by the first
// key it matches:
//
//   TitleString, Message, DiskSpace   text, FontSpec, position
//   ScreenImage                       picture file
//   AddImage                          picture, position, picture, position...
//   ScreenColor                       colour
//   Button1 ... Button5               see CButtonInfoParser
//   MenuList                          frame, picture, visible, line height, gap
//   StatusPosition                    position, "UPPER"
//   InstallingTitlePosition           position
//   SavePoint                         "No", "Yes", "Clear" or a mark name
//   ScrollBoxArea                     text, ScrollBoxAreaSpec, rectangle
//   MovieArea                         animation file, position
//   ProgressBar                       three pictures, rectangle, period
//   TEXTAREA<anything>                one more text area
//
// A key given twice: the later entry wins; MenuList and StatusPosition
// change only the fields the later entry gives; TEXTAREA keys append.
// Unknown keys (the options key among them) are skipped.

struct CCommandOptionInfo;

class CDialogInfoSectionParser : public CSectionParser<CDialogInfo> {
public:
    // target: a description whose PanelType is set, or none (then one is
    // made, typed by the section name, when the section has entries).
    // options: the options in effect while the panel is read; may be null.
    explicit CDialogInfoSectionParser(CDialogInfo* target = nullptr,
                                      const CCommandOptionInfo* options = nullptr)
        : CSectionParser(target), options_(options)
    {
    }
    // TRUE when the section has at least one entry.
    BOOL Parse(CInfWalkInfo* walker, const std::string& panelSection);

private:
    const CCommandOptionInfo* options_;
};

// StatusPosition from the walker's current line into an existing record:
// 1 position when given; 2, when given, sets Upper to whether it is
// "UPPER".
class CStatusPositionParser : public CKeyParser<CStatusPosition> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// The SavePoint mode of a value: "No" or empty 0, "Yes" 1, "Clear" 2, any
// other text 3, with that text as the mark name (empty for the others).
int ParseSavePoint(const std::string& value, std::string& name);

// CButtonInfoParser: a button of a panel (Button1 to Button5) or of a
// message dialog, from the walker's current line: 1 caption (substituted),
// 2 ButtonSpec, 3 action reference, 4 position, 5 picture file, 6 element
// type (2, or 3 for a button that keeps its own size), 7 key code ("RETURN",
// "ESC"). Fields not given keep their defaults.

class CButtonInfoParser : public CKeyParser<CButtonInfo> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// Parsers of the text elements of a panel, each reading the walker's
// current line: TitleString, Message and DiskSpace (CTextInfoParser), the
// TEXTAREA keys (CTextAreaInfoParser, CTextAreaInfoListParser) and
// ScrollBoxArea (CScrollBoxAreaInfoParser). Without a target each creates
// one; Parse is TRUE when a target exists afterwards.

// 1 text (substituted, line breaks decoded), 2 FontSpec (none named: the
// default font), 3 position when given.
class CTextInfoParser : public CKeyParser<CTextInfo> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// 1 text (substituted, line breaks decoded), 2 FontSpec, 3 rectangle,
// 4 "RIGHT" or "CENTER" (else left), 5 "FREE".
class CTextAreaInfoParser : public CKeyParser<CTextAreaInfo> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// Appends one text area of the current line to the list.
class CTextAreaInfoListParser : public CKeyParser<CTextAreaInfoList> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// 1 text (substituted, line breaks decoded), 2 ScrollBoxAreaSpec,
// 3 rectangle.
class CScrollBoxAreaInfoParser : public CKeyParser<CScrollBoxAreaInfo> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// Parsers of the picture elements of a panel, each reading the walker's
// current line: AddImage (CAddImageParser), MovieArea (CMovieAreaInfoParser)
// and ProgressBar (CProgressBarInfoParser). Without a target each creates
// one; Parse is TRUE when a target exists afterwards.

// Fields in pairs: a picture file (substituted, completed with the image
// folder), then its position when given.
class CAddImageParser : public CKeyParser<CAddImage> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// 1 animation file (substituted, completed from the setup base whether or
// not it exists), 2 position.
class CMovieAreaInfoParser : public CKeyParser<CMovieAreaInfo> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// 1 to 3 picture files (background, current segment, done part),
// 4 rectangle, 5 timer period in milliseconds (default 20).
class CProgressBarInfoParser : public CKeyParser<CProgressBarInfo> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// CInstallResult: what the installation runner keeps about one software to
// install. Only the part the panel schema fills is here so far: the panel
// and item the software comes from and its place in the install order.

struct CInstallResult {
    std::string PanelSection;
    std::string ItemKey;
    int Order = 0;  // 1-based position in the panel's InstallableSoftware
};

// CSoftwareOrderParser: the install order of one software. The first
// section that exists of "<panel>.InstallableSoftware" and
// "InstallableSoftware" is read from its first entry; the 1-based position
// of the first entry whose key equals the item key (without regard to
// case) becomes Order. FALSE when no entry has the key.

class CSoftwareOrderParser : public CKeyParser<CInstallResult> {
public:
    // target: a result whose PanelSection and ItemKey are set.
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// CStatusWindowSoftwareParser: how one software appears in the install
// status window, from its entry in the section "StatusWindowSoftware":
// 1 to 3 texts (substituted; every "%1" of the third becomes the first),
// 4 to 7 FontSpec references. No entry, no description.

class CStatusWindowSoftwareParser : public CSectionParser<CStatusWindowSoftware> {
public:
    using CSectionParser::CSectionParser;
    BOOL Parse(CInfWalkInfo* walker, const std::string& itemKey);
};
