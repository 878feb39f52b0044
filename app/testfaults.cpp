/*
 * With SETUP_TEST_FAULTS defined, the constructor arms at most one fault from the environment for
 * callers to query; otherwise all stay off.
 */
#include "app/testfaults.h"

#include <cstdlib>
#include <cstring>

#ifdef SETUP_TEST_FAULTS
static DWORD WINAPI EndAtOnce(void*) { return 0; }
#endif

CTestFaults::CTestFaults()
{
#ifdef SETUP_TEST_FAULTS
    char value[64] = "";
    DWORD n = GetEnvironmentVariableA("SETUP_TEST_FAULT", value, sizeof value);
    if (n == 0 || n >= sizeof value)
        return;
    // sizeof counts the terminating null, hence the - 1 below: "ready-post:3" is parsed from
    // offset 11, giving 3.
    const char kReadyPost[] = "ready-post:";
    if (std::strcmp(value, "dialog-create") == 0)
        failDialogCreate_ = true;
    else if (std::strncmp(value, kReadyPost, sizeof kReadyPost - 1) == 0)
        readyPostFailures_ = std::atol(value + sizeof kReadyPost - 1);
    else if (std::strcmp(value, "throw-app") == 0)
        throwOnDialogReady_ = true;
    else if (std::strcmp(value, "restart-noop") == 0)
        restartNoop_ = true;
    else if (std::strcmp(value, "throw-initialize") == 0)
        throwInInitialize_ = true;
    if (readyPostFailures_ > 0) {
        deadThread_.Reset(CreateThread(nullptr, 0, EndAtOnce, nullptr, 0, &deadThreadId_));
        // The id serves as a dead one only after the thread has ended.
        if (deadThread_)
            WaitForSingleObject(deadThread_.Get(), INFINITE);
    }
#endif
}

bool CTestFaults::TakeReadyPostFailure()
{
    // With N = 2 the calls return true, true, then false from there on.
    if (readyPostFailures_ <= 0)
        return false;
    --readyPostFailures_;
    return true;
}
