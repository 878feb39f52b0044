// CDialogEntry: one open panel of a main script, from the moment it is
// pushed on the script's panel stack until it is destroyed (from the
// trash of closed panels, or with its script). The stack itself keeps the
// navigation fields; what a panel is made of (its description, options and
// check items) is read by the script schema, which makes the entries
// (IScriptSchema::NewDialogEntry) as objects of its own class.
#pragma once

#include <string>
#include <vector>

#include "script/actionmap.h"
#include "system/types.h"

class CInfWalkInfo;
struct CCommandOptionInfo;

class CDialogEntry {
public:
    explicit CDialogEntry(int panelType)
        : PanelType(panelType), Actions(kPanelActionBase, panelType)
    {
    }
    virtual ~CDialogEntry() {}
    CDialogEntry(const CDialogEntry&) = delete;
    CDialogEntry& operator=(const CDialogEntry&) = delete;

    // The options of section over base (none: an empty record); the
    // entry's options are none afterwards when base carries X.
    virtual void ReadOptions(CInfWalkInfo& script, const std::string& section,
                             const CCommandOptionInfo* base) = 0;
    virtual const CCommandOptionInfo* Options() const = 0;
    // The N: option of the entry's options; 0 when not given.
    virtual unsigned long LanguageOption() const = 0;
    // The items of "<section>.MenuItem" that qualify (read briefly): -1
    // when that section has no entries. The line action of every line
    // whose line number equals language is appended to preselect.
    virtual int ReadMenuItems(CInfWalkInfo& script, const std::string& section,
                              unsigned long language, std::vector<ActionID>& preselect) = 0;
    // The panel description of section; FALSE when it could not be read.
    virtual BOOL ReadDescription(CInfWalkInfo& script, const std::string& section) = 0;
    // The check-item list of a diagnostic panel.
    virtual void ReadCheckItems(CInfWalkInfo& script, const std::string& section) = 0;

    int PanelType;
    std::string Name;          // the section opened (maybe the NoItem variant)
    CActionMap Actions;        // the panel's own actions, from 2001
    ActionID Preselected = 0;  // run by the controller once the panel is open
    BOOL ReturnPoint = FALSE;  // set by the controller for a JUMP with ReturnPoint
    BOOL Diagnostic = FALSE;   // opened while a diagnosis ran
};

// Panel types as the panel stack groups them.
inline bool IsMenuPanelType(int type) { return type == 1 || type == 2 || type == 3 || type == 6; }
inline bool IsProgressPanelType(int type) { return type == 4 || type == 7; }
