// The group rules of the check boxes of an install panel's menu list. A
// line may belong to groups (a bit mask) and carry rule bits that tie it
// to the other lines of its groups: ticking one line can tick or clear
// others, clearing the last line of a group can clear its companions.
#pragma once

#include <cstddef>
#include <vector>

#include "system/types.h"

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
