// CSetupApp: the process. Checks the system, keeps one copy per program
// path, starts the UI thread and runs the application thread's loop, on
// which the setup controller does all the slow work.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "app/testfaults.h"
#include "app/uithread.h"
#include "engine/installhost.h"
#include "system/handles_win32.h"
#include "ui/dialoghost.h"

class CSetupDoc;

class CSetupApp : public IDialogHost, public IControllerHost {
public:
    // traceRun: trace the whole run (Control was held at the start).
    explicit CSetupApp(bool traceRun = false);
    ~CSetupApp() override;
    CSetupApp(const CSetupApp&) = delete;
    CSetupApp& operator=(const CSetupApp&) = delete;

    // The whole life of the process: InitInstance, Run, ExitInstance.
    int Main();

    BOOL InitInstance();
    int Run();
    int ExitInstance();
    BOOL CheckVersion();
    BOOL AppLock();
    int AppUnLock();

    BOOL DlgLock();
    void DlgUnLock() override;
    BOOL IsDlgLocked() const override { return dlgLocked_ != 0; }
    BOOL CheckLock();
    void CheckUnLock();
    BOOL IsCheckLocked() const override { return checkLocked_ != 0; }

    BOOL PostAction(ActionID action) override;
    BOOL PostCheckItem(unsigned long panelSerial, size_t line) override;
    LRESULT SendToDialog(UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND GetDialogWindow() const override;
    // Registered when the object is built, before any other thread exists.
    UINT GetActivateMessage() const override { return activateMessage_; }
    BOOL BringToFront(HWND target, BOOL wait);

    // Serves one thread message of the application thread; TRUE when the
    // message was one of ours. Nested message loops call it too.
    BOOL DispatchThreadMessage(const MSG& msg);

    BOOL PostToAppThread(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DispatchAppMessage(MSG& msg) override;
    void BringDialogToFront() override;
    BOOL RestartMachine() override;
    void SignalActivation() override;
    void DialogWindowChanged(HWND hwnd) override;

    // What the dialog is handed inside the controller's sends.
    BOOL IsControllerSend(LPARAM lParam) override;
    void StatusEntries(std::vector<const CStatusWindowSoftware*>& entries) override;
    BOOL QueryEndSession(BOOL noRebootDeny, BOOL preventReboot) override;
    BOOL OnSetValue(WPARAM sender, LPARAM param) override;
    LRESULT OnDeviceopSkip(WPARAM sender, LPARAM reason) override;
    LRESULT OnKickModule(WPARAM status) override;

    const std::string& InstanceName() const { return instanceName_; }

    // Pure rules, kept apart from the system calls for testing.
    static BOOL IsSupportedVersion(BOOL queried, DWORD platformId, DWORD major);
    static std::string MakeInstanceName(const std::string& modulePath);
    // Names that RegisterWindowMessage accepts (it refuses 256 characters
    // and more): long names are shortened to a prefix and a hash.
    static std::string MakeMessageName(const std::string& instanceName);

    static constexpr DWORD kActivationTimeoutMs = 5000;
    // Exit code of a run that could not do its work: a silent run that
    // installed nothing, a panel that could not be shown, an exception that
    // ended a thread.
    static const int kExitFailed = 1;

private:
    // The application thread's loop; FALSE when it ended because the UI
    // thread ended without being asked to.
    BOOL RunMessageLoop();
    // The copies of the controller's state handed to the dialog, made on
    // the application thread.
    static CDialogState MakeDialogState(CSetupDoc& doc);
    static CPanelChange MakePanelChange(CSetupDoc& doc);
    static BOOL IsCustomRouteClosed(CSetupDoc& doc);
    void OnDialogReady();
    void OnQuit();

    // The controller: made before the UI thread starts, destroyed after it
    // has ended (the UI thread reaches it only inside its sends).
    std::unique_ptr<CSetupDoc> doc_;
    // The lParam of the controller's send under way, 0 outside one.
    std::atomic<LPARAM> pendingSend_{0};
    volatile LONG dlgLocked_ = 0;
    volatile LONG checkLocked_ = 0;
    sys::KernelHandle instanceMutex_;
    bool ownsMutex_ = false;
    std::string instanceName_;
    UINT activateMessage_ = 0;
    CUIThread* uiThread_ = nullptr;
    sys::KernelHandle activationEvent_;
    DWORD appThreadId_ = 0;
    int exitCode_ = 0;
    // The program ended by an exception or a lost UI thread.
    BOOL brokenOff_ = FALSE;
    CTestFaults testFaults_;
};
