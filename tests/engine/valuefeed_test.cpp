#include "engine/valuefeed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/keyvaluelist.h"
#include "engine/setupdoc.h"
#include "script/infwalkinfo.h"
#include "support/childprocess_win32.h"
#include "support/testsupport.h"
#include "system/setupmessages.h"
#include "system/tracelog.h"

namespace {

std::string PeerPath() { return testsupport::BinPath("tests/valuepeer.exe"); }

class Event {
public:
    explicit Event(const std::string& name)
        : name_(name), handle_(CreateEventA(nullptr, TRUE, FALSE, name.c_str()))
    {
    }
    ~Event() { CloseHandle(handle_); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    HANDLE Handle() const { return handle_; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    HANDLE handle_;
};

// A peer that has filled the value block in the given mode and holds it
// until the test is done with it.
class WaitingPeer {
public:
    explicit WaitingPeer(const char* mode)
        : ready_(Name("ready")),
          done_(Name("done")),
          child_("\"" + PeerPath() + "\" " + mode + " wait " + ready_.Name() + " " + done_.Name())
    {
    }
    ~WaitingPeer() { SetEvent(done_.Handle()); }

    // TRUE when the block is in place; a peer that ends first has failed.
    bool WaitReady()
    {
        if (!child_.Started())
            return false;
        HANDLE handles[] = {ready_.Handle(), child_.Process()};
        return WaitForMultipleObjects(2, handles, FALSE, 60000) == WAIT_OBJECT_0;
    }
    DWORD Finish()
    {
        SetEvent(done_.Handle());
        return child_.WaitExit();
    }

private:
    static std::string Name(const char* what)
    {
        static int counter = 0;
        return "valuefeed_test_" + std::to_string(GetCurrentProcessId()) + "_" + what + "_" +
               std::to_string(++counter);
    }
    Event ready_;
    Event done_;
    testsupport::ChildProcess child_;
};

std::string Entries(const CKeyValueList& list)
{
    std::string out;
    for (const auto& entry : list.Entries())
        out += entry.first + "=" + entry.second + ";";
    return out;
}

// TRUE when a line of the trace log ends with text.
bool TraceHasLineEnding(const std::string& text)
{
    std::string log;
    if (!testsupport::ReadFile(testsupport::TraceLogPath(), log))
        return false;
    for (const std::string& line : testsupport::SplitLines(log)) {
        size_t size = text.size();
        if (line.size() >= size && line.compare(line.size() - size, size, text) == 0)
            return true;
    }
    return false;
}

TEST(ValueFeed, NoBlockLeavesTheListUnchanged)
{
    EnableTrace();
    CKeyValueList list;
    list.Set("A", "old");
    std::string before = Entries(list);
    EXPECT_FALSE(ReadValueBlock(list, 4321));
    EXPECT_EQ(Entries(list), before);
    EXPECT_TRUE(TraceHasLineEnding("LV3: CSetupDoc::OnSetValue() Sender = 4321, Handle = 0"));
}

struct PeerCase {
    const char* mode;
    BOOL answer;          // what the sender is told
    const char* entries;  // the list after the read
};

TEST(ValueFeed, ReadsTheBlockOfARunningPeer)
{
    const PeerCase cases[] = {
        {"wellformed", TRUE, "%A%=1;%APP_VER%=9.8.7.6;%B%=;%C%=;%DIR%=C:\\Program Files\\Vendor;"},
        {"dbcs", TRUE, "%APP_VER%=;%NAME%=\x83\x5C\x83\x74\x83\x67;%\x95\x5C\x83\x5C%=jp;"},
        // A 100-byte mapping filled to the end of its page without a zero:
        // the read stops at the region's end; the one complete string counts,
        // but the sender learns that its block did not arrive whole.
        {"unterminated", FALSE, "%A%=1;%APP_VER%=;"},
    };
    for (const PeerCase& c : cases) {
        CKeyValueList list;
        WaitingPeer peer(c.mode);
        ASSERT_TRUE(peer.WaitReady()) << c.mode;
        EXPECT_EQ(ReadValueBlock(list, GetCurrentProcessId()), c.answer) << c.mode;
        EXPECT_EQ(Entries(list), c.entries) << c.mode;
        EXPECT_EQ(peer.Finish(), 0u) << c.mode;
    }
}

// The error of the failed MapViewOfFile is the one traced, not whatever the
// trace line before it left behind.
TEST(ValueFeed, ABlockThatCannotBeMappedTracesItsOwnError)
{
    EnableTrace();
    testsupport::RemoveFile(testsupport::TraceLogPath());
    TraceLV2("an earlier line, so the log file exists");
    CKeyValueList list;
    std::string before = Entries(list);
    WaitingPeer peer("huge");
    ASSERT_TRUE(peer.WaitReady());
    EXPECT_FALSE(ReadValueBlock(list, 7));
    EXPECT_EQ(Entries(list), before);
    EXPECT_EQ(peer.Finish(), 0u);
    EXPECT_TRUE(
        TraceHasLineEnding("LV1: CSetupDoc::OnSetValue() the value block could not be mapped"));
    std::string log;
    ASSERT_TRUE(testsupport::ReadFile(testsupport::TraceLogPath(), log));
    EXPECT_NE(log.find("LV1: APIERROR [0x00000008]"), std::string::npos) << log;
}

// Stands in for the panel dialog: its WM_SETUP_SETVALUE handler hands the
// message to the controller kept in its user data and answers with the
// result.
LRESULT CALLBACK DialogStandIn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CSetupDoc* doc = reinterpret_cast<CSetupDoc*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (message == WM_SETUP_SETVALUE && doc != nullptr)
        return doc->OnSetValue(wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(ValueFeed, PeerSendsSetValueToTheMainWindow)
{
    EnableTrace();
    std::unique_ptr<CSetupDoc> doc(new CSetupDoc());
    WNDCLASSA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = DialogStandIn;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ValueFeedTestWindow";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowA("ValueFeedTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(doc.get()));

    DWORD answer = 0xFFFFFFFF;
    DWORD sender = 0;
    {
        testsupport::ChildProcess peer("\"" + PeerPath() + "\" wellformed send " +
                                       std::to_string(reinterpret_cast<ULONG_PTR>(window)));
        ASSERT_TRUE(peer.Started());
        sender = peer.Pid();
        // The peer's SendMessage is served by this thread's message pump.
        HANDLE process = peer.Process();
        while (MsgWaitForMultipleObjects(1, &process, FALSE, 60000, QS_ALLINPUT) ==
               WAIT_OBJECT_0 + 1) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
        }
        answer = peer.WaitExit();
    }
    DestroyWindow(window);
    UnregisterClassA("ValueFeedTestWindow", windowClass.hInstance);

    EXPECT_EQ(answer, 1u) << "the window answers TRUE to the sender";
    // The controller's list now serves the script reader's expansion: the
    // controller is the host of the scripts it opens.
    IScriptHost* host = doc.get();
    std::string text = "%dir%\\setup.exe %A% %app_ver%";
    host->SubstituteValues(text);
    EXPECT_EQ(text, "C:\\Program Files\\Vendor\\setup.exe 1 9.8.7.6");
    // The peer's process id arrives as the sender; the mapping was open.
    std::string line =
        "LV3: CSetupDoc::OnSetValue() Sender = " + std::to_string(sender) + ", Handle = ";
    EXPECT_FALSE(TraceHasLineEnding(line + "0"));
    std::string log;
    ASSERT_TRUE(testsupport::ReadFile(testsupport::TraceLogPath(), log));
    EXPECT_NE(log.find(line), std::string::npos);
    doc.reset();
    text = "%A%";
    CInfWalkInfo orphan;  // a script without the controller as its host
    orphan.SubstituteValues(text);
    EXPECT_EQ(text, "%A%") << "no expansion once the controller is gone";
}

}  // namespace
