/*
 * Checks the trace log by writing lines through the trace calls and reading the file back. The
 * tests share one log file and one switch for the whole program: the suite seeds the file and
 * turns tracing on once, and lines then pile up from test to test. So a test takes the line count
 * before its own traces or looks at the end of the file, and does not rely on fixed positions
 * apart from the seeded first line.
 */
#include "system/tracelog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <regex>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "support/testsupport.h"
#include "system/platform.h"

namespace {

using testsupport::SplitLines;

std::vector<std::string> LogLines()
{
    // The file is read anew on each call, so calls before and after a trace show what it added.
    std::string text;
    testsupport::ReadFile(testsupport::TraceLogPath(), text);
    return SplitLines(text);
}

// The message part of a written line, after "LVn: ".
std::string MessageOf(const std::string& line)
{
    // "]LV", the digit, the colon and the space make six characters, so the message starts at at +
    // 6. A line without a level gives an empty string.
    size_t at = line.find("]LV");
    return at == std::string::npos ? std::string() : line.substr(at + 6);
}

class TraceLogTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The seed has to be in the file before any
    // line is traced, as the format test expects it at lines[0].
    static void SetUpTestSuite()
    {
        // A log left by an earlier run is extended, never replaced.
        testsupport::WriteFile(testsupport::TraceLogPath(), "line of an earlier run\n");
        EnableTrace();
    }
};

TEST_F(TraceLogTest, LinesHaveTheDocumentedFormat)
{
    TraceLV2("%s", "CSetupApp::InitInstance()");
    TraceLV1("%s GetLastError = %lu", "CTest::Op()", 5ul);
    TraceLV3("three");
    TraceLV4("four");
    std::vector<std::string> lines = LogLines();
    // One seeded line and the four traced above; there are more if other tests of the suite ran
    // first.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "line of an earlier run");

    char thread[32];
    // At least four hex digits, more for a larger thread id, which is why the pattern below allows
    // {4,}.
    std::snprintf(thread, sizeof thread, "[0x%04lX]", sys::CurrentThreadId());
    std::string program = sys::ModuleFilePath();
    // Leaves the part after the last separator. Without one, npos + 1 wraps to 0 and nothing is
    // erased.
    program.erase(0, program.find_last_of("\\/") + 1);
    const std::regex format(
        "^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} (\\S+) (\\[0x[0-9A-F]{4,}\\])(LV[1-4]): "
        "(.*)$");
    const char* expected[][2] = {{"LV2", "CSetupApp::InitInstance()"},
                                 {"LV1", "CTest::Op() GetLastError = 5"},
                                 {"LV3", "three"},
                                 {"LV4", "four"}};
    size_t first = lines.size() - 4;
    for (size_t i = 0; i < 4; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[first + i], m, format)) << lines[first + i];
        EXPECT_EQ(m[2].str(), thread) << i;
        EXPECT_EQ(m[3].str(), expected[i][0]) << i;
        EXPECT_EQ(m[4].str(), expected[i][1]) << i;
        EXPECT_EQ(m[1].str(), program) << i;  // file name with its extension
    }
}

TEST_F(TraceLogTest, ApiErrorLines)
{
    size_t before = LogLines().size();
    TraceApiError(0);
    // Error 0 means success and adds no line.
    EXPECT_EQ(LogLines().size(), before);
    TraceApiError(2);
    std::vector<std::string> lines = LogLines();
    ASSERT_GT(lines.size(), before);
    // rfind with position 0 matches only at the start of the message. The text after the bracketed
    // code is not compared.
    EXPECT_EQ(MessageOf(lines[before]).rfind("APIERROR [0x00000002] ", 0), 0u) << lines[before];
    EXPECT_NE(lines[before].find("]LV1: "), std::string::npos);
}

TEST_F(TraceLogTest, LongMessagesAreCutToFit)
{
    // The length must stay above kMessageMax, or nothing would be cut.
    std::string big(5000, 'x');
    TraceLV2("%s", big.c_str());
    std::string message = MessageOf(LogLines().back());
    EXPECT_EQ(message, std::string(trace_detail::kMessageMax, 'x'));
}

