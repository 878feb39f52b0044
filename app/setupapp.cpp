#include "app/setupapp.h"

#include <exception>
#include <new>

#include "engine/controllerrules.h"
#include "engine/installstatefile.h"
#include "engine/setupdoc.h"
#include "engine/runsummary.h"
#include "schema/commandoption.h"
#include "script/infwalklist.h"
#include "script/mainsection.h"
#include "resources/resource.h"
#include "system/dynload_win32.h"
#include "system/reboot_win32.h"
#include "system/mbcs.h"
#include "system/platform.h"
#include "system/systemsettings.h"
#include "system/tracelog.h"

CSetupApp::CSetupApp(bool traceRun)
    : instanceName_(MakeInstanceName(sys::ModuleFilePath())),
      activationEvent_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      appThreadId_(GetCurrentThreadId())
{
    sys::HardenDllSearch();
    if (traceRun)
        EnableTrace();
    // Registered here, while this is the only thread: the UI thread reads the
    // id for every message it handles.
    activateMessage_ = RegisterWindowMessageA(MakeMessageName(instanceName_).c_str());
    if (activateMessage_ == 0)
        TraceApiError(GetLastError());
}

CSetupApp::~CSetupApp() {}

int CSetupApp::Main()
{
    BOOL started = FALSE;
    try {
        started = InitInstance();
    } catch (const std::exception& e) {
        TraceLV1("%s caught an exception. type=[%s]", "CSetupApp::InitInstance()", e.what());
        exitCode_ = kExitFailed;
    } catch (...) {
        TraceLV1("%s caught an exception. type=[unknown]", "CSetupApp::InitInstance()");
        exitCode_ = kExitFailed;
    }
    if (!started)
        return ExitInstance();
    return Run();
}

std::string CSetupApp::MakeInstanceName(const std::string& modulePath)
{
    std::string name = modulePath;
    if (!name.empty())
        CharUpperBuffA(&name[0], static_cast<DWORD>(name.size()));
    // Kernel object names may not hold a backslash.
    for (size_t i = 0; i < name.size(); i = mbcs::Next(name, i))
        if (name[i] == '\\' && mbcs::Next(name, i) == i + 1)
            name[i] = '/';
    return name;
}

std::string CSetupApp::MakeMessageName(const std::string& instanceName)
{
    const size_t kMaxName = 200;
    if (instanceName.size() <= kMaxName)
        return instanceName;
    unsigned long hash = 2166136261u;  // FNV-1a over the whole name
    for (unsigned char c : instanceName)
        hash = (hash ^ c) * 16777619u;
    std::string prefix = instanceName.substr(0, kMaxName);
    mbcs::TrimPartialChar(prefix);
    char suffix[16];
    wsprintfA(suffix, "#%08lX", hash);
    return prefix + suffix;
}

BOOL CSetupApp::IsSupportedVersion(BOOL queried, DWORD platformId, DWORD major)
{
    if (!queried || platformId == VER_PLATFORM_WIN32s)
        return FALSE;
    if (platformId == VER_PLATFORM_WIN32_WINDOWS || platformId == VER_PLATFORM_WIN32_NT)
        return major > 3;  // NT 3.x is refused; 95 and NT 4 on pass
    return TRUE;
}

BOOL CSetupApp::CheckVersion()
{
    sys::OSVersionInfo info;
    BOOL queried = sys::GetOSVersionInfo(info) ? TRUE : FALSE;
    if (queried &&
        (info.PlatformId == VER_PLATFORM_WIN32_WINDOWS || info.PlatformId == VER_PLATFORM_WIN32_NT))
        TraceLV2("%s OS Version Platform=%lu Major=%lu Minor=%lu", "CSetupApp::CheckVersion()",
                 info.PlatformId, info.Major, info.Minor);
    return IsSupportedVersion(queried, info.PlatformId, info.Major);
}

