// The UI thread with the real panel dialog, in this process: what the
// dialog does to its window while it lives, and how the thread ends when
// something throws.
#include "app/uithread.h"

#include <gtest/gtest.h>

#include <imm.h>

#include <new>
#include <string>

#include "resources/resource.h"
#include "support/testsupport.h"
#include "system/dynload_win32.h"
#include "system/handles_win32.h"
#include "system/tracelog.h"

namespace {

// Stands in for the application object; the thread's end is the test's
// only way out, so nothing here blocks.
class TestHost : public IDialogHost {
public:
    // Chooses which callback throws. kWindowProcedure throws from DialogWindowChanged and
    // kModalLoop from PostToAppThread, so the two values reach two different handlers in the UI
    // thread code.
    enum ThrowAt { kNowhere, kWindowProcedure, kModalLoop };

    // The event is manual-reset and starts unsignalled: once the panel has reported ready it stays
    // set, so the test may begin its wait before or after that moment.
    explicit TestHost(ThrowAt throwAt = kNowhere)
        : throwAt_(throwAt), ready_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
    }
    BOOL PostAction(ActionID) override { return TRUE; }
    BOOL IsDlgLocked() const override { return FALSE; }
    BOOL IsCheckLocked() const override { return FALSE; }
    BOOL PostToAppThread(UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_SETUP_DIALOGREADY) {
            // An int is not a std::exception, so the handler has no type name to print; the second
            // case below expects type=[unknown] for that reason. The throw comes before SetEvent,
            // so Ready() is never signalled in this mode.
            if (throwAt_ == kModalLoop)
                throw 42;
            SetEvent(ready_.Get());
        }
        return TRUE;
    }
    UINT GetActivateMessage() const override { return 0; }
    void SignalActivation() override {}
    void DialogWindowChanged(HWND hwnd) override
    {
        // Only a non-null window counts, so the throw comes when a window is announced and not
        // when it is withdrawn.
        if (hwnd != nullptr && throwAt_ == kWindowProcedure)
            throw std::bad_alloc();
    }
    BOOL PostCheckItem(unsigned long, size_t) override { return TRUE; }
    BOOL IsControllerSend(LPARAM) override { return FALSE; }
    void StatusEntries(std::vector<const CStatusWindowSoftware*>& entries) override
    {
        entries.clear();
    }
    BOOL QueryEndSession(BOOL, BOOL) override { return TRUE; }
    BOOL OnSetValue(WPARAM, LPARAM) override { return FALSE; }
    LRESULT OnDeviceopSkip(WPARAM, LPARAM) override { return 0; }
    LRESULT OnKickModule(WPARAM) override { return 0; }

    HANDLE Ready() const { return ready_.Get(); }

private:
    ThrowAt throwAt_;
    sys::KernelHandle ready_;
};

typedef HIMC(WINAPI* GetContextFn)(HWND);
typedef BOOL(WINAPI* ReleaseContextFn)(HWND, HIMC);

// What the hook on the UI thread saw of the panel window.
struct Seen {
    // The hook writes these on the UI thread. The test reads them only after its wait for that
    // thread's end, so they carry no lock.
    bool frameChanged = false;
    HIMC imeAtStart = nullptr;
    HIMC imeAtEnd = nullptr;
    bool imeWindow = false;
} g_seen;

HIMC WindowIme(HWND hwnd)
{
    // Both functions are looked up before either is called, so a context is never taken without
    // the means to release it. The returned handle is meant for comparison only, since it has been
    // released by then.
    GetContextFn get = sys::GetSystemFunction<GetContextFn>("imm32.dll", "ImmGetContext");
    ReleaseContextFn release =
        sys::GetSystemFunction<ReleaseContextFn>("imm32.dll", "ImmReleaseContext");
    if (get == nullptr || release == nullptr)
        return nullptr;
    HIMC context = get(hwnd);
    if (context != nullptr)
        release(hwnd, context);
    return context;
}

HWND DefaultImeWindow(HWND hwnd)
{
    typedef HWND(WINAPI * GetDefaultWindowFn)(HWND);
    GetDefaultWindowFn get =
        sys::GetSystemFunction<GetDefaultWindowFn>("imm32.dll", "ImmGetDefaultIMEWnd");
    return get != nullptr ? get(hwnd) : nullptr;
}

bool IsDialog(HWND hwnd)
{
    // #32770 is the class name Windows gives its standard dialogs. The buffer starts empty, so a
    // failed GetClassNameA compares unequal.
    char cls[16] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    return std::string(cls) == "#32770";
}

