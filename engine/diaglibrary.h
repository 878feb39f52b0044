// DIAG_OPTIONAL's call into a diagnostic library named by the script: the
// library is loaded, its export called in the form a library runner uses
// (window, instance, a writable command string, show state), and unloaded.
// The call is guarded against faults inside the library: an access
// violation there ends the call, not the program.
#pragma once

#include <windows.h>

#include <string>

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
