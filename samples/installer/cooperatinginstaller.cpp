// A sample cooperating installer: everything an installer may say to the
// setup launcher that started it, in the order a real one would say it.
// Copy from it; docs/installer-interface.md is the contract.
//
//   cooperatinginstaller.exe /W32:<window> [/VALUE:NAME=VALUE]... [/STATUS:<n>]
//                            [/SKIP:<n>] [/LISTEN:<ms>] [/EXIT:<n>]
//
// The script's option spec puts "/W32" in the arguments; the launcher makes
// it "/W32:<its main window>". The installer then
//   1. disables the launcher's window while it "installs" (WM_APP+11),
//   2. hands the /VALUE: pairs to the scripts' variables (the shared-memory
//      block "SetupLauncherValueBlock" and WM_APP+16),
//   3. reports an install status (0x7FF1) and a device-setup skip (WM_APP+17)
//      when asked to,
//   4. with /LISTEN: waits that long for the launcher's broadcast (the
//      registered message "SetupLauncherMessage") and ends with its lParam,
//   5. enables the window again and ends with the /EXIT: code (0 success,
//      3010 success with a restart needed).
// Numbers may be decimal or 0x hexadecimal.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The numbers and names agreed with the launcher.
const UINT kEnableDialog = WM_APP + 11;
const UINT kSetValue = WM_APP + 16;
const UINT kDeviceopSkip = WM_APP + 17;
const UINT kKickModule = 0x7FF1;
const char kValueBlockName[] = "SetupLauncherValueBlock";
const char kBroadcastName[] = "SetupLauncherMessage";
const DWORD kSendTimeoutMs = 10000;

struct Arguments {
    HWND launcher = nullptr;
    std::vector<std::string> values;
    bool hasStatus = false;
    unsigned long status = 0;
    bool hasSkip = false;
    unsigned long skip = 0;
    DWORD listenMs = 0;
    long exitCode = 0;
};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

unsigned long Number(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 0); }

// Splits at blanks; a /VALUE: argument may be quoted to hold blanks.
std::vector<std::string> Split(const char* commandLine)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (const char* p = commandLine; *p != '\0'; ++p) {
        if (*p == '"') {
            quoted = !quoted;
        } else if (*p == ' ' && !quoted) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += *p;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

Arguments Parse(const char* commandLine)
{
    Arguments args;
    for (const std::string& word : Split(commandLine)) {
        if (StartsWith(word, "/W32:") || StartsWith(word, "-W32:"))
            args.launcher = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(Number(word.substr(5))));
        else if (StartsWith(word, "/VALUE:"))
            args.values.push_back(word.substr(7));
        else if (StartsWith(word, "/STATUS:"))
            args.hasStatus = true, args.status = Number(word.substr(8));
        else if (StartsWith(word, "/SKIP:"))
            args.hasSkip = true, args.skip = Number(word.substr(6));
        else if (StartsWith(word, "/LISTEN:"))
            args.listenMs = Number(word.substr(8));
        else if (StartsWith(word, "/EXIT:"))
            args.exitCode = static_cast<long>(std::strtol(word.substr(6).c_str(), nullptr, 0));
    }
    return args;
}

LRESULT Send(HWND launcher, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A launcher that does not answer must not hang the installer.
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(launcher, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &answer))
        return 0;
    return static_cast<LRESULT>(answer);
}

// The value block: name=value strings, each ended by a zero byte, and one
// more zero byte at the end. The mapping exists only while the launcher
// reads it, which it does before the send returns.
bool HandOverValues(HWND launcher, const std::vector<std::string>& values)
{
    std::string block;
    for (const std::string& value : values)
        block.append(value).append(1, '\0');
    block.append(1, '\0');
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(block.size()), kValueBlockName);
    if (mapping == nullptr)
        return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // Another installer is handing values over right now.
        CloseHandle(mapping);
        return false;
    }
    bool read = false;
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    if (view != nullptr) {
        std::memcpy(view, block.data(), block.size());
        read = Send(launcher, kSetValue, GetCurrentProcessId(), 0) == 1;
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return read;
}

UINT g_broadcast = 0;
bool g_heard = false;
LPARAM g_broadcastValue = 0;

LRESULT CALLBACK ListenerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_broadcast != 0 && message == g_broadcast) {
        g_heard = true;
        g_broadcastValue = lParam;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A broadcast reaches top-level windows only, so the listener is one
// (never shown). TRUE and the value when the broadcast came within ms.
bool ListenForBroadcast(DWORD ms, LPARAM& value)
{
    g_broadcast = RegisterWindowMessageA(kBroadcastName);
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.lpfnWndProc = ListenerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "CooperatingInstallerListener";
    RegisterClassA(&wc);
    HWND window = CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                wc.hInstance, nullptr);
    if (g_broadcast == 0 || window == nullptr)
        return false;
    DWORD start = GetTickCount();
    while (!g_heard) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms)
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    DestroyWindow(window);
    value = g_broadcastValue;
    return g_heard;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    Arguments args = Parse(commandLine);
    if (args.launcher == nullptr || !IsWindow(args.launcher))
        return 1;  // not started by the launcher: nothing to talk to

    Send(args.launcher, kEnableDialog, FALSE, 0);
    int code = static_cast<int>(args.exitCode);
    if (!args.values.empty() && !HandOverValues(args.launcher, args.values))
        code = 20;
    if (args.hasStatus)
        Send(args.launcher, kKickModule, args.status, 0);
    if (args.hasSkip)
        Send(args.launcher, kDeviceopSkip, GetCurrentProcessId(), args.skip);
    if (args.listenMs != 0) {
        LPARAM value = 0;
        code = ListenForBroadcast(args.listenMs, value) ? static_cast<int>(value) : 21;
    }
    Send(args.launcher, kEnableDialog, TRUE, 0);
    return code;
}
