// The notice a calling program gets when the program quits: the caller
// names a window (W:) and a message to send (Q:) or to post (R:) to it.
// The window handle comes from a command line, so it may name a window
// that is gone, one that has been reused by another program, or one whose
// thread hangs: the send gives up after kQuitNoticeTimeoutMs.
#pragma once

#include <windows.h>

struct CCommandOptionInfo;

enum class QuitNoticeKind { kNone, kSend, kPost };

struct CQuitNotice {
    QuitNoticeKind Kind = QuitNoticeKind::kNone;
    UINT Message = 0;
    unsigned long Window = 0;
};

// The current panel's options decide when they give Q: or R: with W:
// (Q: before R:); otherwise the command line's the same way. panel may be
// none.
CQuitNotice ChooseQuitNotice(const CCommandOptionInfo* panel, const CCommandOptionInfo& commandLine);

const DWORD kQuitNoticeTimeoutMs = 5000;

// Delivers the notice; FALSE when there is none, the window does not exist,
// the send timed out or was given up on a hung window, or the post failed.
BOOL DeliverQuitNotice(const CQuitNotice& notice, DWORD timeoutMs = kQuitNoticeTimeoutMs);
