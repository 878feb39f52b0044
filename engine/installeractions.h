// MESSAGE and FILECOPY/FILECOPYCHECK: the broadcast of a value to the
// cooperating installers, and the copies of the ticked lines' files.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "system/programlists.h"

namespace installeractions {

// Posts the registered message of that name to every top-level window
// with wParam 0 and lParam value. FALSE when the message cannot be
// registered.
BOOL BroadcastMessage(const char* messageName, long value);

// One file of a FileCopy entry.
struct FileCopy {
    std::string Source;
    std::string Destination;
    BOOL Always = FALSE;
};
typedef std::vector<FileCopy> FileCopyList;

// The copy is due: always, or when the destination is older than the
// source or missing.
BOOL NeedsCopying(const FileCopy& file);
// TRUE as soon as one file of the lists needs copying.
BOOL AnyNeedsCopying(const std::vector<FileCopyList>& lists);
// Copies every file that needs it; a failed copy calls onError (the error
// dialog) and the next file is still copied. The result of the last copy.
BOOL CopyFileCopyList(const std::vector<FileCopyList>& lists, const std::function<void()>& onError);

}  // namespace installeractions
