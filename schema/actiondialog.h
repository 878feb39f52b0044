// The message dialog of an action S: the section [S.Dialog], which the
// action map prefers over [S] itself. Type names the kind (ASK, INFO, LA,
// ABOUT); without a known Type there is no dialog and the action runs
// nothing.
#pragma once

#include <memory>
#include <string>

#include "schema/actions.h"
#include "schema/parser.h"
#include "schema/uiinfo.h"
#include "system/types.h"

class CDialogSpec;
class CFontSpec;
class CInfWalkInfo;
struct CCommandOptionInfo;

const int kDialogTypeAsk = 1;
const int kDialogTypeInfo = 2;
const int kDialogTypeLicence = 3;  // LA: a scrolling licence text
const int kDialogTypeAbout = 4;

// "ASK", "INFO", "LA", "ABOUT" in any case; 0 for anything else.
int DialogTypeFromKeyword(const std::string& keyword);

// The licence text of an LA dialog.
class CLASpec {
public:
    std::string File;  // completed from the setup base, existing or not
    CFontSpec* Font = nullptr;
};

// The two texts of an ABOUT dialog.
class CAboutString {
public:
    std::string Text1;
    std::string Text2;
    CFontSpec* Font = nullptr;  // none: the dialog's own font
};

class CIconType {
public:
    int Icon = 0;  // 1 to 4 built-in pictures, 5 the program icon, 6 IconFile
    std::string IconFile;
};

// The dialog record: an action (running it shows the dialog and gives the
// action of the chosen button) and a UI element of its own kind.
class CActionDialog : public CActionObject, public CUIInfo {
public:
    CActionDialog() : CActionObject(1), CUIInfo(kUIActionDialog) {}
    CActionObject* Run(IActionController& controller) override;

    int DialogType = 0;
    CTextInfo Message;                      // not shown by ABOUT
    std::unique_ptr<CButtonInfo> ButtonOK;  // only the buttons close the dialog
    std::unique_ptr<CButtonInfo> ButtonCancel;
    std::unique_ptr<CLASpec> LASpec;  // only when the section gives LASpec
    CAboutString AboutString;
    CIconType IconType;
    int DefaultButton = 0;
    std::string DialogSelected;  // the install-state mark of an answered dialog
    BOOL AlwaysShow = FALSE;
    CDialogSpec* Style = nullptr;
};

// LASpec=file,FontSpec on the walker's current line; the record is created
// only when the line gives a file or a font.
class CLASpecParser : public CKeyParser<CLASpec> {
public:
    explicit CLASpecParser(CLASpec* target = nullptr) : CKeyParser<CLASpec>(target) {}
    BOOL Parse(CInfWalkInfo& walker);
};

// AboutString=text,text,FontSpec on the walker's current line.
class CAboutStringParser : public CKeyParser<CAboutString> {
public:
    explicit CAboutStringParser(CAboutString* target = nullptr) : CKeyParser<CAboutString>(target)
    {
    }
    BOOL Parse(CInfWalkInfo& walker);
};

// IconType=number,picture on the walker's current line.
class CIconTypeParser : public CKeyParser<CIconType> {
public:
    explicit CIconTypeParser(CIconType* target = nullptr) : CKeyParser<CIconType>(target) {}
    BOOL Parse(CInfWalkInfo& walker);
};

class CActionDialogSectionParser : public CSectionParser<CActionDialog> {
public:
    // options are the effective options (DEFLABTN: gives the default
    // button); none counts as no options.
    explicit CActionDialogSectionParser(const CCommandOptionInfo* options,
                                        CActionDialog* target = nullptr)
        : CSectionParser<CActionDialog>(target), options_(options)
    {
    }
    // Reads the section named dialogSection (S.Dialog). TRUE when a dialog
    // exists afterwards: one was passed in, or the section has a known Type.
    BOOL Parse(CInfWalkInfo& walker, const std::string& dialogSection);

private:
    const CCommandOptionInfo* options_;
};
