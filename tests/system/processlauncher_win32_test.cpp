// The launcher with real child processes: exit codes, starts without a
// wait, failures, paths with blanks next to decoy programs, the working
// folder, the messages served while a wait lasts (a WM_QUIT included), the
// program search with App Paths set for real, and the waits on windows and
// modules.
#include "system/processlauncher_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/childprocess_win32.h"
#include "support/testsupport.h"
#include "system/messagewait_win32.h"
#include "system/registry_win32.h"
#include "system/tracelog.h"

namespace {

using testsupport::TempDir;

std::string Helper() { return testsupport::BinPath("tests/childmodes.exe"); }

// The result of ReadFile is dropped, so a caller cannot tell a missing file from an empty one. The
// decoy test relies on that: it deletes the marks file and then expects an empty text when nothing
// ran.
std::string ReadText(const std::string& path)
{
    std::string text;
    testsupport::ReadFile(path, text);
    return text;
}

// A copy of the helper under another name and folder (created as needed).
std::string CopyHelper(const std::string& path)
{
    // Only the last folder level is made, so its parent must exist: "...\dir with blank\x.exe"
    // creates "...\dir with blank". The result of CreateDirectoryA is ignored because the folder
    // may already be there, as it is for copies put straight into the temporary folder.
    std::string folder = path.substr(0, path.find_last_of('\\'));
    CreateDirectoryA(folder.c_str(), nullptr);
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and does not
    // compile in a function that returns a string. FALSE lets the copy overwrite an existing file.
    EXPECT_TRUE(CopyFileA(Helper().c_str(), path.c_str(), FALSE)) << path;
    return path;
}

// The files must be named by the caller, since RemoveDirectoryA removes only an empty folder.
// Subfolders are not handled.
void RemoveTree(const std::string& folder, const std::vector<std::string>& files)
{
    for (const std::string& file : files)
        DeleteFileA((folder + "\\" + file).c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST(ProcessLauncher, ExitCodesComeBackWhenWaiting)
{
    // The last code has its top bit set and is passed as decimal 2147942405, which does not fit a
    // signed 32-bit number. It shows that all 32 bits survive both the command line and the way
    // back.
    const DWORD codes[] = {0, 1, 3, 1641, 3010, 0x80070005};
    for (DWORD code : codes) {
        // A start value that is none of the codes, so an Execute that never writes the result
        // fails in each case, the one for 0 included.
        DWORD result = 12345;
        std::string args = "exit " + std::to_string(code);
        EXPECT_TRUE(CProcessUtil::Execute(Helper().c_str(), args.c_str(), TRUE, &result)) << code;
        EXPECT_EQ(code, result) << "exit code " << code;
    }
    // Without a result pointer the start still works.
    EXPECT_TRUE(CProcessUtil::Execute(Helper().c_str(), "exit 4", TRUE, nullptr));
}

TEST(ProcessLauncher, WithoutWaitReturnsWhileTheChildRuns)
{
    // Starts at 0 so that STILL_ACTIVE can only have been written by Execute. The child is asked
    // for a wait of 1500, long enough to be running still when the call returns.
    DWORD result = 0;
    EXPECT_TRUE(CProcessUtil::Execute(Helper().c_str(), "wait 1500 0", FALSE, &result));
    EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), result);
}

TEST(ProcessLauncher, FailuresGiveTheSystemError)
{
    TempDir dir;
    std::string document = dir.File("readme.zzqqnoassoc");
    ASSERT_TRUE(testsupport::WriteFile(document, "text"));
    struct Case {
        const char* name;
        std::string program;
        DWORD error;
    } cases[] = {
        {"missing file", dir.File("missing.exe"), ERROR_FILE_NOT_FOUND},
        {"missing folder", dir.File("nofolder\\missing.exe"), ERROR_PATH_NOT_FOUND},
        {"document without association", document, ERROR_NO_ASSOCIATION},
        // Longer than any path: the working folder is derived without a
        // fixed buffer, and the shell simply does not find it.
        {"long program text",
         dir.File(std::string(300, 'a') + "\\" + std::string(300, 'b') + ".exe"), 0},
    };
    for (const Case& c : cases) {
        // Reset for each case: a failed start has to write its error here, and 0 would fail both
        // checks below.
        DWORD result = 0;
        EXPECT_FALSE(CProcessUtil::Execute(c.program.c_str(), "", TRUE, &result)) << c.name;
        // An error of 0 in the table means that the exact code is left open. Only the long program
        // text uses it, and there any nonzero result passes.
        if (c.error != 0) {
            EXPECT_EQ(c.error, result) << c.name;
        } else {
            EXPECT_NE(0u, result) << c.name;
        }
    }
}

// A program in a folder with blanks, with a decoy program at each place
// where a command line would be cut at a blank: only the named program may
// run, whatever the arguments hold.
TEST(ProcessLauncher, PathWithBlanksNeverStartsTheDecoy)
{
    TempDir dir;
    std::string folder = dir.File("dir with blank");
    std::string program = CopyHelper(folder + "\\x.exe");
    // CreateProcess, given an unquoted "...\dir with blank\x.exe", tries the text up to each blank
    // in turn and adds ".exe". The two decoys sit on exactly those names: "...\dir.exe" and
    // "...\dir with.exe".
    std::string decoy = CopyHelper(dir.File("dir.exe"));
    std::string decoy2 = CopyHelper(dir.File("dir with.exe"));
    // Each helper run in mark mode adds a line here that begins with its own full path and a "|",
    // so the file tells which programs ran and how many.
    std::string marks = dir.File("marks.txt");
    // In the crafted case everything after the 7 must stay plain argument text of x.exe; if it
    // were taken as a command, the decoy named behind the "&" would run. In the last two cases the
    // quote sits in the program text itself, and the start has to be refused with
    // ERROR_INVALID_NAME.
    struct Case {
        const char* name;
        std::string program;
        std::string arguments;
        BOOL started;
    } cases[] = {
        {"plain", program, "mark \"" + marks + "\" 7", TRUE},
        {"quoted program", "\"" + program + "\"", "mark \"" + marks + "\" 7", TRUE},
        {"crafted arguments", program, "mark \"" + marks + "\" 7 \" & \"" + decoy + "\" mark x 1",
         TRUE},
        {"quote inside the program", dir.File("dir\" \"mark"), "\"" + marks + "\" 1", FALSE},
        {"quote inside, decoy named", folder + "\\x.exe\" \"" + decoy, "", FALSE},
    };
    for (const Case& c : cases) {
        // The marks of the case before must go, or a refused start would find old text and a good
        // one would count two lines.
        DeleteFileA(marks.c_str());
        DWORD result = 0;
        BOOL started = CProcessUtil::Execute(c.program.c_str(), c.arguments.c_str(), TRUE, &result);
        EXPECT_EQ(c.started, started) << c.name;
        std::string text = ReadText(marks);
        if (c.started) {
            EXPECT_EQ(7u, result) << c.name;
            EXPECT_EQ(0u, text.find(program + "|")) << c.name << ": " << text;
            // The inner find gives the first line end and the outer one searches from just behind
            // it. Finding no second line end means that one program wrote one line.
            EXPECT_EQ(std::string::npos, text.find("\r\n", text.find("\r\n") + 2))
                << c.name << ": one program ran: " << text;
        } else {
            EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), result) << c.name;
            EXPECT_EQ("", text) << c.name << ": nothing may run";
        }
    }
    DeleteFileA(marks.c_str());
    DeleteFileA(decoy.c_str());
    DeleteFileA(decoy2.c_str());
    RemoveTree(folder, {"x.exe"});
}

