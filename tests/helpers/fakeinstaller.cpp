// An installer program for the tests. It appends a line to its log
// (install.log beside itself, or the file SETUP_TEST_INSTALL_LOG names)
// with its file name and its arguments, does what its arguments ask,
// appends "NAME end", and exits with a code taken from /exit:N or else from
// its own file name, so a test can copy it under several names:
//
//   inst_0.exe, inst_3010.exe, inst_m1.exe (-1), inst_m2.exe (-2) ...
//
// Arguments (any order):
//   /exit:N             exit code (decimal, may be negative)
//   /sleep:MS           run that long first
//   /file:PATH          create PATH (the installed file), holding the name
//   /hold:NAME:MS       hold a named mutex for MS (another installation)
//   /report:CODE        send message 0x7FF1 with CODE to the set-up window
//   /wait:PATH          wait until PATH exists (a test releases the program)
//
// Other arguments are only logged. Exit code 10: a malformed /hold.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The log: SETUP_TEST_INSTALL_LOG when set (every installer of a run into
// one file, in the order they ran), else install.log beside the program.
std::string LogPath(const std::string& folder)
{
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("SETUP_TEST_INSTALL_LOG", path, sizeof path);
    if (n > 0 && n < sizeof path)
        return std::string(path, n);
    return folder + "\\install.log";
}

std::string OwnPath()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, n);
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }
std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

void AppendLine(const std::string& file, const std::string& line)
{
    // Several installers may log at once: the append is one write.
    HANDLE f = CreateFileA(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return;
    std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

// The code in a file name: the digits after the last '_', "m" meaning minus.
long CodeFromName(const std::string& name)
{
    size_t at = name.find_last_of('_');
    if (at == std::string::npos)
        return 0;
    const char* p = name.c_str() + at + 1;
    bool negative = false;
    if (*p == 'm' || *p == 'M') {
        negative = true;
        ++p;
    }
    long code = std::strtol(p, nullptr, 10);
    return negative ? -code : code;
}

bool Arg(const char* arg, const char* name, std::string& value)
{
    size_t n = std::strlen(name);
    if (_strnicmp(arg, name, n) != 0)
        return false;
    value = arg + n;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string self = OwnPath();
    std::string args = GetCommandLineA();
    // The log names the program and what followed the program text.
    size_t at = 0;
    if (!args.empty() && args[0] == '"')
        at = args.find('"', 1);
    else
        at = args.find(' ');
    std::string tail = at == std::string::npos ? "" : args.substr(at + 1);
    while (!tail.empty() && tail[0] == ' ')
        tail.erase(0, 1);
    AppendLine(LogPath(FolderOf(self)), NameOf(self) + " [" + tail + "]");

    long code = CodeFromName(NameOf(self));
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (Arg(argv[i], "/exit:", value)) {
            code = std::strtol(value.c_str(), nullptr, 10);
        } else if (Arg(argv[i], "/sleep:", value)) {
            Sleep(std::strtoul(value.c_str(), nullptr, 10));
        } else if (Arg(argv[i], "/file:", value)) {
            AppendLine(value, NameOf(self));
        } else if (Arg(argv[i], "/hold:", value)) {
            size_t colon = value.find(':');
            if (colon == std::string::npos)
                return 10;
            HANDLE mutex = CreateMutexA(nullptr, TRUE, value.substr(0, colon).c_str());
            AppendLine(LogPath(FolderOf(self)), NameOf(self) + " holding");
            Sleep(std::strtoul(value.c_str() + colon + 1, nullptr, 10));
            AppendLine(LogPath(FolderOf(self)), NameOf(self) + " released");
            if (mutex != nullptr) {
                ReleaseMutex(mutex);
                CloseHandle(mutex);
            }
        } else if (Arg(argv[i], "/report:", value)) {
            HWND window = FindWindowA("#32770", nullptr);
            if (window != nullptr)
                SendMessageA(window, 0x7FF1, std::strtol(value.c_str(), nullptr, 10), 0);
        } else if (Arg(argv[i], "/wait:", value)) {
            // A test that has ended removes its folder: stop waiting then,
            // and after two minutes at most, so no installer outlives it.
            std::string folder = FolderOf(value);
            for (int waited = 0;
                 waited < 120000 && GetFileAttributesA(value.c_str()) == INVALID_FILE_ATTRIBUTES &&
                 GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES;
                 waited += 20)
                Sleep(20);
        }
    }
    AppendLine(LogPath(FolderOf(self)), NameOf(self) + " end");
    return static_cast<int>(code);
}
