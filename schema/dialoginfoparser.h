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
#pragma once

#include <string>

#include "schema/parser.h"
#include "schema/uiinfo.h"

class CInfWalkInfo;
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