TEST(ProcessLauncher, WorkingFolderIsTheProgramsFolder)
{
    TempDir dir;
    std::string folder = dir.File("work dir");
    std::string program = CopyHelper(folder + "\\cwd.exe");
    std::string out = dir.File("cwd.txt");
    EXPECT_TRUE(
        CProcessUtil::Execute(program.c_str(), ("cwd \"" + out + "\"").c_str(), TRUE, nullptr));
    // The folder was made by this test, so the child cannot have inherited it from the test
    // program's own current folder; it has to come from Execute.
    EXPECT_EQ(folder + "\r\n", ReadText(out));
    DeleteFileA(out.c_str());
    RemoveTree(folder, {"cwd.exe"});
}

// A window of the waiting thread: records what reached it while the wait
// lasted.
struct Receiver {
    // A window procedure gets no object pointer, so it is static and keeps its record in static
    // members that the test reads afterwards.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_APP + 50) {
            ++received;
            // Copies the flag at the moment of arrival. A message that is delivered only after
            // Execute has returned finds insideWait cleared and leaves false here.
            receivedDuringWait = insideWait;
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static int received;
    static bool insideWait;
    static bool receivedDuringWait;
};
int Receiver::received = 0;
bool Receiver::insideWait = false;
bool Receiver::receivedDuringWait = false;

