// The sample medium's installer programs: each waits a second, as if it
// installed something, and ends with 0, or with 3010 (restart needed) when
// its command line holds /REBOOT.
#include <windows.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    Sleep(1000);
    return std::strstr(commandLine, "/REBOOT") != nullptr ? 3010 : 0;
}
