// The sample medium's installer programs (the driver and the utility):
// each waits a second, as if it installed something, notes what it
// installed in "<Program Files>\Sample Device\<its folder>.txt" with its
// arguments, and ends with 0, or with 3010 (restart needed) when its
// command line holds /REBOOT.
#include <windows.h>

#include <cstring>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    Sleep(1000);
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path(self, n);
    std::string folder = path.substr(0, path.find_last_of('\\'));
    std::string name = folder.substr(folder.find_last_of('\\') + 1);

    char programFiles[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("ProgramFiles", programFiles, sizeof programFiles);
    if (length > 0 && length < sizeof programFiles) {
        std::string target = std::string(programFiles) + "\\Sample Device";
        CreateDirectoryA(target.c_str(), nullptr);
        HANDLE file = CreateFileA((target + "\\" + name + ".txt").c_str(), GENERIC_WRITE, 0,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            std::string text = name + " installed [" + commandLine + "]\r\n";
            DWORD written = 0;
            WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            CloseHandle(file);
        }
    }
    return std::strstr(commandLine, "/REBOOT") != nullptr ? 3010 : 0;
}