// The host that the tests install with SetWaitHost. A wait hands it the messages it takes from the
// queue and tells it the exit code of a WM_QUIT; both are recorded in order of arrival.
class RecordingHost : public sys::IWaitHost {
public:
    void DispatchWaitMessage(MSG& msg) override
    {
        // A thread message has no window, so DispatchMessageA below has nowhere to send it and it
        // would vanish. It has to be picked up here, before the dispatch.
        if (msg.hwnd == nullptr && msg.message == WM_APP + 51)
            threadMessages.push_back(msg.wParam);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    void OnQuitDuringWait(int exitCode) override { quitCodes.push_back(exitCode); }
    std::vector<WPARAM> threadMessages;
    std::vector<int> quitCodes;
};

TEST(ProcessLauncher, WaitServesWindowAndThreadMessages)
{
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.lpfnWndProc = Receiver::Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "LauncherTestReceiver";
    RegisterClassA(&wc);
    // A message-only window is never shown but still gets posted messages, which is all the test
    // needs. If the class could not be registered, the creation fails and the check below stops
    // the test.
    HWND window = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    RecordingHost host;
    // The host lives on this stack frame, so the previous one has to be put back before the test
    // returns; otherwise a later wait on this thread would call a dead object.
    sys::IWaitHost* previous = sys::SetWaitHost(&host);

    // The window handle travels to the child as a decimal number. Window handles are valid across
    // processes of the same desktop, so the child can post straight to this window.
    std::string args = "post " + std::to_string(reinterpret_cast<uintptr_t>(window)) + " " +
                       std::to_string(WM_APP + 50) + " 0 400";
    // The flag is true only around the Execute call, which makes it the mark for "the wait is
    // still going on" that Receiver::Proc copies.
    Receiver::insideWait = true;
    DWORD result = 99;
    EXPECT_TRUE(CProcessUtil::Execute(Helper().c_str(), args.c_str(), TRUE, &result));
    Receiver::insideWait = false;
    EXPECT_EQ(0u, result);
    EXPECT_EQ(1, Receiver::received);
    EXPECT_TRUE(Receiver::receivedDuringWait) << "the window message waited for the child's end";

    // The same round trip without a window: the child posts to the thread id, so the message can
    // be seen only by the loop that takes it from the queue and passes it to the host.
    args = "postthread " + std::to_string(GetCurrentThreadId()) + " " +
           std::to_string(WM_APP + 51) + " 77 300";
    EXPECT_TRUE(CProcessUtil::Execute(Helper().c_str(), args.c_str(), TRUE, &result));
    // Fatal on a wrong count, because the next line reads the first element.
    ASSERT_EQ(1u, host.threadMessages.size()) << "thread messages go through the host's pump";
    EXPECT_EQ(77u, host.threadMessages[0]);
    EXPECT_TRUE(host.quitCodes.empty());

    sys::SetWaitHost(previous);
    DestroyWindow(window);
}

// Escape posts WM_QUIT while an installer runs: the installer is let
// finish (its real exit code comes back, not STILL_ACTIVE), the host hears
// of the quit, and the quit is back in the queue for the outer loop.
TEST(ProcessLauncher, QuitDuringWaitLetsTheProgramFinishAndIsPostedAgain)
{
    RecordingHost host;
    sys::IWaitHost* previous = sys::SetWaitHost(&host);
    std::string args = "postthread " + std::to_string(GetCurrentThreadId()) + " " +
                       std::to_string(WM_QUIT) + " 42 3000";
    // Starts as STILL_ACTIVE, the value that a wait broken off by the quit would leave behind. A
    // final 0 therefore has to be the child's real exit code.
    DWORD result = STILL_ACTIVE;
    EXPECT_TRUE(CProcessUtil::Execute(Helper().c_str(), args.c_str(), TRUE, &result));
    EXPECT_EQ(0u, result) << "the program ran to its end";
    // The host hears of the quit once, even though the quit goes back into the queue while the
    // wait for the program goes on.
    ASSERT_EQ(1u, host.quitCodes.size());
    EXPECT_EQ(42, host.quitCodes[0]);
    EXPECT_TRUE(sys::QuitPending());
    // A later wait ends at once while the quit is pending.
    EXPECT_EQ(sys::kWaitQuit, sys::WaitDispatching(nullptr, 5000));
    MSG msg;
    // Takes the quit out of the queue again. Left there, it would end the waits of the tests that
    // follow on this thread.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(42u, msg.wParam);
    EXPECT_FALSE(sys::QuitPending());
    sys::SetWaitHost(previous);
}

// A wait dispatches into the host of its own thread only: one set on
// another thread (the controller's) is never called, and a second thread's
// host does not replace the first's.
struct SecondThreadWaits {
    // The host of the test's thread. Run reads its record without a lock, which works because the
    // test's thread is blocked on HostSet at that time.
    RecordingHost* First;
    // The two events fix the order: Run sets HostSet when its own waits are done and its host is
    // still installed, then stays blocked until the test has made its own wait and sets Checked.
    HANDLE HostSet;
    HANDLE Checked;
    std::vector<WPARAM> Dropped;  // what the first host took from this thread
    RecordingHost Own;
    // This and the two members below start with values that fail the checks at the end, so a Run
    // that stops early cannot pass unnoticed.
    sys::WaitResult QuitWait = sys::kWaitFailed;
    bool QuitPosted = false;
    sys::IWaitHost* Restored = nullptr;

