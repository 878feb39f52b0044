// Whether another program's window answers: the panel borrows the
// foreground thread's input only from one that does.
#include "ui/window.h"

#include <gtest/gtest.h>

#include <string>

#include "support/childprocess_win32.h"
#include "support/testsupport.h"

namespace {

HWND WaitForWindow(const char* className)
{
    for (int i = 0; i < 400 && FindWindowA(className, nullptr) == nullptr; ++i)
        Sleep(20);
    return FindWindowA(className, nullptr);
}

TEST(WindowAnswers, OnlyAThreadThatTakesMessagesAnswers)
{
    std::string helper = "\"" + testsupport::BinPath("tests/childmodes.exe") + "\"";
    testsupport::ChildProcess answering(helper + " window WindowAnswersPumping pumping 20000");
    testsupport::ChildProcess hung(helper + " hungwindow WindowAnswersHung hung 20000");
    ASSERT_TRUE(answering.Started());
    ASSERT_TRUE(hung.Started());
    HWND pumping = WaitForWindow("WindowAnswersPumping");
    HWND stuck = WaitForWindow("WindowAnswersHung");
    ASSERT_NE(nullptr, pumping);
    ASSERT_NE(nullptr, stuck);

    EXPECT_TRUE(WindowAnswers(pumping, 5000)) << "a window whose thread takes messages";
    EXPECT_FALSE(WindowAnswers(stuck, 300)) << "a window whose thread takes none";
    EXPECT_FALSE(WindowAnswers(nullptr, 300)) << "no window";

    // Both are past their start-up (their windows exist): ending them is safe.
    TerminateProcess(answering.Process(), 0);
    TerminateProcess(hung.Process(), 0);
}

}  // namespace
