// Whether a menu item yields an action. A menu line is offered only when
// its item's action can be built (an item whose program is missing has
// none); the check builds the action and discards it. A test may install
// a check of its own in place of that rule.
#pragma once

#include <functional>
#include <string>

#include "system/types.h"

class CInfWalkInfo;

typedef std::function<BOOL(CInfWalkInfo& walker, const std::string& panelSection,
                           const std::string& itemKey, int panelType)>
    MenuItemActionCheck;

// Installs (or, with an empty function, removes) the process-wide check.
void SetMenuItemActionCheck(MenuItemActionCheck check);

BOOL MenuItemYieldsAction(CInfWalkInfo& walker, const std::string& panelSection,
                          const std::string& itemKey, int panelType);
