// What recording the panel stack in the install-state file does: after a
// panel opened or closed, and with the resume entry before a restart.
#pragma once

#include <string>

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
