// The controller's rules, apart from its panels and threads: where an
// action chain leads, the check-box
// group rules, what the install-state file records of the panels, and the
// notice a quit sends to the program that started this one.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "system/types.h"

// Where an action chain can lead, without running it: whether a button
// starts an installation (silent mode looks for one; the panel shows such
// buttons as it must) or jumps to the CustomInstall panel.
class IActionController;

// Walks the actions reachable from action, each built afresh through the
// controller and visited once: a dialog's two buttons, the next action of
// EXEC, HIDE, FILECOPY, MESSAGE, PROCEED and menu items, both outcomes of
// FILECOPYCHECK. TRUE on reaching ALLINSTALL or INSTALL that installs
// (software given, or its Skip not set). System actions lead nowhere.
BOOL LeadsToInstall(IActionController& controller, ActionID action, const void* software);
// The same walk; TRUE on reaching a JUMP to the CustomInstall panel.
BOOL LeadsToCustomInstall(IActionController& controller, ActionID action);

// The group rules of the check boxes of an install panel's menu list. A
// line may belong to groups (a bit mask) and carry rule bits that tie it
// to the other lines of its groups: ticking one line can tick or clear
// others, clearing the last line of a group can clear its companions.
// Rule bits of CCheckboxGroup::GroupFlags.
const unsigned long kGroupRuleExclusive = 0x01;      // selecting clears lines outside the group
const unsigned long kGroupRuleSelectMembers = 0x02;  // selecting ticks the other members
const unsigned long kGroupRuleClearMembers = 0x04;   // clearing clears the other members
const unsigned long kGroupRuleFollowOn = 0x08;       // ticked while a member is ticked
const unsigned long kGroupRuleFollowOff = 0x10;      // cleared when no member is left ticked

// One check box as the rules see it. A line without a group has mask 0 and
// no rule bits, and no rule ever touches it.
struct CCheckItemState {
    unsigned long Mask = 0;
    unsigned long Flags = 0;
    BOOL Checked = FALSE;
};

// Toggles items[clicked] and applies the group rules of that click to the
// others. An index out of range changes nothing and gives FALSE.
BOOL ApplyCheckboxGroupRules(std::vector<CCheckItemState>& items, size_t clicked);

// What recording the panel stack in the install-state file does: after a
// panel opened or closed, and with the resume entry before a restart.
class CDialogInfo;

enum class PanelRecording {
    kNothing,          // leave the saved history as it is
    kSaveWithResume,   // save the history with the resume entry
    kSave,             // save the history as it is
    kClear,            // forget the saved history
    kSaveWithSection,  // save the history with a named section added
};

struct CPanelRecordingChoice {
    PanelRecording What = PanelRecording::kNothing;
    std::string Section;  // kSaveWithSection only
};

// stateFileNamed: the root script names an install-state file. current is
// the current panel's description (none while no panel is open); its
// SavePoint decides unless resume is asked for.
CPanelRecordingChoice ChoosePanelRecording(bool stateFileNamed, bool resume,
                                           const CDialogInfo* current);

// The notice a calling program gets when the program quits: the caller
// names a window (W:) and a message to send (Q:) or to post (R:) to it.
// The window handle comes from a command line, so it may name a window
// that is gone, one that has been reused by another program, or one whose
// thread hangs: the send gives up after kQuitNoticeTimeoutMs.
struct CCommandOptionInfo;

enum class QuitNoticeKind { kNone, kSend, kPost };

struct CQuitNotice {
    QuitNoticeKind Kind = QuitNoticeKind::kNone;
    UINT Message = 0;
    unsigned long Window = 0;
};

// The current panel's options decide when they give Q: or R: with W:
// (Q: before R:); otherwise the command line's the same way. panel may be
// none.
CQuitNotice ChooseQuitNotice(const CCommandOptionInfo* panel,
                             const CCommandOptionInfo& commandLine);

const DWORD kQuitNoticeTimeoutMs = 5000;

// Delivers the notice; FALSE when there is none, the window does not exist,
// the send timed out or was given up on a hung window, or the post failed.
BOOL DeliverQuitNotice(const CQuitNotice& notice, DWORD timeoutMs = kQuitNoticeTimeoutMs);
