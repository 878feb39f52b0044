// SETUP.EXE's replacements of libstdc++'s error helpers (linked into this
// test from system/crt/cxx_errors.cpp): what the program's catch sites
// rely on, an std::exception with the library's message, std::bad_alloc
// still a bad_alloc, and an end without a handler that aborts.
#include <gtest/gtest.h>

#include "system/tracelog.h"
#include "support/testsupport.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The text is copied into the result before the exception object is destroyed. A fault that
// returns normally yields a marker that matches no expected message, and a throw of a type outside
// std::exception escapes to GoogleTest.
std::string CaughtMessage(void (*fault)())
{
    try {
        fault();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST(CxxErrors, ContainerFaultsThrowAnExceptionWithTheLibrarysMessage)
{
    // The lambdas capture nothing, so they convert to plain function pointers and each case builds
    // its own faulty object.
    struct Case {
        const char* name;
        void (*fault)();
        const char* expected;
    } cases[] = {
        {"string at",
         [] {
             std::string s("ab");
             (void)s.at(5);
         },
         "basic_string::at: __n (which is 5) >= this->size() (which is 2)"},
        {"vector at",
         [] {
             std::vector<int> v;
             (void)v.at(2);
         },
         "vector::_M_range_check: __n (which is 2) >= this->size() (which is 0)"},
        {"string too long",
         [] {
             std::string s;
             // One more than max_size() is refused by the length check, before any memory is asked
             // for.
             s.reserve(s.max_size() + 1);
         },
         "basic_string::_M_create"},
        {"substr beyond the end",
         [] {
             std::string s("abc");
             (void)s.substr(7);
         },
         "basic_string::substr: __pos (which is 7) > this->size() (which is 3)"},
        {"logic error", [] { std::__throw_logic_error("plain text"); }, "plain text"},
        {"percent sign kept", [] { std::__throw_out_of_range_fmt("100%% of %s", "it"); },
         "100% of it"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CaughtMessage(c.fault)) << c.name;
}

// The bounds leave room for any buffer between the two sizes: of 1000 x's, 101 to 999 must arrive,
// and a stray byte after the cut would show up as something other than x.
TEST(CxxErrors, LongMessagesAreCutNotOverrun)
{
    std::string message = CaughtMessage([] {
        static const std::string longText(1000, 'x');
        std::__throw_out_of_range_fmt("%s", longText.c_str());
    });
    EXPECT_GT(message.size(), 100u);
    EXPECT_LT(message.size(), 1000u);
    EXPECT_EQ(std::string::npos, message.find_first_not_of('x'));
}

// Catch sites pick out memory shortage by type, so another exception class would not be caught
// here and would fail the test.
TEST(CxxErrors, BadAllocStaysBadAlloc)
{
    bool caught = false;
    try {
        std::__throw_bad_alloc();
    } catch (const std::bad_alloc&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
}

TEST(CxxErrorsDeathTest, TerminateWritesATraceLineAndAborts)
{
    // Emptied so that a line from an earlier run cannot satisfy the search below. On Windows the
    // death test's child runs this test again from the top, so it empties the log too, before it
    // writes its own line.
    testsupport::WriteFile(testsupport::TraceLogPath(), "");
    // abort() ends the process with exit code 3 on the Windows runtimes.
    EXPECT_EXIT(
        {
            EnableTrace();
            try {
                throw std::runtime_error("state file unreadable");
            } catch (...) {
                // Called inside the handler, while the exception is still current, so its message
                // can be found for the trace line.
                std::terminate();
            }
        },
        ::testing::ExitedWithCode(3), "");
    // The parent reads what the child wrote: both are the same program file and so share one log
    // path.
    std::string log;
    testsupport::ReadFile(testsupport::TraceLogPath(), log);
    EXPECT_NE(std::string::npos,
              log.find("LV1: std::terminate() called after an uncaught exception. "
                       "type=[state file unreadable]; the program ends"))
        << log;
}

}  // namespace
