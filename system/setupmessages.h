// The program's own window and thread messages, shared by the application
// thread, the controller and the panel dialog. Cooperating installers send
// some of them too, so the values never change.
#pragma once

#include <windows.h>

#include "system/types.h"

const UINT WM_SETUP_ACTIONDIALOG = WM_APP + 1;
const UINT WM_SETUP_ACTION = WM_APP + 2;
const UINT WM_SETUP_QUIT = WM_APP + 4;
const UINT WM_SETUP_DIALOGCHANGE = WM_APP + 5;
const UINT WM_SETUP_DIALOGREADY = WM_APP + 6;
const UINT WM_SETUP_DIALOGSHOW = WM_APP + 7;
const UINT WM_SETUP_SELECTIONCHANGED = WM_APP + 8;
const UINT WM_SETUP_ENABLECLOSE = WM_APP + 9;
const UINT WM_SETUP_STATUSCHANGED = WM_APP + 10;
const UINT WM_SETUP_ENABLEDIALOG = WM_APP + 11;
const UINT WM_SETUP_CHECKCHANGED = WM_APP + 12;
const UINT WM_SETUP_PREPARE = WM_APP + 15;
const UINT WM_SETUP_SETVALUE = WM_APP + 16;
const UINT WM_SETUP_DEVICEOPSKIP = WM_APP + 17;
const UINT WM_SETUP_BUSYCHANGED = WM_APP + 18;
const UINT WM_SETUP_PUMPMESSAGES = WM_APP + 19;
const UINT WM_SETUP_RESETHOVER = WM_APP + 20;
const UINT WM_TCN_KICKMODULE = 0x7FF1;