BOOL CSetupApp::AppLock()
{
    TraceLV2("CSetupApp::AppLock()");
    SetLastError(ERROR_SUCCESS);
    instanceMutex_.Reset(CreateMutexA(nullptr, TRUE, instanceName_.c_str()));
    DWORD error = GetLastError();
    if (!instanceMutex_) {
        // Without a mutex one copy cannot see the other; running is better
        // than ending silently.
        TraceLV1("%s GetLastError = %lu", "CSetupApp::AppLock()", error);
        TraceApiError(error);
        return error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED;
    }
    if (error == ERROR_ALREADY_EXISTS)
        return FALSE;
    ownsMutex_ = true;
    return TRUE;
}

int CSetupApp::AppUnLock()
{
    TraceLV2("CSetupApp::AppUnLock()");
    if (ownsMutex_ && instanceMutex_)
        ReleaseMutex(instanceMutex_.Get());
    ownsMutex_ = false;
    return 0;
}

BOOL CSetupApp::DlgLock()
{
    TraceLV4("CSetupApp::DlgLock()");
    return InterlockedExchange(&dlgLocked_, 1) == 0;
}

void CSetupApp::DlgUnLock()
{
    // Released by whichever thread finished the work; releasing a free lock
    // does nothing (an EXEC action releases early, its chain again later).
    TraceLV4("CSetupApp::DlgUnLock()");
    InterlockedExchange(&dlgLocked_, 0);
}

BOOL CSetupApp::CheckLock() { return InterlockedExchange(&checkLocked_, 1) == 0; }

void CSetupApp::CheckUnLock() { InterlockedExchange(&checkLocked_, 0); }

BOOL CSetupApp::PostAction(ActionID action)
{
    if (IsDlgLocked() || !DlgLock()) {
        MessageBeep(0xFFFFFFFF);
        return FALSE;
    }
    if (!PostThreadMessageA(appThreadId_, WM_SETUP_ACTION, action, 0)) {
        DlgUnLock();
        return FALSE;
    }
    return TRUE;
}

BOOL CSetupApp::PostToAppThread(UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD target = appThreadId_;
    if (message == WM_SETUP_DIALOGREADY && testFaults_.TakeReadyPostFailure())
        target = testFaults_.DeadThreadId();
    return PostThreadMessageA(target, message, wParam, lParam);
}

BOOL CSetupApp::PostCheckItem(unsigned long panelSerial, size_t line)
{
    if (IsCheckLocked() || !CheckLock()) {
        MessageBeep(0xFFFFFFFF);
        return FALSE;
    }
    if (!PostThreadMessageA(appThreadId_, WM_SETUP_CHECKCHANGED, static_cast<WPARAM>(line),
                            static_cast<LPARAM>(panelSerial))) {
        CheckUnLock();
        return FALSE;
    }
    return TRUE;
}

