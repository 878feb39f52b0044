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
    // No standard handles: what the floor prints of itself stays out of
    // the figures.
    startup.dwFlags = STARTF_USESTDHANDLES;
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

struct Build {
    std::string Path;
    std::string Folder;
    std::vector<double> Ms;
    std::vector<double> Ratios;
};

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: firstpanelbench <SETUP.EXE on the medium> <floorwindow.exe> [rounds "
                     "[another SETUP.EXE on its medium ...]]\n");
        return 2;
    }
    std::string floor = argv[2];
    int rounds = argc > 3 ? std::atoi(argv[3]) : 20;
    // Further builds are measured in the same rounds, after the floor, so
    // that they can be compared with each other.
    std::vector<Build> builds;
    for (int i = 1; i < argc; i = i == 1 ? 4 : i + 1) {
        Build build;
        build.Path = argv[i];
        build.Folder = build.Path.substr(0, build.Path.find_last_of("\\/"));
        builds.push_back(build);
    }
    std::vector<double> floorMs;
    // One round of each first, not counted: the files come into the cache.
    FirstPaint("\"" + floor + "\"", "", false);
    for (const Build& build : builds)
        FirstPaint("\"" + build.Path + "\"", build.Folder, true);
    for (int round = 0; round < rounds; ++round) {
        double f = FirstPaint("\"" + floor + "\"", "", false);
        if (f <= 0) {
            std::printf("round %d: the floor painted no window\n", round);
            continue;
        }
        floorMs.push_back(f);
        // The builds take turns to start right after the floor: whichever
        // started first measured about 7 % slower in the same rounds.
        for (size_t k = 0; k < builds.size(); ++k) {
            Build& build = builds[(k + static_cast<size_t>(round)) % builds.size()];
            double s = FirstPaint("\"" + build.Path + "\"", build.Folder, true);
            if (s <= 0) {
                std::printf("round %d: no painted window of %s\n", round, build.Path.c_str());
                continue;
            }
            build.Ms.push_back(s);
            build.Ratios.push_back(s / f);
        }
    }
    std::printf("first panel painted, %zu rounds (median):\n", floorMs.size());
    std::printf("  floor (bare 640 x 480 window)   %8.1f ms\n", Median(floorMs));
    bool measured = !floorMs.empty();
    for (const Build& build : builds) {
        if (builds.size() > 1)
            std::printf("  %s (%zu rounds):\n", build.Path.c_str(), build.Ratios.size());
        std::printf("  SETUP.EXE on the sample medium  %8.1f ms\n", Median(build.Ms));
        std::printf("  ratio (median of the rounds)    %8.2fx  (target <= 1.20x)\n",
                    Median(build.Ratios));
        measured = measured && !build.Ratios.empty();
    }
    return measured ? 0 : 1;
}
