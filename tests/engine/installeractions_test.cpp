#include "engine/installeractions.h"

#include <gtest/gtest.h>

#include <string>

#include "support/childprocess_win32.h"
#include "support/filetime_win32.h"
#include "support/testsupport.h"

namespace {

using installeractions::FileCopy;

TEST(InstallerActions, BroadcastReachesAListener)
{
    testsupport::TempDir dir;
    std::string log = dir.File("heard.txt");
    const char name[] = "SetupInstallerTestBroadcast";
    testsupport::ChildProcess listener("\"" + testsupport::BinPath("tests/messagelistener.exe") +
                                       "\" " + name + " \"" + log + "\" 3000");
    ASSERT_TRUE(listener.Started());
    // Waits up to 300 times 10 ms, about 3 seconds, for the listener's ready file. A broadcast
    // reaches only windows that exist at that moment, so sending earlier could lose the first
    // message.
    for (int i = 0; i < 300 && !testsupport::FileExists(log + ".ready"); ++i)
        Sleep(10);
    ASSERT_TRUE(testsupport::FileExists(log + ".ready"));
    ASSERT_TRUE(installeractions::BroadcastMessage(name, 1));
    ASSERT_TRUE(installeractions::BroadcastMessage(name, -7));
    std::string heard;
    // The listener writes its log in its own time, so the test polls for up to about 5 seconds. It
    // waits for the line of the second message; once that is there, the first must be there too if
    // order was kept.
    for (int i = 0; i < 500; ++i) {
        testsupport::ReadFile(log, heard);
        if (heard.find("0 -7\r\n") != std::string::npos)
            break;
        Sleep(10);
    }
    EXPECT_EQ(heard, "0 1\r\n0 -7\r\n");
}

// A file is copied when the destination is missing or older, or when Always is set; equal times
// count as up to date. A read-only destination must not prevent the copy.
TEST(InstallerActions, FileCopies)
{
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        int sourceYear;
        int destinationYear;  // 0: no destination
        bool readOnly;
        BOOL always;
        bool copied;
    } cases[] = {
        {"missing destination", 2020, 0, false, FALSE, true},
        {"older destination", 2020, 2010, false, FALSE, true},
        {"newer destination stays", 2010, 2020, false, FALSE, false},
        {"newer destination with Always", 2010, 2020, false, TRUE, true},
        {"read-only older destination", 2020, 2010, true, FALSE, true},
        {"same time stays", 2015, 2015, false, FALSE, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string source = dir.File("src" + std::to_string(n) + ".txt");
        std::string destination = dir.File("sub\\dst" + std::to_string(n) + ".txt");
        ++n;
        CreateDirectoryA(dir.File("sub").c_str(), nullptr);
        testsupport::WriteFile(source, "new");
        // Set after writing, because the write itself stamps the file with the current time.
        testsupport::SetWriteTime(source, static_cast<WORD>(c.sourceYear));
        if (c.destinationYear != 0) {
            testsupport::WriteFile(destination, "old");
            testsupport::SetWriteTime(destination, static_cast<WORD>(c.destinationYear));
            // Comes last, since a read-only file can no longer be opened for writing.
            if (c.readOnly)
                SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_READONLY);
        }
        FileCopy file{source, destination, c.always};
        std::vector<installeractions::FileCopyList> lists = {{file}};
        // Asked before copying, because the copy creates or renews the destination and so can
        // change the answer.
        EXPECT_EQ(installeractions::AnyNeedsCopying(lists) != FALSE, c.copied) << c.name;
        int errors = 0;
        installeractions::CopyFileCopyList(lists, [&] { ++errors; });
        std::string text;
        testsupport::ReadFile(destination, text);
        EXPECT_EQ(text, c.copied ? "new" : "old") << c.name;
        EXPECT_EQ(errors, 0) << c.name;
        if (c.copied) {
            EXPECT_EQ(GetFileAttributesA(destination.c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
                << c.name;
        }
        // Clears a read-only attribute that may be left after a failed expectation, since Windows
        // refuses to delete such files and the temporary folder has to be removed.
        SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(InstallerActions, FailedCopyShowsTheErrorAndGoesOn)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("a.txt"), "a");
    // The failing copy stands in the first list and the good one in the second, so b.txt can
    // appear only if the work goes on across lists.
    std::vector<installeractions::FileCopyList> lists = {
        {{dir.File("missing.txt"), dir.File("x.txt"), TRUE}},
        {{dir.File("a.txt"), dir.File("b.txt"), FALSE}},
    };
    int errors = 0;
    // The callback is the only sign of the failure here: the function still returns TRUE, with one
    // call for one missing source.
    EXPECT_TRUE(installeractions::CopyFileCopyList(lists, [&] { ++errors; }));
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(testsupport::FileExists(dir.File("b.txt")));
}

}  // namespace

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
        throw 3;
    } catch (int) {
        caught = true;
    }
    EXPECT_TRUE(caught);
}

TEST(DiagLibrary, ArgumentsReachTheExport)
{
    testsupport::TempDir dir;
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
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(window, &placement));
    char expected[600];
    std::snprintf(expected, sizeof expected, "%p %p %s %d", static_cast<void*>(window),
                  static_cast<void*>(GetModuleHandleA(nullptr)), out.c_str(),
                  static_cast<int>(placement.showCmd));
    EXPECT_EQ(text, expected);
    DestroyWindow(window);
}

}  // namespace
