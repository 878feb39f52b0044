// CInstallStateFile: what an installation remembers across a restart of
// the machine, in an INI file in the Windows folder named by the root
// script's InstallationFlag: whether software was installed ([Common]
// Installed), the panel history to resume ([Panel] 0, 1, ...), the
// questions already answered ([DialogSelected]) and the actions that must
// not run again ([Executed]).
//
// Every change either happens completely or not at all, also when the
// process is killed or the machine loses power in the middle of it. The
// profile functions rewrite the whole file on each call and promise no
// such thing, so before a change the file is copied aside as
// "<file>.undo" (written as "<file>.part", flushed to the disk and then
// renamed, so an undo copy that exists is complete). The change is then
// written, flushed, and committed by deleting the undo copy. Whoever opens
// the file next and finds an undo copy puts it back first: the change in
// between is dropped, never half kept.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "script/panelhistory.h"

// Access to private-profile (INI) files through the system's profile
// functions. Every file name should be a full path; a bare name is taken
// by the system from the Windows folder.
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

class CInstallStateFile {
public:
    CInstallStateFile();

    // With addExtension the file is name + ".ini", else name itself (to
    // re-read the same file). A name without drive or folder lives in the
    // Windows folder. Puts back an unfinished change, then reads the file;
    // a missing file gives installed FALSE and empty lists. Of a longer
    // saved history only the first installstate::kMaxPanelHistory panels
    // are read (LV1 line). A name too long for a path is refused (LV1
    // line) and FALSE returned: the object then reads as empty and every
    // change fails.
    BOOL Open(const std::string& name, BOOL addExtension);

    // Common/Installed as read by Open (later writes do not change it).
    BOOL IsInstalled() const { return installed_; }
    BOOL SetInstalled(long value);

    // Rewrites the Panel section with the history, bottom first. With
    // resume and installed FALSE, one more entry follows: CustomInstall of
    // the script of the last EasyInstall entry, else of the last
    // DriverInstall entry. On success the object's own history is what was
    // written; on failure the file and the object keep the old history.
    BOOL SavePanelHistory(const CPanelHistory& history, BOOL resume);
    // Removes the Panel section; the object's history is emptied with it.
    BOOL ClearPanelHistory();
    const CPanelHistory& GetPanelHistory() const { return history_; }

    // Marks: empty names are refused. Lookups compare names without regard
    // to letter case; an absent mark gives 0 / FALSE.
    BOOL SetDialogSelected(const std::string& name);
    long GetDialogSelected(const std::string& name) const;
    BOOL SetExecuted(const std::string& name);
    BOOL IsExecuted(const std::string& name) const;

    // Deletes the file and re-opens the object (empty). FALSE when the file
    // was not deleted (the lists stay).
    BOOL DeleteStateFile();

    // The marks as read from the file: stored key and value.
    const CProfileSection& SelectedMarks() const { return selected_; }
    const CProfileSection& ExecutedMarks() const { return executed_; }

    const std::string& FileName() const { return fileName_; }
    // The full path; empty when the name was refused.
    const std::string& Path() const { return path_; }
    // TRUE when Open found an unfinished change and put the old file back.
    BOOL UndidUnfinishedChange() const { return undone_; }

    // The key a mark name is stored under (installstate::MarkKey).
    static std::string MarkKey(const std::string& name);

private:
    BOOL Change(const std::function<BOOL()>& write);
    BOOL PutBackUndoCopy();
    void Read();
    void ReadHistory();
    static long FindMark(const CProfileSection& marks, const std::string& name);

    std::string fileName_;
    std::string path_;
    BOOL installed_ = FALSE;
    CPanelHistory history_;
    CProfileSection selected_;
    CProfileSection executed_;
    BOOL undone_ = FALSE;
};
