// CMain: the [Main] settings of a main script, and the reader that fills
// them when the script is opened.
#pragma once

#include <string>

#include "system/types.h"

class CInfWalkInfo;

struct CMain {
    std::string DirImage;         // image folder, resolved from the setup base
    std::string CurrentDirImage;  // image folder, resolved from this script's folder
    std::string InstallationFlag; // name of the install-state file
    BOOL FirstEasyOnly = FALSE;
    std::string DefPanelSection;  // the panel opened when none is named
    std::string WindowCaption;
    ActionID ExecuteFirst = 0;
};

// Reads every entry of [Main] in order into main (unlisted keys, Include
// and Menubar among them, are skipped here); the walker's position is the
// same afterwards. TRUE when [Main] has entries.
BOOL ReadMainSection(CInfWalkInfo& walker, CMain& main);
