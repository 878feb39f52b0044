/*
 * Calls exports of a small test library through diaglibrary::CallExport and checks the two things
 * it reports: how the call went, and the number the export returned. The tests cover returned,
 * faulted and not called, the state of the thread after faults, and the arguments an export
 * receives. The library runs inside the test process, so a crash in an export must be caught by
 * CallExport or the whole test program would end.
 */
#include "engine/diaglibrary.h"

#include <gtest/gtest.h>

#include <string>

#include "support/testsupport.h"

namespace {

std::string Library() { return testsupport::BinPath("tests/diagtest.dll"); }

TEST(DiagLibrary, ExportResults)
{
    struct Case {
        const char* exportName;
        const char* argument;
        diaglibrary::CallResult call;
        long result;
    } cases[] = {
        {"DiagFive", "", diaglibrary::kReturned, 5},
        {"DiagZero", "", diaglibrary::kReturned, 0},
        {"DiagMinusOne", "", diaglibrary::kReturned, -1},
        {"DiagNumber", "-42", diaglibrary::kReturned, -42},
        {"DiagCrash", "", diaglibrary::kFaulted, 1234},
        {"NoSuchExport", "", diaglibrary::kNotCalled, 1234},
        {"DiagFive@16", "", diaglibrary::kNotCalled, 1234},
    };
    for (const auto& c : cases) {
        // A start value that no row returns: finding 1234 afterwards proves that a faulted or
        // uncalled export leaves the result alone, while DiagZero must overwrite it with 0.
        long result = 1234;
        EXPECT_EQ(diaglibrary::CallExport(Library(), c.exportName, c.argument, nullptr, result),
                  c.call)
            << c.exportName;
        EXPECT_EQ(result, c.result) << c.exportName;
    }
    long result = 1234;
    EXPECT_EQ(diaglibrary::CallExport("Z:\\no\\such\\library.dll", "DiagFive", "", nullptr, result),
              diaglibrary::kNotCalled);
    EXPECT_EQ(diaglibrary::CallExport("", "DiagFive", "", nullptr, result),
              diaglibrary::kNotCalled);
}

TEST(DiagLibrary, FaultsRepeatedlyAndThenCallsAgain)
{
    // The guard must leave the thread as it found it: several faults in a
    // row, then ordinary calls, then a C++ exception of our own.
    for (int i = 0; i < 5; ++i) {
        // Reset in each pass, so the 5 checked below cannot be left over from the pass before.
        long result = 0;
        EXPECT_EQ(diaglibrary::CallExport(Library(), "DiagCrash", "", nullptr, result),
                  diaglibrary::kFaulted)
            << "pass " << i;
        EXPECT_EQ(diaglibrary::CallExport(Library(), "DiagFive", "", nullptr, result),
                  diaglibrary::kReturned)
            << "pass " << i;
        EXPECT_EQ(result, 5);
    }
    bool caught = false;
    try {
        // The handler below must still receive this after five caught faults; a guard left
        // installed on the thread could disturb it.
        throw 3;
    } catch (int) {
        caught = true;
    }
    EXPECT_TRUE(caught);
}

TEST(DiagLibrary, ArgumentsReachTheExport)
{
    testsupport::TempDir dir;
    // The path serves twice: it is the argument under test and the file into which the export
    // writes what it received.
    std::string out = dir.File("args.txt");
    HWND window = CreateWindowA("STATIC", "diag", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    long result = 0;
    EXPECT_EQ(diaglibrary::CallExport(Library(), "DiagArgs", out, window, result),
              diaglibrary::kReturned);
    EXPECT_EQ(result, 1);
    std::string text;
    ASSERT_TRUE(testsupport::ReadFile(out, text));
    // The show state is the window's placement (a window never shown is
    // placed "normal").
    WINDOWPLACEMENT placement;
    // GetWindowPlacement requires the length to be set before the call.
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(window, &placement));
    char expected[600];
    // CallExport is given only the window and the argument, so it has to supply the module handle
    // and show state itself. The handle expected is that of the running program, not of the
    // library.
    std::snprintf(expected, sizeof expected, "%p %p %s %d", static_cast<void*>(window),
                  static_cast<void*>(GetModuleHandleA(nullptr)), out.c_str(),
                  static_cast<int>(placement.showCmd));
    EXPECT_EQ(text, expected);
    DestroyWindow(window);
}

}  // namespace
