// The first-panel benchmark: the time from starting a program until its
// 640 x 480 window is visible and painted (no part of it or of its child
// windows waits for a paint), for SETUP.EXE on the sample medium and for
// the floor, a bare program that shows one such window. The two are
// started in turn, round after round, and the median of each and of the
// ratios is printed. Run under Wine by scripts/bench.sh.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Search {
    DWORD Pid;
    HWND Found;
};

BOOL CALLBACK FindPanel(HWND hwnd, LPARAM lParam)
{
    Search* search = reinterpret_cast<Search*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    RECT r;
    if (pid != search->Pid || !IsWindowVisible(hwnd) || !GetWindowRect(hwnd, &r) ||
        r.right - r.left != 640 || r.bottom - r.top != 480)
        return TRUE;
    search->Found = hwnd;
    return FALSE;
}

// Nothing of the window and its visible children waits for a paint.
BOOL CALLBACK ChildPainted(HWND hwnd, LPARAM lParam)
{
    RECT r;
    if (IsWindowVisible(hwnd) && GetUpdateRect(hwnd, &r, FALSE))
        *reinterpret_cast<bool*>(lParam) = false;
    return TRUE;
}

bool Painted(HWND hwnd, bool needChildren)
{
    RECT r;
    if (GetUpdateRect(hwnd, &r, FALSE))
        return false;
    bool painted = true;
    int visibleChildren = 0;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        visibleChildren += IsWindowVisible(child) ? 1 : 0;
    EnumChildWindows(hwnd, ChildPainted, reinterpret_cast<LPARAM>(&painted));
    // The panel is ready once its buttons are placed and drawn.
    return painted && (!needChildren || visibleChildren > 0);
}

// Milliseconds from the start of the program until its window is painted;
// negative when it did not get there within 20 s.
double FirstPaint(const std::string& commandLine, const std::string& folder, bool isPanel)
{
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process))
        return -1;
    double ms = -1;
    HWND window = nullptr;
    for (;;) {
        QueryPerformanceCounter(&now);
        double elapsed = (now.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart;
        if (elapsed > 20000)
            break;
        if (window == nullptr) {
            Search search = {process.dwProcessId, nullptr};
            EnumWindows(FindPanel, reinterpret_cast<LPARAM>(&search));
            window = search.Found;
        }
        if (window != nullptr && Painted(window, isPanel)) {
            ms = elapsed;
            break;
        }
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0)
            break;
    }
    if (window != nullptr)
        PostMessageA(window, isPanel ? WM_COMMAND : WM_CLOSE, isPanel ? IDCANCEL : 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return ms;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: firstpanelbench <SETUP.EXE on the medium> <floorwindow.exe> [rounds]\n");
        return 2;
    }
    std::string setup = argv[1];
    std::string floor = argv[2];
    int rounds = argc > 3 ? std::atoi(argv[3]) : 20;
    std::string folder = setup.substr(0, setup.find_last_of("\\/"));
    std::vector<double> setupMs, floorMs, ratios;
    // One round of each first, not counted: the files come into the cache.
    FirstPaint("\"" + floor + "\"", "", false);
    FirstPaint("\"" + setup + "\"", folder, true);
    for (int round = 0; round < rounds; ++round) {
        double f = FirstPaint("\"" + floor + "\"", "", false);
        double s = FirstPaint("\"" + setup + "\"", folder, true);
        if (f <= 0 || s <= 0) {
            std::printf("round %d: no painted window (floor %.1f ms, SETUP.EXE %.1f ms)\n", round,
                        f, s);
            continue;
        }
        floorMs.push_back(f);
        setupMs.push_back(s);
        ratios.push_back(s / f);
    }
    std::printf("first panel painted, %zu rounds (median):\n", ratios.size());
    std::printf("  floor (bare 640 x 480 window)   %8.1f ms\n", Median(floorMs));
    std::printf("  SETUP.EXE on the sample medium  %8.1f ms\n", Median(setupMs));
    std::printf("  ratio (median of the rounds)    %8.2fx  (target <= 1.20x)\n", Median(ratios));
    return ratios.empty() ? 1 : 0;
}
