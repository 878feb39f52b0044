// What the program and the installers it starts agree on besides the
// message numbers (system/setupmessages.h) and the value block
// (engine/valuefeed.h). The contract for installer authors is
// docs/installer-interface.md.
#pragma once

#include <windows.h>

// The registered window message that the script's MESSAGE action
// broadcasts to all top-level windows (wParam 0, lParam the script's
// value). Registered names are shared by every program on the desktop, so
// the name carries the program's own prefix, as the value block's does.
extern const char* const kBroadcastMessageName;  // "SetupLauncherMessage"

// Install status codes an installer sends with WM_TCN_KICKMODULE (0x7FF1).
const unsigned long kKickStatusFinishNow = 2;         // finish at once, or restart needed
const unsigned long kKickStatusDeviceConnected = 101;

// Skip reasons of WM_SETUP_DEVICEOPSKIP that make the next device-setup
// entry be skipped: 0 to 5 except 3.
BOOL IsDeviceopSkipReason(unsigned long reason);
