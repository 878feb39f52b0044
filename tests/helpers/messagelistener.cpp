// A cooperating installer listening for the set-up program's broadcast:
//
//   messagelistener NAME FILE MS
//
// registers the window message NAME, keeps a top-level window for up to MS
// milliseconds, and appends "wParam lParam" of every such message to FILE;
// it writes "ready" to FILE.ready once its window exists.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

UINT broadcast = 0;
std::string logFile;

LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (broadcast != 0 && message == broadcast) {
        FILE* f = std::fopen(logFile.c_str(), "ab");
        if (f != nullptr) {
            std::fprintf(f, "%lu %ld\r\n", static_cast<unsigned long>(wParam),
                         static_cast<long>(lParam));
            std::fclose(f);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 10;
    broadcast = RegisterWindowMessageA(argv[1]);
    logFile = argv[2];
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ListenerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MessageListener";
    RegisterClassA(&wc);
    HWND window = CreateWindowA("MessageListener", "listener", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                nullptr, wc.hInstance, nullptr);
    if (window == nullptr || broadcast == 0)
        return 11;
    FILE* ready = std::fopen((logFile + ".ready").c_str(), "wb");
    if (ready != nullptr)
        std::fclose(ready);
    DWORD limit = std::strtoul(argv[3], nullptr, 10);
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        DWORD passed = GetTickCount() - start;
        if (passed >= limit)
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, limit - passed, QS_ALLINPUT);
    }
    DestroyWindow(window);
    return 0;
}
