#include <windows.h>

#include "app/setupapp.h"

// The one application object. It is built before WinMain runs, so the
// Control key is read as early as the process allows.
static CSetupApp theApp;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return theApp.Main(); }