void CSetupApp::DispatchAppMessage(MSG& msg)
{
    if (msg.hwnd == nullptr && DispatchThreadMessage(msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

// The controller is made before the UI thread starts and destroyed after it
// ended, so the dialog's calls always find it.
CDialogState CSetupApp::MakeDialogState(CSetupDoc& doc)
{
    CDialogState state;
    state.Silent = doc.IsSilentMode();
    state.Busy = doc.IsBusy();
    const CMenubar* menubar = doc.Files() != nullptr ? doc.Files()->Menubar() : nullptr;
    if (menubar != nullptr) {
        state.HasAbout = TRUE;
        state.AboutText = menubar->Caption;
        state.AboutAction = menubar->Action;
    }
    state.InstallMode = doc.InstallMode();
    const CCommandOptionInfo& options = doc.GetEffectiveOptions();
    state.NoRebootDeny = options.NoRebootDeny;
    state.PreventReboot = options.PreventReboot;
    return state;
}

CPanelChange CSetupApp::MakePanelChange(CSetupDoc& doc)
{
    CPanelChange change;
    change.Panel = doc.CurrentPanel();
    change.Serial = doc.PanelSerial();
    change.Caption = doc.WindowCaption();
    if (change.Panel != nullptr) {
        for (int i = 0; i < kPanelButtonCount; ++i) {
            const CButtonInfo* button = change.Panel->Buttons[i].get();
            if (button == nullptr)
                continue;
            if (::LeadsToInstall(doc, button->Action, nullptr))
                change.Routes[i] = kButtonRouteInstall;
            else if (::LeadsToCustomInstall(doc, button->Action))
                change.Routes[i] = kButtonRouteCustomInstall;
        }
        if (change.Panel->PanelType == kPanelEasyInstall)
            change.CustomRouteClosed = IsCustomRouteClosed(doc);
    }
    change.State = MakeDialogState(doc);
    return change;
}

BOOL CSetupApp::IsCustomRouteClosed(CSetupDoc& doc)
{
    const CCommandOptionInfo& options = doc.GetEffectiveOptions();
    if (options.NoAdvance)
        return TRUE;
    // FirstEasyOnly holds until the first installation ran (the state
    // file's installed flag), and not at all under option STANDARD.
    if (doc.Files() == nullptr || !doc.Files()->FirstEasyOnly() || options.Standard)
        return FALSE;
    CInstallStateFile* state = doc.StateFile();
    return state == nullptr || !state->IsInstalled();
}

BOOL CSetupApp::IsControllerSend(LPARAM lParam)
{
    return lParam != 0 && pendingSend_.load() == lParam;
}

void CSetupApp::StatusEntries(std::vector<const CStatusWindowSoftware*>& entries)
{
    // The installation runner keeps the status list; it is read while the
    // runner waits in its send to the dialog.
    entries.clear();
    CSetupDoc* doc = doc_.get();
    if (doc == nullptr)
        return;
    for (const CStatusWindowSoftware& entry : doc->StatusWindowList())
        entries.push_back(&entry);
}

BOOL CSetupApp::QueryEndSession(BOOL noRebootDeny, BOOL preventReboot)
{
    // Asked on the UI thread while an installer may be restarting the
    // machine: the installation runner decides under its own lock, from the
    // dialog's copy of the options, and records the answer as the running
    // software's status.
    CSetupDoc* doc = doc_.get();
    return doc == nullptr || doc->QueryEndSession(noRebootDeny, preventReboot);
}

BOOL CSetupApp::OnSetValue(WPARAM sender, LPARAM param)
{
    CSetupDoc* doc = doc_.get();
    return doc != nullptr ? doc->OnSetValue(sender, param) : FALSE;
}

LRESULT CSetupApp::OnDeviceopSkip(WPARAM sender, LPARAM reason)
{
    CSetupDoc* doc = doc_.get();
    return doc != nullptr ? doc->OnDeviceopSkip(sender, reason) : 0;
}

LRESULT CSetupApp::OnKickModule(WPARAM status)
{
    CSetupDoc* doc = doc_.get();
    return doc != nullptr ? doc->OnKickModule(status) : 0;
}

LRESULT CSetupApp::SendToDialog(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (uiThread_ == nullptr)
        return 0;
    // A panel change and a busy change carry the copy of the state the
    // dialog keeps; it is made here, on this thread, for this send.
    CSetupDoc* doc = doc_.get();
    CPanelChange change;
    CDialogState state;
    if (doc != nullptr && message == WM_SETUP_DIALOGCHANGE) {
        change = MakePanelChange(*doc);
        lParam = reinterpret_cast<LPARAM>(&change);
    } else if (doc != nullptr && message == WM_SETUP_BUSYCHANGED) {
        state = MakeDialogState(*doc);
        lParam = reinterpret_cast<LPARAM>(&state);
    } else if (message == WM_SETUP_STATUSCHANGED) {
        // Only this send may have the dialog read the status list.
        lParam = reinterpret_cast<LPARAM>(&state);
    }
    // Sends nest only when the dialog sends back to this thread.
    LPARAM outer = pendingSend_.exchange(lParam);
    LRESULT result = uiThread_->SendToDialog(message, wParam, lParam);
    pendingSend_.store(outer);
    return result;
}

HWND CSetupApp::GetDialogWindow() const
{
    return uiThread_ != nullptr ? uiThread_->DialogWindow() : nullptr;
}

void CSetupApp::DialogWindowChanged(HWND hwnd)
{
    if (uiThread_ != nullptr)
        uiThread_->SetDialogWindow(hwnd);
}

void CSetupApp::SignalActivation()
{
    if (activationEvent_)
        SetEvent(activationEvent_.Get());
}

BOOL CSetupApp::BringToFront(HWND target, BOOL wait)
{
    if (target == GetForegroundWindow())
        return TRUE;
    bool broadcast = target == HWND_BROADCAST;
    if (wait && !broadcast)
        ResetEvent(activationEvent_.Get());
    UINT message = GetActivateMessage();
    // Id 0 would turn every WM_NULL into an activation request.
    if (message == 0)
        return FALSE;
    BOOL posted = PostMessageA(target, message, wait ? 1 : 0, 0);
    if (!wait || broadcast)
        return posted;
    if (!posted) {
        SetEvent(activationEvent_.Get());
        return posted;
    }
    // The dialog answers from its window procedure, whatever loop runs it;
    // the limit only guards against a UI thread that is stuck.
    if (WaitForSingleObject(activationEvent_.Get(), kActivationTimeoutMs) == WAIT_TIMEOUT)
        TraceLV1("%s activation not answered within %lu ms", "CSetupApp::BringToFront()",
                 kActivationTimeoutMs);
    return posted;
}

BOOL CSetupApp::RestartMachine()
{
    if (testFaults_.RestartWithoutRestarting()) {
        TraceLV2("%s test: the restart counts as made, the machine is not restarted",
                 "CSetupApp::RestartMachine()");
        return TRUE;
    }
    return CProcessUtil::Reboot();
}

void CSetupApp::BringDialogToFront()
{
    HWND dialog = GetDialogWindow();
    if (dialog != nullptr)
        BringToFront(dialog, TRUE);
}

BOOL CSetupApp::InitInstance()
{
    TraceLV2("%s", "CSetupApp::InitInstance()");
    if (!CheckVersion()) {
        char text[256] = "";
        LoadStringA(GetModuleHandleA(nullptr), IDS_ERR_UNSUPPORTED_OS, text, sizeof text);
        std::string caption = sys::ModuleFilePath();
        size_t sep = mbcs::FindLastOf(caption, "\\/:");
        if (sep != std::string::npos)
            caption.erase(0, sep + 1);
        size_t dot = mbcs::FindLastOf(caption, ".");
        if (dot != std::string::npos)
            caption.erase(dot);
        MessageBoxA(nullptr, text, caption.c_str(), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    if (!AppLock()) {
        BringToFront(HWND_BROADCAST, FALSE);
        // A deployment tool that starts a second silent copy must hear that
        // nothing was installed, with the code it retries on.
        if (ParseCommandLine(GetCommandLineA())->Silent) {
            TraceLV1("%s another installation is running: this copy ends (exit code %d)",
                     "CSetupApp::InitInstance()", silentexit::kExitAnotherInstallation);
            exitCode_ = silentexit::kExitAnotherInstallation;
        }
        return FALSE;
    }
    // Both threads reach the controller from now on: it exists before the
    // UI thread can send it anything.
    doc_.reset(new CSetupDoc());
    doc_->SetHost(this);
    // The UI thread's first post must find this thread's queue; a thread has
    // none until it calls a message function (Windows 95 makes it late).
    MSG msg;
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);

    UINT dialogTemplate =
        testFaults_.FailDialogCreate() ? CTestFaults::kMissingTemplate : IDD_SETUP_DIALOG;
    uiThread_ = new CUIThread(*this, dialogTemplate);
    if (!uiThread_->CreateSuspended()) {
        TraceLV1("%s the UI thread could not be started GetLastError = %lu",
                 "CSetupApp::InitInstance()", GetLastError());
        delete uiThread_;
        uiThread_ = nullptr;
        PostQuitMessage(kExitFailed);
        return TRUE;
    }
    uiThread_->Resume();
    return TRUE;
}

int CSetupApp::Run()
{
    TraceLV2("%s", "CSetupApp::Run()");
    try {
        if (!RunMessageLoop()) {
            TraceLV1("%s the UI thread ended without a quit request", "CSetupApp::Run()");
            exitCode_ = kExitFailed;
            brokenOff_ = TRUE;
        }
    } catch (const std::exception& e) {
        TraceLV1("%s caught an exception. type=[%s]", "CSetupApp::Run()", e.what());
        exitCode_ = kExitFailed;
        brokenOff_ = TRUE;
    } catch (...) {
        TraceLV1("%s caught an exception. type=[unknown]", "CSetupApp::Run()");
        exitCode_ = kExitFailed;
        brokenOff_ = TRUE;
    }
    return ExitInstance();
}

BOOL CSetupApp::RunMessageLoop()
{
    // Besides its messages the loop watches the UI thread: when that thread
    // ends on its own (its dialog could not be made, or it gave up reaching
    // this thread) nobody would ever post the quit.
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                exitCode_ = static_cast<int>(msg.wParam);
                return TRUE;
            }
            if (msg.hwnd == nullptr && DispatchThreadMessage(msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        HANDLE uiThread = uiThread_ != nullptr ? uiThread_->Handle() : nullptr;
        DWORD count = uiThread != nullptr ? 1 : 0;
        DWORD woken = MsgWaitForMultipleObjects(count, &uiThread, FALSE, INFINITE, QS_ALLINPUT);
        if (count != 0 && woken == WAIT_OBJECT_0)
            return FALSE;
    }
}

BOOL CSetupApp::DispatchThreadMessage(const MSG& msg)
{
    switch (msg.message) {
    case WM_SETUP_ACTION:
        if (CSetupDoc* doc = doc_.get())
            doc->OnAction(static_cast<ActionID>(msg.wParam), msg.lParam);
        DlgUnLock();
        return TRUE;
    case WM_SETUP_QUIT: OnQuit(); return TRUE;
    case WM_SETUP_DIALOGREADY:
        if (testFaults_.ThrowOnDialogReady())
            throw std::bad_alloc();
        OnDialogReady();
        return TRUE;
    case WM_SETUP_CHECKCHANGED:
        if (CSetupDoc* doc = doc_.get())
            doc->OnCheckItem(static_cast<unsigned long>(msg.lParam),
                             static_cast<size_t>(msg.wParam));
        CheckUnLock();
        return TRUE;
    default: return FALSE;
    }
}

void CSetupApp::OnQuit()
{
    TraceLV2("%s", "CSetupApp::OnQuit()");
    PostQuitMessage(0);
}

void CSetupApp::OnDialogReady()
{
    CSetupDoc* doc = nullptr;
    BOOL initialized = FALSE;
    try {
        doc = doc_.get();
        if (testFaults_.ThrowInInitialize())
            throw std::bad_alloc();
        initialized = doc->Initialize();
    } catch (...) {
        // The program cannot go on without its controller: a failure, with
        // a window or without.
        TraceLV1("%s caught an exception. type=[unknown]", "CSetupDoc::Initialize()");
        brokenOff_ = TRUE;
        PostQuitMessage(kExitFailed);
        return;
    }
    if (!initialized && doc->IsSilentCommandLine()) {
        PostQuitMessage(kExitFailed);
        return;
    }
    if (!initialized || doc->IsSilentMode() || doc->IsQuitRequested()) {
        PostQuitMessage(0);
        return;
    }
    SendToDialog(WM_SETUP_DIALOGSHOW, SW_SHOW, 0);
}

int CSetupApp::ExitInstance()
{
    TraceLV2("%s", "CSetupApp::ExitInstance()");
    if (uiThread_ != nullptr) {
        // The thread makes its queue first thing; until then a post fails.
        while (!PostThreadMessageA(uiThread_->ThreadId(), WM_QUIT, 0, 0) &&
               WaitForSingleObject(uiThread_->Handle(), 20) == WAIT_TIMEOUT) {
        }
        DWORD result = WaitForSingleObject(uiThread_->Handle(), INFINITE);
        TraceLV2("%s WaitForSingleObject Result = %ld", "CSetupApp::ExitInstance()",
                 static_cast<long>(result));
        delete uiThread_;
        uiThread_ = nullptr;
    }
    DlgUnLock();
    AppUnLock();
    if (CSetupDoc* doc = doc_.get()) {
        exitCode_ = doc->ProcessExitCode(exitCode_, brokenOff_);
        doc->EndSummary(exitCode_);
    }
    doc_.reset();
    TraceLV2("%s Return=%ld", "CSetupApp::ExitInstance()", static_cast<long>(exitCode_));
    return exitCode_;
}
