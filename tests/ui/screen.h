// What the UI tests need of the X display the program runs on: host
// commands (xdotool, xwd) started from under Wine, screenshots kept in the
// build folder and read back by pixel, and message pumping that waits for
// an event instead of sleeping.
#pragma once

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/testsupport.h"

namespace screen {

// The host's path of a Windows path on drive Z: (the host's root).
inline std::string HostPath(const std::string& windowsPath)
{
    std::string path = windowsPath;
    if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':')
        path = path.substr(2);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// Dispatches the thread's messages for about ms milliseconds.
inline void PumpFor(DWORD ms)
{
    DWORD end = GetTickCount() + ms;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        DWORD now = GetTickCount();
        if (static_cast<long>(end - now) <= 0)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    }
}

// Dispatches messages until done() answers true; false after timeoutMs.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000)
{
    DWORD end = GetTickCount() + timeoutMs;
    while (!done()) {
        if (static_cast<long>(end - GetTickCount()) <= 0)
            return false;
        PumpFor(20);
    }
    return true;
}

// The folder that keeps the screenshots of a test run.
inline std::string ShotFolder()
{
    std::string folder = testsupport::BinPath("ui-screenshots");
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Host commands run through tests/ui/hostrunner.sh, started once per test
// program: Wine starts host programs by forking itself, which now and then
// hangs, so the program forks once and hands its commands over in files.
class CHostRunner {
public:
    static CHostRunner& Get()
    {
        static CHostRunner runner;
        return runner;
    }
    ~CHostRunner()
    {
        if (started_)
            testsupport::WriteFile(folder_ + "\\quit", "");
    }
    // The command's exit code; -1 when it did not end within timeoutMs.
    int Run(const std::string& command, DWORD timeoutMs)
    {
        if (!started_ && !Start())
            return -1;
        char name[32];
        std::snprintf(name, sizeof name, "%05d", ++serial_);
        std::string base = folder_ + "\\" + name;
        if (!testsupport::WriteFile(base + ".tmp", command + "\n") ||
            !MoveFileA((base + ".tmp").c_str(), (base + ".cmd").c_str()))
            return -1;
        std::string code;
        if (!PumpUntil([&] { return testsupport::ReadFile(base + ".done", code) && !code.empty(); },
                       timeoutMs))
            return -1;
        DeleteFileA((base + ".done").c_str());
        return std::atoi(code.c_str());
    }

private:
    bool Start()
    {
        // Process ids are only unique within one Wine prefix: a test that
        // runs itself again in another prefix may meet its own id there.
        char name[64];
        std::snprintf(name, sizeof name, "host-%lu-%lu", GetCurrentProcessId(), GetTickCount());
        folder_ = ShotFolder() + "\\" + name;
        CreateDirectoryA(folder_.c_str(), nullptr);
        std::string script = HostPath(testsupport::DataPath("ui/hostrunner.sh"));
        std::string line = "/bin/sh \"" + script + "\" \"" + HostPath(folder_) + "\"";
        // Streams of its own: given the test's, it would keep them open
        // after the test ends.
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE nul =
            CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        &inherit, OPEN_EXISTING, 0, nullptr);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
        PROCESS_INFORMATION process = {};
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        started_ = CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &process) != FALSE;
        if (nul != INVALID_HANDLE_VALUE)
            CloseHandle(nul);
        if (process.hProcess != nullptr)
            CloseHandle(process.hProcess);
        if (process.hThread != nullptr)
            CloseHandle(process.hThread);
        return started_;
    }

    bool started_ = false;
    int serial_ = 0;
    std::string folder_;
};

inline int RunHost(const std::string& command, DWORD timeoutMs = 20000)
{
    return CHostRunner::Get().Run(command, timeoutMs);
}

