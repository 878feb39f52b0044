// Exceptions thrown on many threads at once while CreateSemaphoreW answers
// as on Windows 95 (a stub failing with ERROR_CALL_NOT_IMPLEMENTED): the
// probe fakes that answer before its C runtime starts and throws. Without
// the replacement in system/crt/win95_semaphore.c libgcc's mutexes have no
// semaphore and the probe crashes in about half of its runs, so each
// runtime gets several runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/childprocess_win32.h"
#include "support/testsupport.h"

namespace {

const char* Meaning(DWORD code)
{
    switch (code) {
    case 0: return "all caught";
    case 2: return "the fake could not be put in place";
    case 3: return "the fake is not in effect";
    case 4: return "libgcc made a mutex without a semaphore";
    case 5: return "a thread could not be started";
    case 6: return "exceptions went missing";
    case STILL_ACTIVE: return "still running after 60 s";
    default: return "crashed or aborted";
    }
}

TEST(Win95Semaphore, ExceptionsOnManyThreadsWithTheStubAnswer)
{
    const char* probes[] = {"win95semaphore_probe.exe", "win95semaphore_probe_crtdll.exe"};
    const int kRuns = 6;
    for (const char* probe : probes) {
        std::string path = testsupport::BinPath(std::string("tests/") + probe);
        for (int run = 1; run <= kRuns; ++run) {
            testsupport::ChildProcess child("\"" + path + "\"");
            ASSERT_TRUE(child.Started()) << probe << ": " << GetLastError();
            DWORD code = child.WaitExit(60000);
            EXPECT_EQ(code, 0u) << probe << " run " << run << ": exit 0x" << std::hex << code
                                << " (" << Meaning(code) << ")";
        }
    }
}

}  // namespace
