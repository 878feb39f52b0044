#include "engine/installermessages.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/setupdoc.h"
#include "script/infwalkinfo.h"
#include "script/valuesubstitution.h"
#include "support/childprocess_win32.h"
#include "support/testsupport.h"
#include "system/setupmessages.h"
#include "system/tracelog.h"

namespace {

TEST(InstallerInterface, DeviceopSkipReasons)
{
    for (unsigned long reason = 0; reason < 10; ++reason)
        EXPECT_EQ(IsDeviceopSkipReason(reason) != FALSE, reason <= 5 && reason != 3) << reason;
    EXPECT_FALSE(IsDeviceopSkipReason(0xFFFFFFFFul));
}

TEST(InstallerInterface, TheBroadcastNameRegisters)
{
    EXPECT_STREQ(kBroadcastMessageName, "SetupLauncherMessage");
    UINT first = RegisterWindowMessageA(kBroadcastMessageName);
    EXPECT_GE(first, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("SETUPLAUNCHERMESSAGE"), first)
        << "registered names compare without case";
}

}  // namespace

namespace {

#define BYTES(literal) std::string(literal, sizeof(literal) - 1)

std::string Keys(const CKeyValueList& list)
{
    std::string out;
    for (const auto& entry : list.Entries())
        out += entry.first + "=" + entry.second + ";";
    return out;
}

TEST(KeyValueList, StartsWithTheProgramVersionOnly)
{
    // The test program has no version resource: the entry exists and is empty.
    CKeyValueList list;
    std::string value = "unchanged";
    EXPECT_TRUE(list.Get("%app_ver%", value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(Keys(list), "%APP_VER%=;");
}

TEST(KeyValueList, SetAndGet)
{
    CKeyValueList list;
    list.Set("Dir", "C:\\Program Files");
    list.Set("app_ver", "9.9");  // any case replaces the built-in entry
    list.Set("", "ignored");
    list.Set("dir", "D:\\");
    list.Set(CKeyValueList::kDiagResultName, "OK");

    std::string value = "unchanged";
    EXPECT_FALSE(list.Get("APP_VER", value)) << "Get adds no percent signs";
    EXPECT_FALSE(list.Get("%NOPE%", value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_TRUE(list.Get("%Dir%", value));
    EXPECT_EQ(value, "D:\\");
    // Ordered by key bytes.
    EXPECT_EQ(Keys(list), "%APP_VER%=9.9;%DIAG_RESULT%=OK;%DIR%=D:\\;");
}

TEST(KeyValueList, KeysInByteOrder)
{
    CKeyValueList list;
    list.Set("\xE9t\xE9", "high");
    list.Set("_x", "underscore");
    list.Set("Z", "z");
    EXPECT_EQ(Keys(list), "%APP_VER%=;%Z%=z;%_X%=underscore;%\xE9T\xE9%=high;");
}

TEST(KeyValueList, LoadTakesEveryStringOfABlock)
{
    CKeyValueList list;
    std::string block = BYTES("\0A=1\0B=\0C\0\0");
    EXPECT_TRUE(list.Load(block.data(), block.size()));
    EXPECT_EQ(Keys(list), "%A%=1;%APP_VER%=;%B%=;%C%=;");

    // No end marker within the size: complete strings count, the cut one not.
    std::string cut = BYTES("D=4\0E=5");
    EXPECT_FALSE(list.Load(cut.data(), cut.size()));
    std::string value;
    EXPECT_TRUE(list.Get("%D%", value));
    EXPECT_FALSE(list.Get("%E%", value));
    EXPECT_FALSE(list.Load(nullptr, 0));
}

TEST(KeyValueList, ExpandsThroughTheScriptReadersSeam)
{
    CKeyValueList list;
    list.Set("A", "%B%");
    list.Set("B", "x");
    list.Set("Self", "[%SELF%]");
    IValueSubstitution& seam = list;
    std::string text = "Version %app_ver% %a% %self% %unknown%";
    seam.SubstituteValues(text);
    EXPECT_EQ(text, "Version  x [%SELF%] %unknown%");
}

// A version resource with only the fixed part, file version 1.2.3.4.
std::vector<unsigned char> VersionResource()
{
    VS_FIXEDFILEINFO fixed;
    std::memset(&fixed, 0, sizeof fixed);
    fixed.dwSignature = 0xFEEF04BD;
    fixed.dwStrucVersion = 0x00010000;
    fixed.dwFileVersionMS = MAKELONG(2, 1);
    fixed.dwFileVersionLS = MAKELONG(4, 3);
    fixed.dwProductVersionMS = fixed.dwFileVersionMS;
    fixed.dwProductVersionLS = fixed.dwFileVersionLS;
    fixed.dwFileOS = VOS_NT_WINDOWS32;
    fixed.dwFileType = VFT_APP;

    static const wchar_t kKey[] = L"VS_VERSION_INFO";
    std::vector<unsigned char> data(6 + sizeof kKey);
    while (data.size() % 4 != 0)
        data.push_back(0);
    std::memcpy(&data[6], kKey, sizeof kKey);
    size_t fixedAt = data.size();
    data.resize(fixedAt + sizeof fixed);
    std::memcpy(&data[fixedAt], &fixed, sizeof fixed);
    WORD header[3] = {static_cast<WORD>(data.size()), static_cast<WORD>(sizeof fixed), 0};
    std::memcpy(&data[0], header, sizeof header);
    return data;
}

// A copy of the peer program that carries version 1.2.3.4.
bool MakeVersionedCopy(const std::string& path)
{
    if (!CopyFileA(testsupport::BinPath("tests/valuepeer.exe").c_str(), path.c_str(), FALSE))
        return false;
    HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
    if (update == nullptr)
        return false;
    std::vector<unsigned char> resource = VersionResource();
    BOOL ok = UpdateResourceA(update, RT_VERSION, MAKEINTRESOURCEA(1),
                              MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), resource.data(),
                              static_cast<DWORD>(resource.size()));
    return EndUpdateResourceA(update, !ok) && ok;
}

TEST(KeyValueList, ProgramVersionFromTheVersionResource)
{
    testsupport::TempDir dir;
    std::string versioned = dir.File("versioned.exe");
    ASSERT_TRUE(MakeVersionedCopy(versioned));
    EXPECT_EQ(CKeyValueList::ReadFileVersion(versioned), "1.2.3.4");
    EXPECT_EQ(CKeyValueList::ReadFileVersion(testsupport::BinPath("tests/valuepeer.exe")), "");
    EXPECT_EQ(CKeyValueList::ReadFileVersion(dir.File("missing.exe")), "");

    // The running program's own file gives APP_VER.
    struct Case {
        const char* name;
        std::string program;
        const char* expected;
    } cases[] = {
        {"with a version resource", versioned, "Version 1.2.3.4"},
        {"without one", testsupport::BinPath("tests/valuepeer.exe"), "Version "},
    };
    for (const Case& c : cases) {
        std::string out = dir.File("appver.txt");
        ASSERT_EQ(testsupport::RunAndWait("\"" + c.program + "\" appver \"" + out + "\""), 0u)
            << c.name;
        std::string text;
        ASSERT_TRUE(testsupport::ReadFile(out, text)) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

// One thread loads blocks that set X and Y to the same number while others
// expand a text that shows both: under the list's lock an expansion sees a
// whole block or none of it.
CKeyValueList* g_shared = nullptr;
std::atomic<int> g_torn(0);
std::atomic<bool> g_loading(true);

void LoadOrExpand(int thread)
{
    if (thread == 0) {
        for (int i = 0; i < 3000; ++i) {
            std::string n = std::to_string(i);
            std::string block = "X=" + n + std::string(1, '\0') + "Y=" + n + std::string(2, '\0');
            g_shared->Load(block.data(), block.size());
        }
        g_loading = false;
        return;
    }
    do {
        std::string text = "%X%|%Y%";
        g_shared->SubstituteValues(text);
        size_t bar = text.find('|');
        if (bar == std::string::npos || text.substr(0, bar) != text.substr(bar + 1))
            ++g_torn;
    } while (g_loading);
}

TEST(KeyValueList, LoadAndExpansionFromSeveralThreads)
{
    CKeyValueList list;
    list.Set("X", "start");
    list.Set("Y", "start");
    g_shared = &list;
    testsupport::RunOnThreads(4, LoadOrExpand);
    g_shared = nullptr;
    EXPECT_EQ(g_torn.load(), 0);
    std::string x, y;
    EXPECT_TRUE(list.Get("%X%", x));
    EXPECT_TRUE(list.Get("%Y%", y));
    EXPECT_EQ(x, "2999");
    EXPECT_EQ(y, "2999");
}

}  // namespace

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

// The sample cooperating installer of samples/installer against a real
// window of this test in the launcher's place: every message arrives with
// the numbers and names the program itself uses.
namespace {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Received> g_received;
CKeyValueList* g_values = nullptr;

LRESULT CALLBACK LauncherProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETUP_ENABLEDIALOG:
    case WM_SETUP_DEVICEOPSKIP:
    case WM_TCN_KICKMODULE: g_received.push_back({message, wParam, lParam}); return 0;
    case WM_SETUP_SETVALUE:
        g_received.push_back({message, wParam, lParam});
        return ReadValueBlock(*g_values, static_cast<unsigned long>(wParam));
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

HWND MakeLauncherWindow()
{
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.lpfnWndProc = LauncherProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "FakeLauncher";
    RegisterClassA(&wc);
    return CreateWindowA("FakeLauncher", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                         nullptr);
}

std::string Installer(HWND launcher, const std::string& rest)
{
    return "\"" + testsupport::BinPath("cooperatinginstaller.exe") +
           "\" /W32:" + std::to_string(reinterpret_cast<ULONG_PTR>(launcher)) + " " + rest;
}

TEST(CooperatingInstaller, SpeaksEveryMessage)
{
    CKeyValueList values;
    g_values = &values;
    g_received.clear();
    HWND launcher = MakeLauncherWindow();
    ASSERT_NE(launcher, nullptr);

    testsupport::ChildProcess child(
        Installer(launcher,
                  "\"/VALUE:InstallDir=C:\\Program Files\\Sample\" /VALUE:Ver=2.1 "
                  "/STATUS:101 /SKIP:4 /EXIT:3010"));
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.WaitExit(15000, true), 3010u);
    testsupport::PumpFor(50);

    ASSERT_EQ(g_received.size(), 5u);
    EXPECT_EQ(g_received[0].message, WM_SETUP_ENABLEDIALOG);
    EXPECT_EQ(g_received[0].wParam, 0u) << "disabled while it installs";
    EXPECT_EQ(g_received[1].message, WM_SETUP_SETVALUE);
    EXPECT_EQ(g_received[1].wParam, child.Pid());
    EXPECT_EQ(g_received[2].message, WM_TCN_KICKMODULE);
    EXPECT_EQ(g_received[2].wParam, 101u);
    EXPECT_EQ(g_received[3].message, WM_SETUP_DEVICEOPSKIP);
    EXPECT_EQ(g_received[3].lParam, 4);
    EXPECT_TRUE(IsDeviceopSkipReason(static_cast<unsigned long>(g_received[3].lParam)));
    EXPECT_EQ(g_received[4].message, WM_SETUP_ENABLEDIALOG);
    EXPECT_EQ(g_received[4].wParam, 1u) << "enabled again at the end";

    std::string text = "%INSTALLDIR%|%ver%";
    values.SubstituteValues(text);
    EXPECT_EQ(text, "C:\\Program Files\\Sample|2.1");
    DestroyWindow(launcher);
    g_values = nullptr;
}

TEST(CooperatingInstaller, HearsTheBroadcast)
{
    HWND launcher = MakeLauncherWindow();
    ASSERT_NE(launcher, nullptr);
    UINT broadcast = RegisterWindowMessageA(kBroadcastMessageName);
    ASSERT_NE(broadcast, 0u);
    testsupport::ChildProcess child(Installer(launcher, "/LISTEN:10000"));
    ASSERT_TRUE(child.Started());
    // The listener window appears once the child runs; broadcast until it
    // has heard it (a broadcast before its window exists is lost).
    DWORD code = STILL_ACTIVE;
    for (int i = 0; i < 100 && code == STILL_ACTIVE; ++i) {
        PostMessageA(HWND_BROADCAST, broadcast, 0, 42);
        code = child.WaitExit(100, true);
    }
    EXPECT_EQ(code, 42u) << "the installer ends with the broadcast's lParam";
    DestroyWindow(launcher);
}

TEST(CooperatingInstaller, WithoutALauncherItEndsAtOnce)
{
    EXPECT_EQ(testsupport::RunAndWait("\"" + testsupport::BinPath("cooperatinginstaller.exe") +
                                      "\" /W32:12345"),
              1u);
}

}  // namespace
