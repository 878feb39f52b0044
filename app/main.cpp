#include <windows.h>

#include "app/setupapp.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // Control held while the program starts traces the whole run: read
    // before anything else, so that a short press still counts.
    const bool traceRun = (GetAsyncKeyState(VK_CONTROL) & 0xA000) != 0;
    // The one application object, for the life of the process.
    CSetupApp app(traceRun);
    return app.Main();
}
