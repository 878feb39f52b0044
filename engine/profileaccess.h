// Access to private-profile (INI) files through the system's profile
// functions. Every file name should be a full path; a bare name is taken
// by the system from the Windows folder.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

// windows.h maps WriteProfileString to the win.ini function; the one here
// takes a file.
#undef WriteProfileString

typedef std::vector<std::pair<std::string, std::string>> CProfileSection;

// GetPrivateProfileInt with a default.
long ReadProfileInt(const std::string& file, const char* section, const char* key, long fallback);
// TRUE when the system reported success.
BOOL WriteProfileString(const std::string& file, const char* section, const std::string& key,
                        const std::string& value);
// The value formatted with "%ld".
BOOL WriteProfileInt(const std::string& file, const char* section, const std::string& key,
                     long value);
BOOL DeleteProfileKey(const std::string& file, const char* section, const std::string& key);
// Every "key=value" entry of the section, in file order, split at the first
// "=" that is not a trail byte; entries without "=" are skipped. The buffer
// grows by 1,024 bytes until the whole section fits.
CProfileSection ReadProfileSection(const std::string& file, const char* section);
// Replaces every key of the section with the entries given, in one write:
// no key of the old section survives. An empty list leaves the section
// head without keys.
BOOL WriteProfileSection(const std::string& file, const char* section,
                         const CProfileSection& entries);
// Removes the section with all its keys in one write.
BOOL ClearProfileSection(const std::string& file, const char* section);
// Writes out what the system holds back for the file (the 9x kernel caches
// profile writes) and drops its cached copy, so the next read comes from
// the disk.
void FlushProfileFile(const std::string& file);
