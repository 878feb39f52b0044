/*
 * Defines the broadcast's name and tests skip reasons: 2 passes, 3 and 6 do not.
 */
#include "engine/installerinterface.h"

const char* const kBroadcastMessageName = "SetupLauncherMessage";

BOOL IsDeviceopSkipReason(unsigned long reason) { return reason <= 5 && reason != 3; }
