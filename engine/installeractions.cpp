/*
 * Posts a registered broadcast message and copies the files that are due. The question whether a
 * copy is needed and the copying itself both go through NeedsCopying, so they put one and the same
 * test to a file. Nothing is remembered between calls; the lists and the error callback come from
 * the caller.
 */
#include "engine/installeractions.h"

#include "system/filecopy_win32.h"
#include "system/tracelog.h"

namespace installeractions {

BOOL BroadcastMessage(const char* messageName, long value)
{
    UINT message = RegisterWindowMessageA(messageName);
    if (message == 0)
        return FALSE;
    // The result of the post goes only to the trace; the return value tells whether the name could
    // be registered.
    BOOL posted = PostMessageA(HWND_BROADCAST, message, 0, static_cast<LPARAM>(value));
    TraceLV3("%s Return = %ld hWnd = %lu MessageID = %u WPARAM = %lu MessageValue = %ld",
             "CSetupDoc::RunActionMessage()", static_cast<long>(posted), 65535UL, message, 0UL,
             value);
    return TRUE;
}

BOOL NeedsCopying(const FileCopy& file)
{
    return file.Always ||
           CProcessUtil::CheckFileTime(file.Source.c_str(), file.Destination.c_str());
}

BOOL AnyNeedsCopying(const std::vector<FileCopyList>& lists)
{
    for (const FileCopyList& list : lists) {
        for (const FileCopy& file : list) {
            if (NeedsCopying(file))
                return TRUE;
        }
    }
    return FALSE;
}

BOOL CopyFileCopyList(const std::vector<FileCopyList>& lists, const std::function<void()>& onError)
{
    // Stands when no file was due, so empty lists give TRUE.
    BOOL result = TRUE;
    for (const FileCopyList& list : lists) {
        for (const FileCopy& file : list) {
            if (!NeedsCopying(file))
                continue;
            result = CProcessUtil::CopyFile(file.Source.c_str(), file.Destination.c_str());
            if (result) {
                TraceLV3("%s FileCopied [%s] -> [%s]", "CSetupDoc::CopyFileCopyList()",
                         file.Source.c_str(), file.Destination.c_str());
            } else {
                // The error code is read before onError, whose own calls could replace it.
                TraceLV1("%s GetLastError = %lu", "CSetupDoc::CopyFileCopyList()",
                         static_cast<unsigned long>(GetLastError()));
                if (onError)
                    onError();
            }
        }
    }
    return result;
}

}  // namespace installeractions