// Moves the X pointer, presses or releases the left button, as a person does.
inline int MouseMove(int x, int y)
{
    return RunHost("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
}
inline int MouseDown() { return RunHost("xdotool mousedown 1"); }
inline int MouseUp() { return RunHost("xdotool mouseup 1"); }

// Saves an X image in the shot folder as name.png, for a person to look
// at, and as name.ppm, read back by the tests; reads the picture's size and
// its RGB triples. what is "-root" for the screen as a person sees it, or
// xwd's "-id N" for one X window's own image. A true-colour screen is read
// by ImageMagick's import, one plain read of the frame buffer: there xwd's
// picture of the root window is put together window by window, and it
// leaves black where a window lies inside another of the same size or
// larger (a message dialog over its panel), though the screen shows the
// window. A 256-colour screen is read by xwd (import reads it all black).
inline bool SaveXImage(const std::string& what, const std::string& name, int& width, int& height,
                       std::string& pixels)
{
    std::string base = HostPath(ShotFolder()) + "/" + name;
    pixels.clear();
    HDC screenDc = GetDC(nullptr);
    bool palette = GetDeviceCaps(screenDc, BITSPIXEL) <= 8;
    ReleaseDC(nullptr, screenDc);
    std::string command = what == "-root" && !palette
                              ? "import -silent -window root '" + base + ".png' && convert '" +
                                    base + ".png' -depth 8 '" + base + ".ppm'"
                              : "xwd " + what + " -silent > '" + base + ".xwd' && convert '" +
                                    base + ".xwd' '" + base + ".png' && convert '" + base +
                                    ".xwd' -depth 8 '" + base + ".ppm'; r=$?; rm -f '" + base +
                                    ".xwd'; exit $r";
    if (RunHost(command) != 0)
        return false;
    std::string data;
    if (!testsupport::ReadFile(ShotFolder() + "\\" + name + ".ppm", data) ||
        data.compare(0, 2, "P6") != 0)
        return false;
    // P6, width, height, 255, one white-space byte, then RGB triples.
    size_t at = 2;
    int fields[3] = {0, 0, 0};
    for (int& field : fields) {
        while (at < data.size() &&
               (isspace(static_cast<unsigned char>(data[at])) || data[at] == '#')) {
            if (data[at] == '#')
                while (at < data.size() && data[at] != '\n')
                    ++at;
            else
                ++at;
        }
        while (at < data.size() && isdigit(static_cast<unsigned char>(data[at])))
            field = field * 10 + (data[at++] - '0');
    }
    ++at;
    width = fields[0];
    height = fields[1];
    if (fields[2] != 255 || data.size() < at + static_cast<size_t>(width) * height * 3)
        return false;
    pixels = data.substr(at);
    return true;
}

// The tests of 256-colour displays run their own program again on the
// test run's X server of depth 8, in the Wine prefix made for it
// (scripts/test.sh names both in SETUP_XVFB_DEPTH8 and
// SETUP_WINE_PREFIX_DEPTH8); that second run has SETUP_DEPTH8_CHILD set.
inline std::string Environment(const char* name)
{
    char value[512] = "";
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? value : "";
}
inline bool HasDepth8Display()
{
    return !Environment("SETUP_XVFB_DEPTH8").empty() &&
           !Environment("SETUP_WINE_PREFIX_DEPTH8").empty();
}
inline bool IsDepth8Child() { return !Environment("SETUP_DEPTH8_CHILD").empty(); }

// Runs the tests that filter names, of this program, on the depth-8
// display; their output is kept as name.log in the shot folder. The exit
// code (-1 when the run did not end within timeoutMs).
inline int RunOnDepth8Display(const std::string& filter, const std::string& name, DWORD timeoutMs,
                              std::string& output)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string log = HostPath(ShotFolder()) + "/" + name + ".log";
    int code = RunHost("DISPLAY=" + Environment("SETUP_XVFB_DEPTH8") + " WINEPREFIX='" +
                           Environment("SETUP_WINE_PREFIX_DEPTH8") +
                           "' WINEDEBUG=-all SETUP_DEPTH8_CHILD=1 wine '" + HostPath(self) +
                           "' --gtest_filter=" + filter + " > '" + log + "' 2>&1",
                       timeoutMs);
    output.clear();
    testsupport::ReadFile(ShotFolder() + "\\" + name + ".log", output);
    return code;
}

// The colour of pixel (x, y) of an image read by SaveXImage, or 0xFFFFFFFF
// outside it.
inline COLORREF PixelAt(const std::string& pixels, int width, int height, int x, int y)
{
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty())
        return 0xFFFFFFFF;
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return RGB(static_cast<unsigned char>(pixels[i]), static_cast<unsigned char>(pixels[i + 1]),
               static_cast<unsigned char>(pixels[i + 2]));
}

// A screenshot of the whole X screen.
class CShot {
public:
    bool Take(const std::string& name)
    {
        return SaveXImage("-root", name, width_, height_, pixels_);
    }
    // The colour at a screen position, or 0xFFFFFFFF outside the picture.
    COLORREF At(int x, int y) const { return PixelAt(pixels_, width_, height_, x, y); }

private:
    std::string pixels_;
    int width_ = 0;
    int height_ = 0;
};

inline RECT ScreenRect(HWND hwnd)
{
    RECT r = {0, 0, 0, 0};
    GetWindowRect(hwnd, &r);
    return r;
}

// How many pixels of the screen rectangle have the colour, in a shot of the
// screen or of one window (anything with At in screen coordinates).
template <typename Shot>
int Count(const Shot& shot, const RECT& r, COLORREF color)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (shot.At(x, y) == color)
                ++n;
    return n;
}

inline std::string ColorText(COLORREF c)
{
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// A plain top-level window at a fixed place of the screen, painted in one
// colour, to hold the controls under test; it records the commands it
// receives. Keep one for the whole test program: when a program's last
// window closes, Wine's desktop goes and the next window comes late.
class CHostWindow {
public:
    CHostWindow(int x, int y, int width, int height, COLORREF color) : color_(color)
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = Procedure;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
            wc.lpszClassName = "UiTestHost";
            RegisterClassA(&wc);
            registered = true;
        }
        hwnd_ = CreateWindowExA(0, "UiTestHost", "host", WS_POPUP | WS_VISIBLE, x, y, width, height,
                                nullptr, nullptr, GetModuleHandleA(nullptr), this);
        SetForegroundWindow(hwnd_);
        UpdateWindow(hwnd_);
    }
    ~CHostWindow()
    {
        if (hwnd_ != nullptr)
            DestroyWindow(hwnd_);
    }
    HWND Get() const { return hwnd_; }
    std::vector<WPARAM> commands;
    std::function<void(HWND, HDC)> paint;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(
                                  reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        CHostWindow* self = reinterpret_cast<CHostWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self != nullptr) {
            if (message == WM_ERASEBKGND) {
                RECT r;
                GetClientRect(hwnd, &r);
                HBRUSH brush = CreateSolidBrush(self->color_);
                FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
                DeleteObject(brush);
                return 1;
            }
            if (message == WM_PAINT && self->paint) {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(hwnd, &ps);
                self->paint(hwnd, dc);
                EndPaint(hwnd, &ps);
                return 0;
            }
            if (message == WM_COMMAND) {
                self->commands.push_back(wParam);
                return 0;
            }
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    HWND hwnd_ = nullptr;
    COLORREF color_;
};

}  // namespace screen
