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

// DIAG_OPTIONAL's call into a diagnostic library named by the script: the
// library is loaded, its export called in the form a library runner uses
// (window, instance, a writable command string, show state), and unloaded.
// The call is guarded against faults inside the library: an access
// violation there ends the call, not the program.
namespace diaglibrary {

enum CallResult {
    kNotCalled,  // the library could not be loaded, or lacks the export
    kReturned,   // result holds what the export returned
    kFaulted,    // the export raised an exception; result is untouched
};

// Calls exportName of library with the main window (may be NULL) and the
// argument. Writes the call line and, on a fault, the exception line.
CallResult CallExport(const std::string& library, const std::string& exportName,
                      const std::string& argument, HWND window, long& result);

}  // namespace diaglibrary
