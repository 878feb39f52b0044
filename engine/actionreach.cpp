/*
 * Searches the graph of actions depth first for one that meets a goal. The two public functions
 * differ only in the goal they hand to Reaches, which builds each action through the controller,
 * tests it and then goes on to what Followers names. Nothing is executed, and the set of visited
 * actions belongs to a single query.
 */
#include "engine/actionreach.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "schema/actioncontroller.h"
#include "schema/actiondialog.h"
#include "schema/actions.h"
#include "schema/valueforms.h"

namespace {

typedef std::function<bool(const CActionObject&)> Goal;

// The actions that follow one, as identifiers.
std::vector<ActionID> Followers(const CActionObject& object)
{
    if (object.IsDialog()) {
        const CActionDialog& dialog = static_cast<const CActionDialog&>(object);
        // A missing button gives 0 in place of an action.
        return {dialog.ButtonOK ? dialog.ButtonOK->Action : 0,
                dialog.ButtonCancel ? dialog.ButtonCancel->Action : 0};
    }
    const CAction& action = static_cast<const CAction&>(object);
    // Kinds not listed end their branch, among them the installs and JUMP that the goals look for.
    switch (action.Kind) {
    case kActionExec:
    case kActionHide:
    case kActionFileCopy:
    case kActionMessage:
    case kActionProceed:
    case kActionItem:
        return {action.NextAction};
    case kActionFileCopyCheck:
        return {action.FileCopyAction.First, action.FileCopyAction.Second};
    default:
        return {};
    }
}

bool Reaches(IActionController& controller, ActionID action, const Goal& goal,
             std::set<ActionID>& visited)
{
    // The insert fails for an action already seen, so a chain that loops back to itself still
    // ends.
    if (ActionNumber(action) <= kSystemActionLast || !visited.insert(action).second)
        return false;
    std::unique_ptr<CActionObject> object(controller.GetAction(action));
    if (!object)
        return false;
    // Tested before the followers, so the starting action itself can satisfy the goal.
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
    Goal goal = [software](const CActionObject& object) {
        if (object.IsDialog())
            return false;
        const CAction& each = static_cast<const CAction&>(object);
        // Without software, an install whose Skip is set does not count, and the search goes on
        // along the other branches.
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
