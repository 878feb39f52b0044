/*
 * Picks one window message from the options and delivers it to the caller's window.
 * ChooseQuitNotice tries the panel's options, then the command line, and returns a notice whose
 * Kind stays kNone when neither fits. DeliverQuitNotice turns the notice into a post, which does
 * not wait for the receiver, or into a send with a time limit.
 */
#include "engine/quitnotice.h"

#include "schema/commandoption.h"
#include "system/tracelog.h"

namespace {

const char* const kLogName = "CSetupDoc::RunActionQuit()";

// Fills notice when both a window and a message are given. On false it leaves notice untouched, so
// ChooseQuitNotice can pass the same one to the second try.
bool Choose(const CCommandOptionInfo& options, CQuitNotice& notice)
{
    if (!options.CallerWindow)
        return false;
    if (options.QuitSendMessage) {
        notice.Kind = QuitNoticeKind::kSend;
        notice.Message = static_cast<UINT>(*options.QuitSendMessage);
    } else if (options.QuitPostMessage) {
        notice.Kind = QuitNoticeKind::kPost;
        notice.Message = static_cast<UINT>(*options.QuitPostMessage);
    } else {
        return false;
    }
    notice.Window = *options.CallerWindow;
    return true;
}

}  // namespace

CQuitNotice ChooseQuitNotice(const CCommandOptionInfo* panel, const CCommandOptionInfo& commandLine)
{
    CQuitNotice notice;
    if (panel != nullptr && Choose(*panel, notice))
        return notice;
    Choose(commandLine, notice);
    return notice;
}

BOOL DeliverQuitNotice(const CQuitNotice& notice, DWORD timeoutMs)
{
    if (notice.Kind == QuitNoticeKind::kNone)
        return FALSE;
    // The handle is widened through ULONG_PTR because a pointer may be wider than the 32-bit
    // unsigned long.
    HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(notice.Window));
    if (!IsWindow(window)) {
        TraceLV1("%s caller window 0x%08lX does not exist: no notice", kLogName, notice.Window);
        return FALSE;
    }
    if (notice.Kind == QuitNoticeKind::kPost) {
        TraceLV3("%s PostMessage Window = 0x%08lX Message = 0x%04X", kLogName, notice.Window,
                 notice.Message);
        if (PostMessageA(window, notice.Message, 0, 0))
            return TRUE;
        TraceApiError(GetLastError());
        return FALSE;
    }
    TraceLV3("%s SendMessage Window = 0x%08lX Message = 0x%04X", kLogName, notice.Window,
             notice.Message);
    // A caller that hangs, or a handle that now belongs to a program that
    // does not answer, must not keep this program from ending.
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutA(window, notice.Message, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL,
                            timeoutMs, &answer) != 0)
        return TRUE;
    // The error is read before TraceLV1, which could change it.
    DWORD error = GetLastError();
    TraceLV1("%s caller window 0x%08lX did not answer within %lu ms", kLogName, notice.Window,
             static_cast<unsigned long>(timeoutMs));
    TraceApiError(error);
    return FALSE;
}
