// The parsers that build actions from the script: action sections (an
// ActionMode key and the keys of that kind), the program and event entries
// of menu items, and the FileCopy entries. An action is never read ahead:
// the action map builds it with these parsers each time it is asked for, so
// a script change between two runs is seen by the second. The built-in
// system actions are made from their number alone.
#pragma once

#include <functional>
#include <string>

#include "schema/actions.h"
#include "schema/parser.h"
#include "system/types.h"

class CInfWalkInfo;

// Longest path a FileCopy source or destination may expand to.
const size_t kMaxFileCopyPath = 259;

// InfSection=file,section on the walker's current line.
class CInfSectionParser : public CKeyParser<CInfSection> {
public:
    explicit CInfSectionParser(CInfSection* target = nullptr) : CKeyParser<CInfSection>(target) {}
    BOOL Parse(CInfWalkInfo& walker);
};

// A program list on the walker's current line: programs (resolved from the
// setup base) with the OptionSpec entries that give their arguments. The
// mode is the panel type of a menu item, 0 in action sections; it says
// which fields are programs and which arguments. A program that does not
// exist empties the whole list, entries of earlier keys included.
class CExecListParser : public CKeyParser<CExecList> {
public:
    explicit CExecListParser(int mode, CExecList* target = nullptr)
        : CKeyParser<CExecList>(target), mode_(mode)
    {
    }
    BOOL Parse(CInfWalkInfo& walker);

private:
    int mode_;
};

// interval,name,name... on the walker's current line; names are appended.
class CMonitorListParser : public CKeyParser<CMonitorList> {
public:
    explicit CMonitorListParser(CMonitorList* target = nullptr) : CKeyParser<CMonitorList>(target)
    {
    }
    BOOL Parse(CInfWalkInfo& walker);
};

// ExecMenuItem=panel,item: the menu-item reference in the top panel's map
// (panel alone: an ordinary action reference).
class CExecMenuItemParser : public CKeyParser<unsigned long> {
public:
    explicit CExecMenuItemParser(unsigned long* target = nullptr)
        : CKeyParser<unsigned long>(target)
    {
    }
    BOOL Parse(CInfWalkInfo& walker);
};

// FileCopyAction=reference,reference.
class CFileCopyActionParser : public CKeyParser<CFileCopyAction> {
public:
    explicit CFileCopyActionParser(CFileCopyAction* target = nullptr)
        : CKeyParser<CFileCopyAction>(target)
    {
    }
    BOOL Parse(CInfWalkInfo& walker);
};

// DiagLibrary=library,export,OptionSpec name.
class CDiagLibraryParser : public CKeyParser<CDiagLibrary> {
public:
    explicit CDiagLibraryParser(CDiagLibrary* target = nullptr) : CKeyParser<CDiagLibrary>(target)
    {
    }
    BOOL Parse(CInfWalkInfo& walker);
};

// SuccessValue="value,value,...": replaces the list.
class CSuccessValueListParser : public CKeyParser<CSuccessValueList> {
public:
    explicit CSuccessValueListParser(CSuccessValueList* target = nullptr)
        : CKeyParser<CSuccessValueList>(target)
    {
    }
    BOOL Parse(CInfWalkInfo& walker);
};

// The files of one item's entry in the section FileCopy: source,
// destination, ALWAYS, in threes. Paths have %name% references and
// environment variables expanded; a file whose path expands past
// kMaxFileCopyPath is left out (an LV1 line), never cut. TRUE when the
// entry exists.
class CFileCopyParser : public CSectionParser<CFileCopyList> {
public:
    explicit CFileCopyParser(CFileCopyList* target = nullptr)
        : CSectionParser<CFileCopyList>(target)
    {
    }
    BOOL Parse(CInfWalkInfo& walker, const std::string& itemKey);
};

// An action section: the kind named by its ActionMode, filled from its
// keys. No ActionMode, or an unknown keyword, gives no action. The parser
// always makes the action itself.
class CActionSectionParser : public CSectionParser<CAction> {
public:
    CActionSectionParser() : CSectionParser<CAction>(nullptr) {}
    BOOL Parse(CInfWalkInfo& walker, const std::string& section);
};

// The action of a menu item of panel P: a CActionSoftware on the install
// panels EasyInstall, CustomInstall and DriverInstall (programs from
// P.InstallableSoftware, else InstallableSoftware), a CActionItem on every
// other panel (P.ClickableItem, else ClickableItem), with the item's
// monitor lists and, for software, its event actions. No program entry, or
// one naming a program that does not exist, gives no action.
class CMenuItemActionSectionKeyParser : public CSectionParser<CAction> {
public:
    explicit CMenuItemActionSectionKeyParser(int panelType)
        : CSectionParser<CAction>(nullptr), panelType_(panelType)
    {
    }
    BOOL Parse(CInfWalkInfo& walker, const std::string& panelSection, const std::string& itemKey);

private:
    int panelType_;
};

// Whether the item yields an action: builds it and throws it away.
BOOL MenuItemHasAction(CInfWalkInfo& walker, const std::string& panelSection,
                       const std::string& itemKey, int panelType);

// The built-in system actions: the OK and Cancel answers, quitting, the
// silent installation, restarting, and the program's own error and message
// dialogs.

// The texts of the program's string table that the dialogs show.
const unsigned kTextNoProgram = 1;
const unsigned kTextOK = 2;
const unsigned kTextCancel = 3;
const unsigned kTextConfiguration = 4;
const unsigned kTextNotSilentPanel = 10;
const unsigned kTextFileCopy = 11;

// The string table's English texts, for a build without the resources.
std::string BuiltInSystemText(unsigned id);

class CSystemActionParser : public CSectionParser<CActionObject> {
public:
    // texts gives the string of a string-table number (the program's
    // resources); without it the built-in English texts.
    typedef std::function<std::string(unsigned id)> TextLoader;
    explicit CSystemActionParser(TextLoader texts = nullptr) : texts_(std::move(texts)) {}

    // Makes the system action of the ActionID's low 16 bits. FALSE, and no
    // action, for 0, 9, 13 to 1000 and every script action number.
    BOOL Parse(ActionID action);

private:
    std::string Text(unsigned id) const;

    TextLoader texts_;
};
