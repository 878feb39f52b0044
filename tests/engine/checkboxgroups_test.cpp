/*
 * Checks what one click does to a list of check lines that influence each other through masks and
 * flags. Each table row gives the states before the click; ApplyCheckboxGroupRules flips the
 * clicked line, applies the rules to the vector in place, and States turns the result into a
 * string to compare. A line holds the group when its mask has every bit of the clicked line's
 * mask, so mask 7 holds group 3 but mask 1 does not.
 */
#include "engine/checkboxgroups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::vector<CCheckItemState> items;
    size_t clicked;
    const char* expected;  // the Checked states after the click, "1" or "0" per item
};

std::string States(const std::vector<CCheckItemState>& items)
{
    std::string out;
    for (const CCheckItemState& item : items)
        out += item.Checked ? '1' : '0';
    return out;
}

CCheckItemState Item(unsigned long mask, unsigned long flags, BOOL checked)
{
    CCheckItemState item;
    item.Mask = mask;
    item.Flags = flags;
    item.Checked = checked;
    return item;
}

TEST(CheckboxGroups, RulesOfOneClick)
{
    // In the first 0x01 row the clicked line has mask 1: mask 2 lacks that bit and is cleared,
    // mask 3 has it and stays, and mask 0 is in no group and stays, which gives "1011".
    const Case cases[] = {
        {"no group: only the clicked line changes", {Item(0, 0, 1), Item(1, 0x1F, 1)}, 0, "01"},
        {"0x01 selecting clears lines whose mask does not hold the group",
         {Item(1, 0x01, 0), Item(2, 0, 1), Item(3, 0, 1), Item(0, 0, 1)}, 0, "1011"},
        {"0x01 has no effect when clearing", {Item(1, 0x01, 1), Item(2, 0, 1)}, 0, "01"},
        {"0x02 selecting ticks lines whose mask holds the group",
         {Item(1, 0x02, 0), Item(1, 0, 0), Item(3, 0, 0), Item(2, 0, 0), Item(0, 0, 0)}, 0,
         "11100"},
        {"selecting clears exclusive lines with bits outside the group",
         {Item(1, 0, 0), Item(2, 0x01, 1), Item(1, 0x01, 1), Item(3, 0x01, 1)}, 0, "1010"},
        {"0x04 clearing clears lines whose mask holds the group",
         {Item(1, 0x04, 1), Item(1, 0, 1), Item(3, 0, 1), Item(2, 0, 1)}, 0, "0001"},
        {"0x04 has no effect when selecting", {Item(1, 0x04, 0), Item(1, 0, 0)}, 0, "10"},
        {"0x08 follows a ticked member",
         {Item(1, 0, 0), Item(1, 0x08, 0), Item(2, 0x08, 0)}, 0, "110"},
        {"0x08 stays off when the last member is cleared",
         {Item(1, 0, 1), Item(1, 0x08, 0)}, 0, "00"},
        {"0x10 is cleared with the last selected member",
         {Item(1, 0, 1), Item(1, 0x10, 1), Item(2, 0x10, 1)}, 0, "001"},
        {"0x10 stays while another member is ticked",
         {Item(1, 0, 1), Item(1, 0x10, 1), Item(1, 0, 1)}, 0, "011"},
        {"0x10 lines count as members when selecting",
         {Item(1, 0, 0), Item(1, 0x10, 1)}, 0, "11"},
        {"0x04 and 0x10 together clear the whole group",
         {Item(1, 0x04, 1), Item(1, 0x10, 1), Item(1, 0, 1)}, 0, "000"},
        {"a wider group holds the clicked one's bits",
         {Item(3, 0x02, 0), Item(1, 0, 0), Item(3, 0, 0), Item(7, 0, 0)}, 0, "1011"},
        {"sample medium: ticking the utility ticks the driver",
         {Item(1, 0x01, 0), Item(1, 0x02, 0), Item(0, 0, 0)}, 1, "110"},
        {"sample medium: ticking the driver alone",
         {Item(1, 0x01, 0), Item(1, 0x02, 0), Item(0, 0, 1)}, 0, "101"},
    };
    for (const Case& c : cases) {
        // The rules write into the vector they are given, and the table is const, so each row
        // works on a copy.
        std::vector<CCheckItemState> items = c.items;
        // The result is TRUE even for a clicked line with mask 0, where no other line can follow.
        EXPECT_TRUE(ApplyCheckboxGroupRules(items, c.clicked)) << c.name;
        EXPECT_EQ(States(items), c.expected) << c.name;
    }
}

TEST(CheckboxGroups, IndexOutOfRangeChangesNothing)
{
    std::vector<CCheckItemState> items = {Item(1, 0x02, 0), Item(1, 0, 0)};
    EXPECT_FALSE(ApplyCheckboxGroupRules(items, 2));
    EXPECT_EQ(States(items), "00");
    std::vector<CCheckItemState> none;
    EXPECT_FALSE(ApplyCheckboxGroupRules(none, 0));
}

}  // namespace