    static DWORD WINAPI Run(void* parameter)
    {
        SecondThreadWaits& t = *static_cast<SecondThreadWaits*>(parameter);
        MSG msg;
        // A new thread has no message queue until it calls a message function, and
        // PostThreadMessageA fails without one. This peek creates the queue and removes nothing.
        PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        PostThreadMessageA(GetCurrentThreadId(), WM_APP + 51, 1, 0);
        // No host has been set on this thread yet. A timeout of 0 serves what is already queued
        // and returns, so message 1 is taken here and must reach nobody.
        sys::WaitDispatching(nullptr, 0);
        t.Dropped = t.First->threadMessages;

        sys::IWaitHost* before = sys::SetWaitHost(&t.Own);
        PostThreadMessageA(GetCurrentThreadId(), WM_APP + 51, 2, 0);
        sys::WaitDispatching(nullptr, 0);
        PostQuitMessage(9);
        // The endless wait returns because the quit is already posted. Its code 9 goes to Own, and
        // the peek after it shows that the quit was put back in the queue.
        t.QuitWait = sys::WaitDispatching(nullptr, INFINITE);
        t.QuitPosted = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        SetEvent(t.HostSet);
        WaitForSingleObject(t.Checked, INFINITE);
        // SetWaitHost returns the host it replaces. That must still be Own, although the other
        // thread has waited with its own host in the meantime.
        t.Restored = sys::SetWaitHost(before);
        return 0;
    }
};

TEST(ProcessLauncher, WaitOnAnotherThreadNeverCallsThisThreadsHost)
{
    RecordingHost host;
    sys::IWaitHost* previous = sys::SetWaitHost(&host);
    SecondThreadWaits second;
    second.First = &host;
    // Both events are manual-reset and start unset, so it does not matter which thread gets to its
    // event first.
    second.HostSet = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    second.Checked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, SecondThreadWaits::Run, &second, 0, &id);
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second.HostSet, INFINITE));

    // While the second thread's host is set, this thread's waits still
    // reach this thread's host.
    PostThreadMessageA(GetCurrentThreadId(), WM_APP + 51, 3, 0);
    sys::WaitDispatching(nullptr, 0);
    // Set only after this thread's wait, so that the second thread's host was still installed
    // while message 3 was served.
    SetEvent(second.Checked);
    // The thread works on second and host, which live on this stack, so it has to end before its
    // results are read and before the test returns.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(second.HostSet);
    CloseHandle(second.Checked);

    EXPECT_TRUE(second.Dropped.empty()) << "the second thread's wait called the first's host";
    // Of the three messages, 1 had no host and was dropped, 2 went to the second thread's own
    // host, and only 3 belongs here.
    EXPECT_EQ(std::vector<WPARAM>({3}), host.threadMessages);
    EXPECT_TRUE(host.quitCodes.empty()) << "the second thread's quit reached the first's host";
    EXPECT_EQ(std::vector<WPARAM>({2}), second.Own.threadMessages);
    EXPECT_EQ(std::vector<int>({9}), second.Own.quitCodes);
    EXPECT_EQ(sys::kWaitQuit, second.QuitWait);
    EXPECT_TRUE(second.QuitPosted) << "the quit is posted again on the thread that took it";
    EXPECT_EQ(&second.Own, second.Restored);
    // Restores the previous host and checks in the same call that this thread's host was the one
    // still installed.
    EXPECT_EQ(&host, sys::SetWaitHost(previous));
}

// A stand-in for the system's open-with dialog: a modal loop of its own,
// as the real dialog runs, which takes every message of its thread and
// drops the thread messages. It ends on kEndDialog.
struct ModalStandIn {
    static const UINT kEndDialog = WM_APP + 52;
    // Signalled once the loop is ready. The members thread, document and owner are written before
    // that, so whoever has waited for it may read them.
    static HANDLE up;
    static DWORD thread;
    static std::string document;
    static HWND owner;

