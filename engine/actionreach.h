// Where an action chain can lead, without running it: whether a button
// starts an installation (silent mode looks for one; the panel shows such
// buttons as it must) or jumps to the CustomInstall panel.
#pragma once

#include "system/types.h"

class IActionController;

// Walks the actions reachable from action, each built afresh through the
// controller and visited once: a dialog's two buttons, the next action of
// EXEC, HIDE, FILECOPY, MESSAGE, PROCEED and menu items, both outcomes of
// FILECOPYCHECK. TRUE on reaching ALLINSTALL or INSTALL that installs
// (software given, or its Skip not set). System actions lead nowhere.
BOOL LeadsToInstall(IActionController& controller, ActionID action, const void* software);
// The same walk; TRUE on reaching a JUMP to the CustomInstall panel.
BOOL LeadsToCustomInstall(IActionController& controller, ActionID action);
