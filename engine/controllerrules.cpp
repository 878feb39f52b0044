/*
 * Answers questions about action chains, applies check-box group rules, chooses how panels are
 * recorded, and picks and delivers the quit notice. These parts share no state and work from their
 * arguments. Both chain questions use one recursive walk and differ only in the goal they hand it.
 * For recording and quitting, the choice is returned as a plain value, and only DeliverQuitNotice
 * touches a window. The check-box rules change the caller's list in place.
 */
#include "engine/controllerrules.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "schema/actioncontroller.h"
#include "schema/actiondialog.h"
#include "schema/actions.h"
#include "schema/commandoption.h"
#include "schema/uiinfo.h"
#include "schema/valueforms.h"
#include "system/mbcs.h"
#include "system/tracelog.h"

namespace {

// Receives every object the walk builds, dialogs included, so a goal must test IsDialog before it
// casts to CAction.
typedef std::function<bool(const CActionObject&)> Goal;

// The actions that follow one, as identifiers.
std::vector<ActionID> Followers(const CActionObject& object)
{
    if (object.IsDialog()) {
        const CActionDialog& dialog = static_cast<const CActionDialog&>(object);
        return {dialog.ButtonOK ? dialog.ButtonOK->Action : 0,
                dialog.ButtonCancel ? dialog.ButtonCancel->Action : 0};
    }
    const CAction& action = static_cast<const CAction&>(object);
    switch (action.Kind) {
    case kActionExec:
    case kActionHide:
    case kActionFileCopy:
    case kActionMessage:
    case kActionProceed:
    case kActionItem: return {action.NextAction};
    // The check is not run here, so its outcome is unknown and both ways are followed.
    case kActionFileCopyCheck: return {action.FileCopyAction.First, action.FileCopyAction.Second};
    // The chain ends at any other kind. A jump, for instance, is shown to the goal but not
    // followed.
    default: return {};
    }
}

bool Reaches(IActionController& controller, ActionID action, const Goal& goal,
             std::set<ActionID>& visited)
{
    // insert gives false for an action already seen, which ends loops: with A leading to B and B
    // back to A, the second visit to A stops. Without it the recursion would not end.
    if (ActionNumber(action) <= kSystemActionLast || !visited.insert(action).second)
        return false;
    // Owned here, so each object on the current path lives until its followers have been walked.
    std::unique_ptr<CActionObject> object(controller.GetAction(action));
    if (!object)
        return false;
    // Tested before the followers, so the action the caller asked about can itself be the answer.
    if (goal(*object))
        return true;
    for (ActionID next : Followers(*object))
        if (Reaches(controller, next, goal, visited))
            return true;
    return false;
}

}  // namespace

BOOL LeadsToInstall(IActionController& controller, ActionID action, const void* software)
{
    std::set<ActionID> visited;
    // The software pointer is only compared with null, never followed. An INSTALL with Skip set
    // and no software misses the goal, and as it has no followers its branch ends there.
    Goal goal = [software](const CActionObject& object) {
        if (object.IsDialog())
            return false;
        const CAction& each = static_cast<const CAction&>(object);
        return (each.Kind == kActionAllInstall || each.Kind == kActionInstall) &&
               (software != nullptr || !each.Skip);
    };
    return Reaches(controller, action, goal, visited) ? TRUE : FALSE;
}

BOOL LeadsToCustomInstall(IActionController& controller, ActionID action)
{
    std::set<ActionID> visited;
    Goal goal = [](const CActionObject& object) {
        if (object.IsDialog())
            return false;
        const CAction& each = static_cast<const CAction&>(object);
        return each.Kind == kActionJump && IsKeyword(each.InfSection.Section, "CustomInstall");
    };
    return Reaches(controller, action, goal, visited) ? TRUE : FALSE;
}

namespace {

// True only if mask has every bit of group: 0x07 contains 0x05, but 0x04 does not, though they
// overlap. A group of 0 would be contained in any mask, so the callers use this only once group is
// known not to be 0.
bool Contains(unsigned long mask, unsigned long group) { return (mask & group) == group; }

}  // namespace

