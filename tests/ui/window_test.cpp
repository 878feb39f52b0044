// Whether another program's window answers: the panel borrows the
// foreground thread's input only from one that does. An exception in a
// control's handler stays inside its window procedure.
#include "ui/window.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/childprocess_win32.h"
#include "support/testsupport.h"
#include "system/tracelog.h"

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

// A control whose handler throws on two messages of its own.
class CThrowingControl : public CSubclassedWindow {
public:
    static const UINT kThrowError = WM_APP + 40;
    static const UINT kThrowOther = WM_APP + 41;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kThrowError)
            throw std::runtime_error("control failed");
        if (message == kThrowOther)
            throw 7;
        return CSubclassedWindow::WindowProc(message, wParam, lParam);
    }
};

TEST(SubclassedWindow, AnExceptionInAHandlerIsTracedAndTheControlGoesOn)
{
    EnableTrace();
    testsupport::RemoveFile(testsupport::TraceLogPath());
    CThrowingControl control;
    ASSERT_TRUE(control.Create("STATIC", "before", WS_POPUP, 0, 0, 50, 20, nullptr, 0));
    HWND hwnd = control.GetSafeHwnd();
    struct Case {
        UINT message;
        const char* line;
    } cases[] = {
        {CThrowingControl::kThrowError,
         "LV1: CSubclassedWindow::Procedure() caught an exception. type=[control failed] "
         "Message=0x8028"},
        {CThrowingControl::kThrowOther,
         "LV1: CSubclassedWindow::Procedure() caught an exception. type=[unknown] "
         "Message=0x8029"},
    };
    for (const Case& c : cases) {
        SendMessageA(hwnd, c.message, 0, 0);
        std::string log;
        ASSERT_TRUE(testsupport::ReadFile(testsupport::TraceLogPath(), log)) << c.line;
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
    // The control still answers what comes after.
    SetWindowTextA(hwnd, "after");
    char text[16] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    EXPECT_STREQ("after", text);
}

}  // namespace
