// The messages of cooperating installers: the key-value list of variables
// they feed, the shared-memory value block they feed it through, and the
// rest of the installer interface (the broadcast name, the status codes and
// the device-setup skip reasons).
#pragma once

#include <windows.h>

#include <string>

#include "script/valuesubstitution.h"
#include "script/variablerules.h"
#include "system/platform.h"

// What the program and the installers it starts agree on besides the
// message numbers (system/setupmessages.h) and the value block
// (engine/valuefeed.h). The contract for installer authors is
// docs/installer-interface.md.
// The registered window message that the script's MESSAGE action
// broadcasts to all top-level windows (wParam 0, lParam the script's
// value). Registered names are shared by every program on the desktop, so
// the name carries the program's own prefix, as the value block's does.
extern const char* const kBroadcastMessageName;  // "SetupLauncherMessage"

// Install status codes an installer sends with WM_TCN_KICKMODULE (0x7FF1).
const unsigned long kKickStatusFinishNow = 2;  // finish at once, or restart needed
const unsigned long kKickStatusDeviceConnected = 101;

// Skip reasons of WM_SETUP_DEVICEOPSKIP that make the next device-setup
// entry be skipped: 0 to 5 except 3.
BOOL IsDeviceopSkipReason(unsigned long reason);

// CKeyValueList: the controller's %name% variables. Keys are the names
// upper-cased and wrapped in percent signs, kept in byte order. Built in:
// "APP_VER", the program file's version, and "DIAG_RESULT", written by each
// panel diagnosis; cooperating installers add more through the shared-memory
// value block (engine/valuefeed.h).
//
// Thread use: the value feed arrives on the UI thread while the application
// thread expands script text, so one lock inside the list guards every read
// and write; a Load and an expansion each hold it throughout, so an
// expansion sees all of a block's values or none of them. The lock is held
// only for the work on the list itself, never while waiting for anything.
class CKeyValueList : public IValueSubstitution {
public:
    // Starts with "APP_VER" read from the running program file.
    CKeyValueList();
    CKeyValueList(const CKeyValueList&) = delete;
    CKeyValueList& operator=(const CKeyValueList&) = delete;

    // Stores value under the key of name; an empty name is ignored.
    void Set(const std::string& name, const std::string& value);
    // Looks the key up exactly after upper-casing it (no percent signs are
    // added: Get("%app_ver%")). FALSE leaves value as it was.
    BOOL Get(const std::string& key, std::string& value) const;
    // Sets every name=value string of a shared-memory block of size bytes;
    // nothing at or past block + size is read. FALSE when the block had no
    // end marker within size (its complete strings are still taken).
    BOOL Load(const char* block, size_t size);
    // The expansion: every stored key in text is replaced by its value.
    void SubstituteValues(std::string& text) override;

    // A copy of all entries, key -> value.
    variables::EntryMap Entries() const;

    // The file version of a program file as "%lu.%lu.%lu.%lu"; empty when it
    // has no version resource.
    static std::string ReadFileVersion(const std::string& path);

    static const char* const kAppVersionName;  // "APP_VER"
    static const char* const kDiagResultName;  // "DIAG_RESULT"

private:
    mutable sys::Lock lock_;
    variables::EntryMap entries_;
};

// The value feed from cooperating installers: a program that wants to hand
// variables to the scripts writes them into a named file mapping and sends
// WM_SETUP_SETVALUE (WM_APP+16) to the main window; the window's handler
// calls ReadValueBlock (through CSetupDoc::OnSetValue) on the UI thread.
// The contract for installer authors is docs/installer-interface.md.
class CKeyValueList;

// Name of the file mapping that holds the value block. Installers create a
// mapping of this name; the name never changes.
extern const char* const kValueBlockMappingName;  // "SetupLauncherValueBlock"

// Opens the mapping, reads its block into list and closes it again. The
// read is bounded by the mapped region (the mapping's size is not known
// from its handle). FALSE when the mapping does not exist or cannot be
// mapped (the list is then unchanged), and when the block has no end
// marker within the mapped pages (its complete strings are taken).
BOOL ReadValueBlock(CKeyValueList& list, unsigned long sender);