// Runs before the window procedure of every message sent on the UI thread.
LRESULT CALLBACK WatchPanel(int code, WPARAM wParam, LPARAM lParam)
{
    // lParam points to a CWPSTRUCT only when code is HC_ACTION; the test of code therefore stands
    // first in the condition, before call is dereferenced.
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && IsDialog(call->hwnd)) {
        if (call->message == WM_INITDIALOG) {
            // The hook runs ahead of the dialog procedure, so this is the input context the window
            // had before its own WM_INITDIALOG handling could change it.
            g_seen.imeAtStart = WindowIme(call->hwnd);
            g_seen.imeWindow = DefaultImeWindow(call->hwnd) != nullptr;
        } else if (call->message == WM_WINDOWPOSCHANGING &&
                   (reinterpret_cast<const WINDOWPOS*>(call->lParam)->flags & SWP_FRAMECHANGED))
            g_seen.frameChanged = true;
        else if (call->message == WM_NCDESTROY)
            g_seen.imeAtEnd = WindowIme(call->hwnd);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(UIThread, PanelRecomputesItsFrameRunsWithoutAnInputMethodAndGivesItsContextBack)
{
    // The hook only ever sets frameChanged to true, so results of an earlier run must be cleared
    // here.
    g_seen = Seen();
    TestHost host;
    CUIThread thread(host, IDD_SETUP_DIALOG);
    ASSERT_TRUE(thread.CreateSuspended());
    // The thread is still suspended, so the hook is in place before its first window exists and no
    // early message is missed. The module may be null because the hook procedure and the thread
    // belong to this process.
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchPanel, nullptr, thread.ThreadId());
    ASSERT_NE(hook, nullptr);
    thread.Resume();
    ASSERT_EQ(WaitForSingleObject(host.Ready(), 10000), WAIT_OBJECT_0) << "the panel never idled";
    // The thread makes its queue first thing, so the quit cannot be lost.
    EXPECT_TRUE(PostThreadMessageA(thread.ThreadId(), WM_QUIT, 0, 0));
    // The results below are read only once the thread has ended; WM_NCDESTROY has to have passed
    // the hook before imeAtEnd means anything.
    EXPECT_EQ(WaitForSingleObject(thread.Handle(), 10000), WAIT_OBJECT_0);
    UnhookWindowsHookEx(hook);

    EXPECT_TRUE(g_seen.frameChanged) << "the style changed without SWP_FRAMECHANGED";
    // The thread's input method is off before its first window: no
    // input-method window is made for it.
    EXPECT_FALSE(g_seen.imeWindow) << "the UI thread has an input-method window";
    // Without this check a null at the start and a null at the end would compare equal and the
    // next line would pass without showing anything.
    ASSERT_NE(g_seen.imeAtStart, nullptr) << "the window had no input context to begin with";
    EXPECT_EQ(g_seen.imeAtEnd, g_seen.imeAtStart) << "the input context was not given back";
}

TEST(UIThread, AnExceptionEndsTheThreadWithATraceLine)
{
    // The expected line names the handler that caught the exception. Message=0x0110 is
    // WM_INITDIALOG, the message being handled when DialogWindowChanged throws.
    struct Case {
        const char* name;
        TestHost::ThrowAt where;
        const char* line;
    } cases[] = {
        {"in the window procedure", TestHost::kWindowProcedure,
         "LV1: CDialog::DialogProc() caught an exception. type=[std::bad_alloc] Message=0x0110"},
        {"in the modal loop", TestHost::kModalLoop,
         "LV1: CUIThread::InitInstance() caught an exception. type=[unknown]"},
    };
    EnableTrace();
    for (const Case& c : cases) {
        // Both cases expect the same ExitInstance line, so the trace of the first must not be
        // there to satisfy the second.
        testsupport::RemoveFile(testsupport::TraceLogPath());
        TestHost host(c.where);
        CUIThread thread(host, IDD_SETUP_DIALOG);
        ASSERT_TRUE(thread.CreateSuspended()) << c.name;
        thread.Resume();
        // Nobody asks it to end: it ends by itself.
        ASSERT_EQ(WaitForSingleObject(thread.Handle(), 10000), WAIT_OBJECT_0) << c.name;
        std::string log;
        ASSERT_TRUE(testsupport::ReadFile(testsupport::TraceLogPath(), log)) << c.name;
        EXPECT_NE(log.find(c.line), std::string::npos) << c.name << "\n" << log;
        // The exception must not skip the ordinary end of the thread: ExitInstance still runs and
        // returns 0 in both cases.
        EXPECT_NE(log.find("LV2: CUIThread::ExitInstance() Return=0"), std::string::npos)
            << c.name << "\n"
            << log;
    }
}

}  // namespace
