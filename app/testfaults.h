// Test seam: faults that the end-to-end tests provoke in the real program,
// so that its ways out of a failed start can be seen for real. Only the
// test copy of the program (SETUP-TESTFAULTS.EXE, this file's .cpp built
// with SETUP_TEST_FAULTS) reads SETUP_TEST_FAULT; in SETUP.EXE every fault
// stays off whatever the environment holds. Recognised values:
//
//   dialog-create      the panel dialog is created from a template that does
//                      not exist, so CreateDialogParam fails
//   ready-post:N       the first N posts of the dialog-ready message go to a
//                      thread that has ended, so PostThreadMessage fails
//   throw-app          std::bad_alloc is thrown on the application thread
//                      when the dialog-ready message arrives
//   throw-initialize   std::bad_alloc is thrown where the controller's
//                      start-up runs
//   restart-noop       a restart the program asks for counts as made, but
//                      the machine (the test's Wine prefix) is not restarted
#pragma once

#include <windows.h>

#include "system/handles_win32.h"

class CTestFaults {
public:
    // In the test copy, reads SETUP_TEST_FAULT from the environment; in
    // SETUP.EXE, reads nothing.
    CTestFaults();
    CTestFaults(const CTestFaults&) = delete;
    CTestFaults& operator=(const CTestFaults&) = delete;

    bool FailDialogCreate() const { return failDialogCreate_; }
    // TRUE while posts of the dialog-ready message are to fail; counts one
    // down. Only the UI thread asks.
    bool TakeReadyPostFailure();
    // A thread id to which every post fails: the id of a thread that has
    // ended (its handle is held, so the id is not given to another thread).
    DWORD DeadThreadId() const { return deadThreadId_; }
    bool ThrowOnDialogReady() const { return throwOnDialogReady_; }
    bool RestartWithoutRestarting() const { return restartNoop_; }
    bool ThrowInInitialize() const { return throwInInitialize_; }

    // A template id that the program's resources do not hold.
    static const UINT kMissingTemplate = 0x7FF0;

private:
    bool failDialogCreate_ = false;
    long readyPostFailures_ = 0;
    bool throwOnDialogReady_ = false;
    bool restartNoop_ = false;
    bool throwInInitialize_ = false;
    sys::KernelHandle deadThread_;
    DWORD deadThreadId_ = 0;
};
