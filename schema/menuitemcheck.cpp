/*
 * Decides whether a menu item yields an action by asking the installed process-wide check or, when
 * none is installed, MenuItemHasAction.
 */
#include "schema/menuitemcheck.h"

#include "schema/actionparsers.h"

namespace {

MenuItemActionCheck& InstalledCheck()
{
    // Constructed on first use, so a check can be installed even during static initialisation.
    static MenuItemActionCheck check;
    return check;
}

}  // namespace

void SetMenuItemActionCheck(MenuItemActionCheck check) { InstalledCheck() = std::move(check); }

BOOL MenuItemYieldsAction(CInfWalkInfo& walker, const std::string& panelSection,
                          const std::string& itemKey, int panelType)
{
    const MenuItemActionCheck& check = InstalledCheck();
    return check ? check(walker, panelSection, itemKey, panelType)
                 : MenuItemHasAction(walker, panelSection, itemKey, panelType);
}
