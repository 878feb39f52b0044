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
#pragma once

#include <windows.h>

#include <string>

#include "script/valuesubstitution.h"
#include "script/variablerules.h"
#include "system/platform.h"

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
