// CMain: the [Main] settings of a main script, filled by the schema's
// [Main] reader when the script is opened (see IScriptSchema).
#pragma once

#include <memory>
#include <string>

#include "system/types.h"

// The about item of the main window's system menu.
struct CMenubar {
    std::string Caption;  // substituted
    ActionID Action = 0;  // the action the item runs
};

struct CMain {
    std::string DirImage;          // image folder, resolved from the setup base
    std::string CurrentDirImage;   // image folder, resolved from this script's folder
    std::string InstallationFlag;  // name of the install-state file
    BOOL FirstEasyOnly = FALSE;
    std::string DefPanelSection;  // the panel opened when none is named
    std::string WindowCaption;
    std::unique_ptr<CMenubar> Menubar;  // none when [Main] has no Menubar value
    ActionID ExecuteFirst = 0;
};
