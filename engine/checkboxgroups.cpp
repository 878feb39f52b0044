/*
 * Works out what one click does to a list of check boxes, in two passes around the toggle. The
 * first applies the rules of the clicked line to the others; the second counts what is left ticked
 * in its group and applies the follow rules that the other lines carry.
 */
#include "engine/checkboxgroups.h"

namespace {

// True when mask has every bit of group: 6 contains 2, but 2 does not contain 6. A group of 0 is
// contained in any mask, which is why lines without a group are kept out below.
bool Contains(unsigned long mask, unsigned long group) { return (mask & group) == group; }

}  // namespace

BOOL ApplyCheckboxGroupRules(std::vector<CCheckItemState>& items, size_t clicked)
{
    if (clicked >= items.size())
        return FALSE;
    const unsigned long group = items[clicked].Mask;
    const unsigned long rules = items[clicked].Flags;
    const bool selecting = !items[clicked].Checked;

    if (group != 0) {
        for (size_t i = 0; i < items.size(); ++i) {
            CCheckItemState& other = items[i];
            if (i == clicked || other.Mask == 0)
                continue;
            if (selecting) {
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

    // Set before the count below, so a line just ticked counts itself and FollowOff can clear
    // others only when the click was a clearing one.
    items[clicked].Checked = selecting ? TRUE : FALSE;
    if (group == 0)
        return TRUE;

    // Lines that only follow the group do not keep it alive once the user
    // clears a member.
    size_t selected = 0;
    // Example: A and B share mask 1, both are ticked and B has FollowOff. Clearing A leaves B
    // uncounted, so the count is 0 and B is cleared too.
    for (const CCheckItemState& item : items)
        if (item.Checked && Contains(item.Mask, group) &&
            (selecting || (item.Flags & kGroupRuleFollowOff) == 0))
            ++selected;
    for (size_t i = 0; i < items.size(); ++i) {
        CCheckItemState& other = items[i];
        if (i == clicked || !Contains(other.Mask, group))
            continue;
        if (selected != 0 && (other.Flags & kGroupRuleFollowOn) != 0)
            other.Checked = TRUE;
        if (selected == 0 && (other.Flags & kGroupRuleFollowOff) != 0)
            other.Checked = FALSE;
    }
    return TRUE;
}
