// The install-state file's contents as text: how a panel of the saved
// history and a mark name are written into the INI file and read back, and
// which history a save writes. The file itself, its location and its
// undoable changes are CInstallStateFile's (engine/installstatefile.h).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "script/panelhistory.h"

namespace installstate {

// The most panels a saved history gives back. A real history is a few
// panels deep; a file with thousands of entries (damaged, or written by
// something else) would keep every start busy reopening them.
const size_t kMaxPanelHistory = 1000;

// A Panel value: "\"file\",\"resource\",panel". Split at every comma; the
// first two pieces lose their double quotes at both ends; missing pieces
// are empty.
CPanelHistoryEntry HistoryEntry(const std::string& value);
std::string HistoryValue(const CPanelHistoryEntry& entry);

// The Panel section as the system reads it: "key=value" strings, each
// ended by a zero, the keys not looked at. size bytes of data are read and
// no more; with cut the last string may have been cut short by a buffer
// that was too small and does not count. Gives at most kMaxPanelHistory
// entries, in file order; false when there were more.
bool ReadHistory(const char* data, size_t size, bool cut, CPanelHistory& history);

// The history a save writes: the panels bottom first, and, with resume
// while nothing was installed, CustomInstall of the script of the last
// EasyInstall panel (else of the last DriverInstall panel) on top, so that
// after a restart the user comes back to the choice of software.
CPanelHistory HistoryToSave(const CPanelHistory& history, bool installed, bool resume);

// The key a mark name is stored under. A name the INI form cannot hold as
// it is ("=" anywhere, a blank at either end, "[" or ";" first, a control
// character), or one that holds "%" and two hex digits, is stored with
// those characters and every "%" written as "%XX" (hex); every other name
// is stored as it is. So a key holds "%XX" exactly when it was escaped,
// and two names never share a key. Names written by earlier versions keep
// their keys, except one with "%XX" in it and nothing else to escape.
std::string MarkKey(const std::string& name);

typedef std::vector<std::pair<std::string, std::string>> MarkList;  // stored key, value
// The number stored for a name (keys compared without regard to letter
// case), 0 when it is absent or the name is empty.
long FindMark(const MarkList& marks, const std::string& name);

}  // namespace installstate