BOOL ApplyCheckboxGroupRules(std::vector<CCheckItemState>& items, size_t clicked)
{
    if (clicked >= items.size())
        return FALSE;
    const unsigned long group = items[clicked].Mask;
    const unsigned long rules = items[clicked].Flags;
    // The state the click leads to. The clicked line keeps its old state until the rules for the
    // others have run.
    const bool selecting = !items[clicked].Checked;

    if (group != 0) {
        for (size_t i = 0; i < items.size(); ++i) {
            CCheckItemState& other = items[i];
            if (i == clicked || other.Mask == 0)
                continue;
            if (selecting) {
                // Selecting an exclusive line with mask 0x01 clears a line with mask 0x02 and
                // leaves one with 0x03 alone.
                if ((rules & kGroupRuleExclusive) != 0 && !Contains(other.Mask, group))
                    other.Checked = FALSE;
                if ((rules & kGroupRuleSelectMembers) != 0 && Contains(other.Mask, group))
                    other.Checked = TRUE;
            } else if ((rules & kGroupRuleClearMembers) != 0 && Contains(other.Mask, group)) {
                other.Checked = FALSE;
            }
        }
        // An exclusive line elsewhere gives way to any selection that does
        // not cover all of its own groups.
        if (selecting)
            for (size_t i = 0; i < items.size(); ++i)
                if (i != clicked && (items[i].Flags & kGroupRuleExclusive) != 0 &&
                    items[i].Mask != 0 && (items[i].Mask & ~group) != 0)
                    items[i].Checked = FALSE;
    }

    // Must come before the count below, which has to see the clicked line in its new state.
    items[clicked].Checked = selecting ? TRUE : FALSE;
    if (group == 0)
        return TRUE;

    // Lines that only follow the group do not keep it alive once the user
    // clears a member.
    size_t selected = 0;
    // If A is cleared and B, in the same group, is ticked with the follow-off rule, B is not
    // counted; selected is 0 and B is cleared below. Counted, B would keep itself ticked.
    for (const CCheckItemState& item : items)
        if (item.Checked && Contains(item.Mask, group) &&
            (selecting || (item.Flags & kGroupRuleFollowOff) == 0))
            ++selected;
    for (size_t i = 0; i < items.size(); ++i) {
        CCheckItemState& other = items[i];
        // The clicked line is left out so that its own follow rule cannot undo the click. The
        // count is not renewed while this loop changes other lines.
        if (i == clicked || !Contains(other.Mask, group))
            continue;
        if (selected != 0 && (other.Flags & kGroupRuleFollowOn) != 0)
            other.Checked = TRUE;
        if (selected == 0 && (other.Flags & kGroupRuleFollowOff) != 0)
            other.Checked = FALSE;
    }
    return TRUE;
}

CPanelRecordingChoice ChoosePanelRecording(bool stateFileNamed, bool resume,
                                           const CDialogInfo* current)
{
    CPanelRecordingChoice choice;
    if (!stateFileNamed)
        return choice;
    // Comes before the test for a panel, so a resume is recorded even when none is open.
    if (resume) {
        choice.What = PanelRecording::kSaveWithResume;
        return choice;
    }
    if (current == nullptr)
        return choice;
    switch (current->SavePoint) {
    case kSavePointYes: choice.What = PanelRecording::kSave; break;
    case kSavePointClear: choice.What = PanelRecording::kClear; break;
    case kSavePointNamed:
        choice.What = PanelRecording::kSaveWithSection;
        choice.Section = current->SavePointName;
        break;
    default: break;
    }
    return choice;
}

namespace {

const char* const kLogName = "CSetupDoc::RunActionQuit()";

// Leaves notice untouched when it gives false, so the caller can try the next options with the
// same object.
bool Choose(const CCommandOptionInfo& options, CQuitNotice& notice)
{
    if (!options.CallerWindow)
        return false;
    if (options.QuitSendMessage) {
        notice.Kind = QuitNoticeKind::kSend;
        notice.Message = static_cast<UINT>(*options.QuitSendMessage);
    } else if (options.QuitPostMessage) {
        notice.Kind = QuitNoticeKind::kPost;
        notice.Message = static_cast<UINT>(*options.QuitPostMessage);
    } else {
        return false;
    }
    notice.Window = *options.CallerWindow;
    return true;
}

}  // namespace

CQuitNotice ChooseQuitNotice(const CCommandOptionInfo* panel, const CCommandOptionInfo& commandLine)
{
    CQuitNotice notice;
    // Window and message must come from the same source: a panel that gives a window but no
    // message is passed over whole, and its window is not joined to the command line's message.
    if (panel != nullptr && Choose(*panel, notice))
        return notice;
    // The result is not needed, because a notice left at kNone already says that there is nothing
    // to deliver.
    Choose(commandLine, notice);
    return notice;
}

BOOL DeliverQuitNotice(const CQuitNotice& notice, DWORD timeoutMs)
{
    if (notice.Kind == QuitNoticeKind::kNone)
        return FALSE;
    // The handle is kept as an unsigned long and is widened to pointer size before it becomes an
    // HWND.
    HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(notice.Window));
    // Holds only for this moment; the window can vanish right afterwards, so the post and the send
    // still check their own results.
    if (!IsWindow(window)) {
        TraceLV1("%s caller window 0x%08lX does not exist: no notice", kLogName, notice.Window);
        return FALSE;
    }
    if (notice.Kind == QuitNoticeKind::kPost) {
        TraceLV3("%s PostMessage Window = 0x%08lX Message = 0x%04X", kLogName, notice.Window,
                 notice.Message);
        // TRUE here means the message was queued, not that the caller has handled it.
        if (PostMessageA(window, notice.Message, 0, 0))
            return TRUE;
        TraceApiError(GetLastError());
        return FALSE;
    }
    TraceLV3("%s SendMessage Window = 0x%08lX Message = 0x%04X", kLogName, notice.Window,
             notice.Message);
    // A caller that hangs, or a handle that now belongs to a program that
    // does not answer, must not keep this program from ending.
    DWORD_PTR answer = 0;
    // Only the call's own result counts; the window's answer is ignored, so a reply of 0 is still
    // a delivery.
    if (SendMessageTimeoutA(window, notice.Message, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, timeoutMs,
                            &answer) != 0)
        return TRUE;
    // Read before tracing, since calls made in between could overwrite the thread's last error.
    DWORD error = GetLastError();
    TraceLV1("%s caller window 0x%08lX did not answer within %lu ms", kLogName, notice.Window,
             static_cast<unsigned long>(timeoutMs));
    TraceApiError(error);
    return FALSE;
}
