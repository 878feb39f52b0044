// The checker's rules: which values read other than written, and the
// nearest known name offered as a hint.
#include <gtest/gtest.h>

#include "schema/checkrules.h"

namespace {

// Each row pairs a field form with a text. Numbers are read as far as they are valid, so 9pt gives
// 9 and 1x10 gives 1, while an empty number brings no finding. A colour is checked for its count
// and for each piece: 1,2,3x has the right three pieces, so the finding is about 3x.
TEST(CheckRules, ValuesThatReadOtherThanWritten)
{
    struct Case {
        CheckFieldForm form;
        const char* text;
        const char* problem;  // part of the finding; empty: reads as written
    } cases[] = {
        {kFormNumber, "16", ""},
        {kFormNumber, "0x10", ""},
        {kFormNumber, "-2", ""},
        {kFormNumber, "", ""},
        {kFormNumber, "9pt", "'9pt' reads as the number 9"},
        {kFormNumber, "abc", "reads as the number 0"},
        {kFormNumber, "1x10", "reads as the number 1"},
        {kFormColor, "255,0,0", ""},
        {kFormColor, "0x80,0,0", ""},
        {kFormColor, "255,255", "a colour needs 3 numbers, not 2"},
        {kFormColor, "1,2,3,4", "not 4"},
        {kFormColor, "1,2,3x", "'3x' in this colour reads as the number 3"},
        {kFormPoint, "40,30", ""},
        {kFormPoint, "40", "a position needs 2 numbers, not 1"},
        {kFormRect, "10,20,100,50", ""},
        {kFormRect, "10,20,100", "a rectangle needs 4 numbers, not 3"},
        {kFormYesNo, "yes", ""},
        {kFormYesNo, "No", ""},
        {kFormYesNo, "Ja", "neither Yes nor No"},
        {kFormKeyCode, "return", ""},
        {kFormKeyCode, "Esc", ""},
        {kFormKeyCode, "ENTER", "neither RETURN nor ESC"},
        {kFormAny, "9pt", ""},
    };
    for (const Case& c : cases) {
        std::string problem = ValueFormProblem(c.form, c.text);
        // An empty expectation needs an exact comparison: find with an empty string succeeds on
        // any finding, so such a row could not fail.
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.text;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << ": " << problem;
    }
}

// Names are compared without regard to case, and one letter wrong, left out or swapped with its
// neighbour still gives a hint. Button1 is only one letter away from Button2, but it is in the
// list itself and so gets no hint.
TEST(CheckRules, NearestNameIsAHintOnlyForLikelySlips)
{
    const std::vector<std::string> names = {"ButtonSpec", "FontSpec", "Button1",
                                            "Button2",    "Title",    "Strings"};
    struct Case {
        const char* name;
        const char* nearest;
    } cases[] = {
        {"ButtonSpc", "ButtonSpec"},   // a letter left out
        {"buttonspek", "ButtonSpec"},  // case does not count, one letter wrong
        {"Titel", "Title"},            // two letters swapped
        {"Strngs", "Strings"},
        {"Buton1", "Button1"},
        {"Panel", ""},    // nothing near
        {"Button1", ""},  // the name itself is known: no hint
        {"X", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestName(c.name, names), c.nearest) << c.name;
}

// Keys are looked up by section kind and without regard to case, so TitleString is unknown among
// the action keys. Numbered buttons have an upper limit: button5 is found, Button6 is not.
TEST(CheckRules, KnownKeys)
{
    EXPECT_NE(FindKnownKey(kCheckPanel, "textarea7"), nullptr);
    EXPECT_TRUE(FindKnownKey(kCheckPanel, "TEXTAREA7")->Appends);
    EXPECT_EQ(FindKnownKey(kCheckPanel, "TEXTAREA"),
              nullptr);  // nothing after the prefix: no text area
    EXPECT_NE(FindKnownKey(kCheckPanel, "button5"), nullptr);
    EXPECT_EQ(FindKnownKey(kCheckPanel, "Button6"), nullptr);
    EXPECT_NE(FindKnownKey(kCheckAction, "exec"), nullptr);
    EXPECT_EQ(FindKnownKey(kCheckAction, "TitleString"), nullptr);
    EXPECT_EQ(FindKnownKey(kCheckOther, "Anything"), nullptr);
    // The form depends on the kind of spec as well as on the field number.
    EXPECT_EQ(SpecFieldForm(kCheckFontSpec, 2), kFormNumber);
    EXPECT_EQ(SpecFieldForm(kCheckFontSpec, 4), kFormColor);
    EXPECT_EQ(SpecFieldForm(kCheckButtonSpec, 1), kFormFontSpec);
    EXPECT_TRUE(IsDictionarySection("strings"));
    EXPECT_FALSE(IsDictionarySection("Main"));
}

}  // namespace