TEST_F(TraceLogTest, CutNeverLeavesHalfACharacter)
{
    testsupport::CodePage932 codePage;
    if (!codePage.active)
        GTEST_SKIP() << "code page 932 not active";
    // The cut falls between the lead and the trail byte of the last character.
    std::string text(trace_detail::kMessageMax - 1, 'a');
    text += "\x82\xA0";
    TraceLV2("%s", text.c_str());
    // The lead byte alone would still fit, but it has to go with its trail byte, so the message
    // ends one byte below the maximum.
    EXPECT_EQ(MessageOf(LogLines().back()), std::string(trace_detail::kMessageMax - 1, 'a'));
}

// Each thread repeats a letter of its own, 'A' for 0 up to 'D' for 3, so a line mixed from two
// threads shows in its text.
void WriteMany(int thread)
{
    std::string payload(300, static_cast<char>('A' + thread));
    for (int i = 0; i < 200; ++i)
        TraceLV3("%s", payload.c_str());
}

TEST_F(TraceLogTest, ConcurrentLinesStayWhole)
{
    size_t before = LogLines().size();
    testsupport::RunOnThreads(4, WriteMany);
    std::vector<std::string> lines = LogLines();
    // Four threads with 200 lines each: none lost, none split in two.
    ASSERT_EQ(lines.size(), before + 800);
    int counts[4] = {0, 0, 0, 0};
    for (size_t i = before; i < lines.size(); ++i) {
        std::string message = MessageOf(lines[i]);
        ASSERT_EQ(message.size(), 300u) << lines[i];
        // The size check above makes message[0] valid, and the range check below must pass before
        // the value indexes counts.
        int thread = message[0] - 'A';
        ASSERT_TRUE(thread >= 0 && thread < 4) << lines[i];
        ASSERT_EQ(message, std::string(300, message[0])) << "mixed line " << i;
        ++counts[thread];
    }
    for (int count : counts)
        EXPECT_EQ(count, 200);
}

// A caller that traces between a failed call and its error query still
// reads the error of its own call, although the line opened a file.
TEST_F(TraceLogTest, WritingKeepsTheCallersLastError)
{
#ifdef _WIN32
    SetLastError(ERROR_FILE_NOT_FOUND);
    TraceLV1("%s the value block could not be mapped", "CTest::Op()");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
#else
    errno = ENOENT;
    TraceLV1("%s the value block could not be mapped", "CTest::Op()");
    EXPECT_EQ(errno, ENOENT);
#endif
}

#ifdef _WIN32
// A program that reads the log without letting others write (an editor, a
// support tool) holds it for a moment: the line written meanwhile is not
// lost, it is written once the reader lets go.
TEST_F(TraceLogTest, ALineWaitsForAReaderThatDoesNotShareWriting)
{
    // LetGo runs on a second thread and closes the handle after a pause. It gets the address of
    // this local object, so the test must not return before that thread has ended.
    struct Reader {
        HANDLE file;
        static DWORD WINAPI LetGo(void* self)
        {
            Sleep(30);  // the line below is being written meanwhile
            CloseHandle(static_cast<Reader*>(self)->file);
            return 0;
        }
    } reader = {CreateFileA(testsupport::TraceLogPath().c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, 0, nullptr)};
    ASSERT_NE(reader.file, INVALID_HANDLE_VALUE);
    // Proves that the reader really blocks a writer; otherwise the trace below would pass without
    // having waited for anything.
    HANDLE opened =
        CreateFileA(testsupport::TraceLogPath().c_str(), GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_EQ(opened, INVALID_HANDLE_VALUE) << "the reader must keep writers out";
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    HANDLE thread = CreateThread(nullptr, 0, Reader::LetGo, &reader, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    TraceLV1("%s written while a reader held the log", "CTest::Op()");
    // The handle is closed by now, so LogLines can read the file, and reader may go out of scope.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(MessageOf(lines.back()), "CTest::Op() written while a reader held the log");
}
#endif

}  // namespace
