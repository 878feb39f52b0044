/*
 * Checks in one table which recording action follows from a state file, the resume flag and the
 * open panel's SavePoint. Each row passes its panel, or null, to ChoosePanelRecording and compares
 * both the action and the section name. The rows show the precedence: without a state file nothing
 * is recorded, then resume wins, and only after these does the panel count.
 */
#include "engine/panelrecording.h"

#include <gtest/gtest.h>

#include "schema/uiinfo.h"

namespace {

TEST(PanelRecording, WhatIsRecorded)
{
    struct Case {
        const char* name;
        bool stateFile;
        bool resume;
        bool panel;
        int savePoint;
        PanelRecording expected;
        const char* section;
    } cases[] = {
        {"no state file, resume", false, true, true, kSavePointYes, PanelRecording::kNothing, ""},
        {"no state file, Yes", false, false, true, kSavePointYes, PanelRecording::kNothing, ""},
        {"resume, whatever the panel says", true, true, true, kSavePointClear,
         PanelRecording::kSaveWithResume, ""},
        {"resume without a panel", true, true, false, 0, PanelRecording::kSaveWithResume, ""},
        {"SavePoint No", true, false, true, kSavePointNo, PanelRecording::kNothing, ""},
        {"SavePoint Yes", true, false, true, kSavePointYes, PanelRecording::kSave, ""},
        {"SavePoint Clear", true, false, true, kSavePointClear, PanelRecording::kClear, ""},
        {"SavePoint named", true, false, true, kSavePointNamed, PanelRecording::kSaveWithSection,
         "Resume.Here"},
        {"an unknown mode", true, false, true, 7, PanelRecording::kNothing, ""},
        {"no panel open", true, false, false, 0, PanelRecording::kNothing, ""},
    };
    // An unknown mode such as 7 and a missing panel both end in kNothing, not in a save. The
    // section name is filled for kSavePointNamed and empty in the other rows.
    for (const Case& c : cases) {
        CDialogInfo panel;
        panel.SavePoint = c.savePoint;
        if (c.savePoint == kSavePointNamed)
            panel.SavePointName = "Resume.Here";
        CPanelRecordingChoice choice =
            ChoosePanelRecording(c.stateFile, c.resume, c.panel ? &panel : nullptr);
        EXPECT_EQ(choice.What, c.expected) << c.name;
        EXPECT_EQ(choice.Section, c.section) << c.name;
    }
}

}  // namespace