    // Has the parameters of the shell's OpenAs_RunDLL, so that ShowOpenWithDialogWith can call it
    // in place of the real dialog.
    static void WINAPI Run(HWND ownerWindow, HINSTANCE, LPCSTR documentName, int)
    {
        owner = ownerWindow;
        document = documentName;
        MSG msg;
        // Creates the message queue before up is signalled; without it the poster's kEndDialog
        // could be lost and the loop would never end.
        PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        thread = GetCurrentThreadId();
        SetEvent(up);
        // GetMessageA gives 0 for WM_QUIT and -1 for an error; the comparison with 0 ends the loop
        // on both.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            // Any other thread message falls through to DispatchMessageA, which drops it. This is
            // the loss that would show if the loop ran on the caller's thread.
            if (msg.hwnd == nullptr && msg.message == kEndDialog)
                return;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
};
HANDLE ModalStandIn::up = nullptr;
DWORD ModalStandIn::thread = 0;
std::string ModalStandIn::document;
HWND ModalStandIn::owner = nullptr;

// Posts the case's messages to the waiting thread once the dialog is up,
// then closes the dialog.
struct DialogTimePoster {
    DWORD Target;
    std::vector<std::pair<UINT, WPARAM>> Messages;

    static DWORD WINAPI Run(void* parameter)
    {
        const DialogTimePoster& p = *static_cast<DialogTimePoster*>(parameter);
        WaitForSingleObject(ModalStandIn::up, INFINITE);
        // The case's messages are posted before kEndDialog, so they are queued for the target
        // while the dialog is still up.
        for (const auto& m : p.Messages)
            PostThreadMessageA(p.Target, m.first, m.second, 0);
        PostThreadMessageA(ModalStandIn::thread, ModalStandIn::kEndDialog, 0, 0);
        return 0;
    }
};

// A check-box click reaches the controller as a thread message: one posted
// while the open-with dialog is up must not be eaten by the dialog's loop.
TEST(ProcessLauncher, OpenWithDialogLosesNoThreadMessage)
{
    struct Case {
        const char* name;
        std::vector<std::pair<UINT, WPARAM>> posted;
        std::vector<WPARAM> received;
        std::vector<int> quits;
    } cases[] = {
        {"thread messages", {{WM_APP + 51, 1}, {WM_APP + 51, 2}, {WM_APP + 51, 3}}, {1, 2, 3}, {}},
        {"a quit after them", {{WM_APP + 51, 4}, {WM_QUIT, 7}}, {4}, {7}},
    };
    HWND owner = CreateWindowA("STATIC", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    for (const Case& c : cases) {
        RecordingHost host;
        sys::IWaitHost* previous = sys::SetWaitHost(&host);
        // A new event for each case: a manual-reset event stays signalled, and the second poster
        // would otherwise run at once and post to the thread id of the dialog before.
        ModalStandIn::up = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ModalStandIn::thread = 0;
        DialogTimePoster poster = {GetCurrentThreadId(), c.posted};
        DWORD id = 0;
        // The poster has to be started first, because the call below does not return before the
        // dialog has been closed, and only the poster closes it.
        HANDLE posting = CreateThread(nullptr, 0, DialogTimePoster::Run, &poster, 0, &id);
        ASSERT_NE(nullptr, posting) << c.name;

        CProcessUtil::ShowOpenWithDialogWith(ModalStandIn::Run, owner, "C:\\doc.zzqqnoassoc");
        WaitForSingleObject(posting, INFINITE);
        CloseHandle(posting);
        CloseHandle(ModalStandIn::up);
        // The dialog may have ended before the last of them was taken: what
        // is still queued reaches the host at the next wait (none follows a
        // quit the host has heard of).
        if (host.quitCodes.empty())
            sys::WaitDispatching(nullptr, 0);
        // Read before the queue is emptied below, which would remove the quit as well.
        bool quitPending = sys::QuitPending();

        EXPECT_EQ("C:\\doc.zzqqnoassoc", ModalStandIn::document) << c.name;
        EXPECT_EQ(owner, ModalStandIn::owner) << c.name;
        EXPECT_NE(GetCurrentThreadId(), ModalStandIn::thread)
            << c.name << ": the dialog's loop ran on the caller's thread";
        EXPECT_EQ(c.received, host.threadMessages) << c.name;
        EXPECT_EQ(c.quits, host.quitCodes) << c.name;
        EXPECT_EQ(!c.quits.empty(), quitPending) << c.name << ": the quit stays queued";
        MSG msg;
        // Empties the queue, a pending WM_QUIT included, so that neither the next case nor a later
        // test starts with leftovers.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        sys::SetWaitHost(previous);
    }
    DestroyWindow(owner);
}

TEST(ProcessLauncher, StartExecListRunsEachInOrder)
{
    EXPECT_FALSE(CProcessUtil::StartExecList({}, TRUE));
    TempDir dir;
    std::string marks = dir.File("marks.txt");
    std::string first = CopyHelper(dir.File("first.exe"));
    std::string second = CopyHelper(dir.File("second.exe"));
    std::vector<CExecEntry> list = {{first, "mark \"" + marks + "\" 0"},
                                    {second, "mark \"" + marks + "\" 0"}};
    EXPECT_TRUE(CProcessUtil::StartExecList(list, TRUE));
    std::vector<std::string> lines = testsupport::SplitLines(ReadText(marks));
    // Fatal on a wrong count, because both lines are indexed next. Their order shows that the
    // programs ran in the order of the list.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(0u, lines[0].find(first + "|"));
    EXPECT_EQ(0u, lines[1].find(second + "|"));
    // The first two entries still start and succeed; the missing third one alone turns the result
    // to FALSE.
    list.push_back({dir.File("missing.exe"), ""});
    EXPECT_FALSE(CProcessUtil::StartExecList(list, TRUE)) << "the last start decides";
}

// Ends with a backslash so that a program name can be appended directly to give its key.
const char* const kAppPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

TEST(ProcessLauncher, FindProgramFile)
{
    TempDir dir;
    std::string folder = dir.File("app dir");
    std::string program = CopyHelper(folder + "\\registered.exe");
    char current[MAX_PATH];
    // Remembered for the check after each case: a search that changes the current folder would
    // change how relative paths resolve in the whole process.
    GetCurrentDirectoryA(MAX_PATH, current);

    std::string quotedName = "zzsetuptest_quoted.exe";
    std::string plainName = "zzsetuptest_plain.exe";
    std::string goneName = "zzsetuptest_gone.exe";
    ASSERT_EQ(ERROR_SUCCESS, CProcessUtil::WriteRegistryString(HKEY_LOCAL_MACHINE,
                                                               (kAppPaths + quotedName).c_str(), "",
                                                               ("\"" + program + "\"").c_str()));
    ASSERT_EQ(ERROR_SUCCESS,
              CProcessUtil::WriteRegistryString(HKEY_LOCAL_MACHINE, (kAppPaths + plainName).c_str(),
                                                "", program.c_str()));
    ASSERT_EQ(ERROR_SUCCESS,
              CProcessUtil::WriteRegistryString(HKEY_LOCAL_MACHINE, (kAppPaths + goneName).c_str(),
                                                "", dir.File("gone.exe").c_str()));
    std::string longName = std::string(400, 'n') + ".exe";

    // The quoted name appears twice, once with App Paths asked for and once without. It is found
    // only the first time, so the registry entry alone makes the difference.
    struct Case {
        const char* name;
        std::string program;
        std::string directory;
        BOOL appPaths;
        BOOL found;
    } cases[] = {
        {"search path", "notepad.exe", "", FALSE, TRUE},
        {"full path", program, "", FALSE, TRUE},
        {"relative to the folder", "registered.exe", folder, FALSE, TRUE},
        {"not in the folder", "registered.exe", dir.Path(), FALSE, FALSE},
        {"App Paths, quoted value", quotedName, "", TRUE, TRUE},
        {"App Paths, plain value", plainName, "", TRUE, TRUE},
        {"App Paths not asked for", quotedName, "", FALSE, FALSE},
        {"App Paths names a missing file", goneName, "", TRUE, FALSE},
        {"unknown", "zzsetuptest_unknown.exe", "", TRUE, FALSE},
        {"name longer than a key buffer", longName, "", TRUE, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.found,
                  CProcessUtil::FindProgramFile(c.program.c_str(), c.directory.c_str(), c.appPaths))
            << c.name;
        char after[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, after);
        EXPECT_STREQ(current, after) << c.name << ": the current folder is left alone";
    }
    // The keys are machine-wide and outlive the process, so they have to be removed here.
    for (const std::string& name : {quotedName, plainName, goneName})
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, (kAppPaths + name).c_str());
    RemoveTree(folder, {"registered.exe"});
}

TEST(ProcessLauncher, FullPathBySearch)
{
    TempDir dir;
    std::string folder = dir.File("sub");
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(testsupport::WriteFile(folder + "\\data.txt", "x"));
    // The base is a file path whose folder a relative directory is resolved against: "sub" with
    // "<temp>\SETUP.OIF" leads to "<temp>\sub". The base file itself is never created. An empty
    // expected text marks a result that depends on the Windows installation.
    struct Case {
        const char* name;
        std::string file, directory, base, expected;
    } cases[] = {
        {"in the folder", "data.txt", folder, "", folder + "\\data.txt"},
        {"folder relative to the base", "data.txt", "sub", dir.File("SETUP.OIF"),
         folder + "\\data.txt"},
        {"not found stays", "nothere.txt", folder, "", "nothere.txt"},
        {"search path", "notepad.exe", "", "", ""},
    };
    for (const Case& c : cases) {
        std::string file = c.file;
        CProcessUtil::GetFullPathName(file, c.directory.c_str(), c.base.c_str());
        // Where the system's copy lies is not known here, so a drive followed by a backslash is
        // enough to show that the bare name became a full path.
        if (c.expected.empty()) {
            EXPECT_NE(std::string::npos, file.find(":\\")) << c.name << ": " << file;
        } else {
            EXPECT_EQ(c.expected, file) << c.name;
        }
    }
    RemoveTree(folder, {"data.txt"});
}

TEST(ProcessLauncher, IsModuleRunningMatchesNameAndPath)
{
    TempDir dir;
    std::string program = CopyHelper(dir.File("lnchprobe.exe"));
    std::string module = CopyHelper(dir.File("lnchmodule.dll"));
    EXPECT_FALSE(CProcessUtil::IsModuleRunning({"lnchprobe.exe"}));
    {
        // The child outlives the checks however slow the machine is; the
        // test ends it.
        testsupport::ChildProcess child("\"" + program + "\" load \"" + module + "\" 120000");
        ASSERT_TRUE(child.Started());
        // The child needs time to load the module, so this polls for up to 200 * 50 ms = 10
        // seconds. Once the module is seen, the program itself is running too, and the table can
        // be checked without further waiting.
        for (int i = 0; i < 200 && !CProcessUtil::IsModuleRunning({"lnchmodule.dll"}); ++i)
            Sleep(50);
        struct Case {
            const char* name;
            std::vector<std::string> names;
            BOOL running;
        } cases[] = {
            {"file name", {"lnchprobe.exe"}, TRUE},
            {"other case", {"LNCHPROBE.EXE"}, TRUE},
            {"full path", {program}, TRUE},
            {"other folder", {"C:\\X\\lnchprobe.exe"}, FALSE},
            {"loaded module", {"lnchmodule.dll"}, TRUE},
            {"second name matches", {"nothing.exe", "lnchprobe.exe"}, TRUE},
            {"empty list", {}, FALSE},
            {"unknown", {"nothing.exe"}, FALSE},
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.running, CProcessUtil::IsModuleRunning(c.names)) << c.name;
        // The child must be gone before its files can be deleted and before the last check expects
        // FALSE, so it is ended here and its exit is waited for.
        TerminateProcess(child.Process(), 0);
        child.WaitExit();
    }
    EXPECT_FALSE(CProcessUtil::IsModuleRunning({"lnchprobe.exe"}));
    DeleteFileA(module.c_str());
    DeleteFileA(program.c_str());
}

TEST(ProcessLauncher, WaitWhileMonitoredLastsWhileTheWindowOrProcessLives)
{
    CMonitorList none;
    DWORD start = GetTickCount();
    // With nothing to monitor there is nothing to wait for, and the call returns FALSE.
    EXPECT_FALSE(CProcessUtil::WaitWhileMonitored(none, none, none));

    CMonitorList classes, titles, modules;
    classes.Names = {"LauncherMonitoredClass"};
    classes.Interval = 50;
    testsupport::ChildProcess window("\"" + Helper() +
                                     "\" window LauncherMonitoredClass "
                                     "\"Monitored Title\" 1500");
    ASSERT_TRUE(window.Started());
    // Waits up to 400 * 20 ms = 8 seconds for the window. Monitoring that starts before the window
    // exists would find nothing and return FALSE.
    for (int i = 0; i < 400 && FindWindowA("LauncherMonitoredClass", nullptr) == nullptr; ++i)
        Sleep(20);
    ASSERT_NE(nullptr, FindWindowA("LauncherMonitoredClass", nullptr)) << "the child's window came";
    EXPECT_TRUE(CProcessUtil::WaitWhileMonitored(classes, none, none)) << "by class";
    EXPECT_EQ(nullptr, FindWindowA("LauncherMonitoredClass", nullptr));
    window.WaitExit();

    titles.Names = {"Monitored Title"};
    titles.Interval = 50;
    testsupport::ChildProcess titled("\"" + Helper() +
                                     "\" window OtherClass "
                                     "\"Monitored Title\" 1500");
    for (int i = 0; i < 400 && FindWindowA(nullptr, "Monitored Title") == nullptr; ++i)
        Sleep(20);
    ASSERT_NE(nullptr, FindWindowA(nullptr, "Monitored Title")) << "the child's window came";
    // The class list is passed again, but its window is already gone and this one has another
    // class, so only the title can keep the wait going.
    EXPECT_TRUE(CProcessUtil::WaitWhileMonitored(classes, titles, none)) << "by title";
    EXPECT_EQ(nullptr, FindWindowA(nullptr, "Monitored Title"));
    titled.WaitExit();

    TempDir dir;
    std::string program = CopyHelper(dir.File("monprobe.exe"));
    modules.Names = {"monprobe.exe"};
    modules.Interval = 50;
    {
        testsupport::ChildProcess child("\"" + program + "\" wait 500 0");
        EXPECT_TRUE(CProcessUtil::WaitWhileMonitored(none, none, modules)) << "by module";
        // A timeout of 0 leaves no time to wait here: the exit code is there only if the child had
        // ended before WaitWhileMonitored returned.
        EXPECT_EQ(0u, child.WaitExit(0));
    }
    (void)start;
    DeleteFileA(program.c_str());
}

TEST(ProcessLauncher, MonitorModuleNameForControlFlag)
{
    EnableTrace();
    std::string logPath = testsupport::TraceLogPath();
    TempDir dir;
    std::string program = CopyHelper(dir.File("ctlprobe.exe"));
    // Removes what earlier calls have traced, so that the lines found below come from this call.
    DeleteFileA(logPath.c_str());
    EXPECT_FALSE(CProcessUtil::MonitorModuleNameForControlFlag(program.c_str(), 50));
    std::string log = ReadText(logPath);
    EXPECT_NE(
        std::string::npos,
        log.find("CProcessUtil::MonitorModuleNameForControlFlag() WaitFileName = ctlprobe.exe\r\n"))
        << log;
    EXPECT_NE(
        std::string::npos,
        log.find("CProcessUtil::MonitorModuleNameForControlFlag() WaitFileName = ctlprobe.exe "
                 "End MonitorExist=NO"))
        << log;
    {
        testsupport::ChildProcess child("\"" + program + "\" wait 400 0");
        ASSERT_TRUE(child.Started());
        EXPECT_TRUE(CProcessUtil::MonitorModuleNameForControlFlag(program.c_str(), 50));
        EXPECT_EQ(0u, child.WaitExit(0)) << "it returned only once the program had ended";
    }
    DeleteFileA(program.c_str());
}

TEST(ProcessLauncher, ExecuteTraceLines)
{
    EnableTrace();
    std::string logPath = testsupport::TraceLogPath();
    DeleteFileA(logPath.c_str());
    DWORD result = 0;
    CProcessUtil::Execute(Helper().c_str(), "exit 5", TRUE, &result);
    std::string log = ReadText(logPath);
    EXPECT_NE(std::string::npos,
              log.find("LV3: CProcessUtil::Execute() " + Helper() + " exit 5 [1]\r\n"))
        << log;
    EXPECT_NE(std::string::npos,
              log.find("LV3: CProcessUtil::Execute() " + Helper() + " exit 5 [1][1][5,1] end"))
        << log;
    // The folder is missing as well, so the error is 3, the path error that the failure test
    // expects for a missing folder. The log is not deleted in between; the line is searched for in
    // the whole text.
    CProcessUtil::Execute("C:\\nowhere\\missing.exe", "", TRUE, &result);
    log = ReadText(logPath);
    EXPECT_NE(std::string::npos, log.find("LV1: CProcessUtil::Execute() ShellExecuteEx Error = 3"))
        << log;
}

TEST(ProcessLauncher, OpenWithDialogIsHarmlessWithoutAnyDialog)
{
    // Wine's OpenAs_RunDLL returns at once; the call must simply come back.
    TempDir dir;
    std::string document = dir.File("doc.zzqqnoassoc");
    testsupport::WriteFile(document, "x");
    CProcessUtil::ShowOpenWithDialog(nullptr, document.c_str());
}

}  // namespace
