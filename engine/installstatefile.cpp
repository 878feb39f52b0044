#include "engine/installstatefile.h"

#include <cstdio>
#include <memory>

#include "schema/installstate.h"
#include "system/handles_win32.h"
#include "system/mbcs.h"
#include "system/platform.h"
#include "system/textformat.h"
#include "system/tracelog.h"

long ReadProfileInt(const std::string& file, const char* section, const char* key, long fallback)
{
    return static_cast<long>(
        GetPrivateProfileIntA(section, key, static_cast<INT>(fallback), file.c_str()));
}

BOOL WriteProfileString(const std::string& file, const char* section, const std::string& key,
                        const std::string& value)
{
    return WritePrivateProfileStringA(section, key.c_str(), value.c_str(), file.c_str()) ? TRUE
                                                                                         : FALSE;
}

BOOL WriteProfileInt(const std::string& file, const char* section, const std::string& key,
                     long value)
{
    char text[16];
    sys::FormatText(text, sizeof text, "%ld", value);
    return WriteProfileString(file, section, key, text);
}

BOOL DeleteProfileKey(const std::string& file, const char* section, const std::string& key)
{
    return WritePrivateProfileStringA(section, key.c_str(), nullptr, file.c_str()) ? TRUE : FALSE;
}

CProfileSection ReadProfileSection(const std::string& file, const char* section)
{
    const DWORD kStep = 1024;
    DWORD size = kStep;
    std::unique_ptr<char[]> buffer;
    DWORD count;
    // The system answers size - 2 when the section did not fit.
    for (;;) {
        buffer.reset(new char[size]);
        count = GetPrivateProfileSectionA(section, buffer.get(), size, file.c_str());
        if (count != size - 2)
            break;
        size += kStep;
    }
    CProfileSection entries;
    const char* end = buffer.get() + count;
    for (const char* entry = buffer.get(); entry < end && *entry != '\0';) {
        std::string text(entry);
        entry += text.size() + 1;
        for (size_t i = 0; i < text.size(); i = mbcs::Next(text, i)) {
            if (text[i] == '=') {
                entries.emplace_back(text.substr(0, i), text.substr(i + 1));
                break;
            }
        }
    }
    return entries;
}

BOOL WriteProfileSection(const std::string& file, const char* section,
                         const CProfileSection& entries)
{
    std::string block;
    for (const auto& entry : entries) {
        block += entry.first;
        block += '=';
        block += entry.second;
        block += '\0';
    }
    // The list ends with an empty entry; an empty list is the empty entry alone.
    block += '\0';
    if (entries.empty())
        block += '\0';
    return WritePrivateProfileSectionA(section, block.data(), file.c_str()) ? TRUE : FALSE;
}

BOOL ClearProfileSection(const std::string& file, const char* section)
{
    return WritePrivateProfileStringA(section, nullptr, nullptr, file.c_str()) ? TRUE : FALSE;
}

void FlushProfileFile(const std::string& file)
{
    // Always answers FALSE, whether or not there was anything to write.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
}

namespace {

const char kCommon[] = "Common";
const char kInstalled[] = "Installed";
const char kPanel[] = "Panel";
const char kDialogSelected[] = "DialogSelected";
const char kExecuted[] = "Executed";
const char kUndoSuffix[] = ".undo";
const char kPartSuffix[] = ".part";
// Room for one saved panel: two file names and a section name.
const size_t kHistoryEntryBytes = 2 * MAX_PATH + 128;
const DWORD kFirstHistoryBuffer = 32767;

// The longest path the state file may have: its undo copy must fit too.
const size_t kMaxStatePath = MAX_PATH - 1 - (sizeof kPartSuffix - 1);

// A drive prefix counts even without a slash, so "C:state.ini" is resolved by GetFullPathNameA
// rather than put under the Windows folder.
bool HasFolderPart(const std::string& name)
{
    if (name.size() >= 2 && name[1] == ':' && !sys::IsLeadByte(static_cast<unsigned char>(name[0])))
        return true;
    // Steps by whole characters, because the backslash code 0x5C can also be the trail byte of a
    // double-byte character.
    for (size_t i = 0; i < name.size(); i = mbcs::Next(name, i))
        if (name[i] == '\\' || name[i] == '/')
            return true;
    return false;
}

// The full path of the state file; empty when it would be too long.
std::string StatePath(const std::string& name)
{
    std::string path;
    if (!HasFolderPart(name)) {
        path = sys::WindowsDirectory();
        if (!mbcs::EndsWithChar(path, '\\'))
            path += '\\';
        path += name;
    } else {
        char full[MAX_PATH];
        DWORD n = GetFullPathNameA(name.c_str(), MAX_PATH, full, nullptr);
        if (n == 0 || n >= MAX_PATH)
            return std::string();
        path = full;
    }
    return path.size() <= kMaxStatePath ? path : std::string();
}

bool IsFile(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A file that cannot be opened counts as not empty. PutBackUndoCopy then takes its copying branch
// and does not delete the state file on a mere read failure.
bool IsEmptyFile(const std::string& path)
{
    sys::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD high = 0;
    return file && GetFileSize(file.Get(), &high) == 0 && high == 0;
}

// Asks the system to put the file's data on the disk before going on; a
// file that is not there has nothing to put.
bool FlushToDisk(const std::string& path)
{
    if (!IsFile(path))
        return true;
    sys::FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && FlushFileBuffers(file.Get());
}

bool DeleteIfThere(const std::string& path)
{
    if (DeleteFileA(path.c_str()))
        return true;
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

void TraceFailure(const char* what, const std::string& path)
{
    DWORD error = GetLastError();
    TraceLV1("%s %s '%s' GetLastError = %lu", "CInstallStateFile::Change()", what, path.c_str(),
             error);
    TraceApiError(error);
}

// A complete copy of the state file as "<file>.undo"; a missing file gives
// an empty copy. The copy is made under another name and renamed once it
// is on the disk, so a copy under the undo name is never a partial one.
bool MakeUndoCopy(const std::string& path)
{
    std::string part = path + kPartSuffix;
    std::string undo = path + kUndoSuffix;
    DeleteIfThere(part);
    if (IsFile(path)) {
        if (!CopyFileA(path.c_str(), part.c_str(), FALSE)) {
            TraceFailure("cannot copy to", part);
            return false;
        }
    } else {
        // An empty copy stands for a file that did not exist. The handle shares nothing, so it
        // must be closed, as it is at the end of this block, before the flush below can open the
        // file.
        sys::FileHandle empty(CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!empty) {
            TraceFailure("cannot create", part);
            return false;
        }
    }
    // The order matters: the data goes to the disk before the name says the copy is complete, and
    // the old undo copy is removed first because MoveFileA does not replace an existing file.
    if (!FlushToDisk(part) || !DeleteIfThere(undo) || !MoveFileA(part.c_str(), undo.c_str())) {
        TraceFailure("cannot make the undo copy", undo);
        DeleteIfThere(part);
        return false;
    }
    return true;
}

CProfileSection ReadMarks(const std::string& path, const char* section)
{
    return path.empty() ? CProfileSection() : ReadProfileSection(path, section);
}

}  // namespace

CInstallStateFile::CInstallStateFile() {}

std::string CInstallStateFile::MarkKey(const std::string& name)
{
    return installstate::MarkKey(name);
}

BOOL CInstallStateFile::Open(const std::string& name, BOOL addExtension)
{
    fileName_ = addExtension ? name + ".ini" : name;
    path_ = StatePath(fileName_);
    undone_ = FALSE;
    if (path_.empty()) {
        TraceLV1("%s path too long, refused: '%s'", "CInstallStateFile::Open()", fileName_.c_str());
    } else {
        DeleteIfThere(path_ + kPartSuffix);
        if (IsFile(path_ + kUndoSuffix)) {
            undone_ = TRUE;
            BOOL putBack = PutBackUndoCopy();
            TraceLV2("%s an unfinished change of '%s' was undone: Return = %ld",
                     "CInstallStateFile::Open()", path_.c_str(), static_cast<long>(putBack));
        }
    }
    Read();
    return path_.empty() ? FALSE : TRUE;
}

void CInstallStateFile::Read()
{
    installed_ = FALSE;
    history_.clear();
    selected_.clear();
    executed_.clear();
    if (path_.empty())
        return;
    installed_ = ReadProfileInt(path_, kCommon, kInstalled, 0) != 0 ? TRUE : FALSE;
    ReadHistory();
    selected_ = ReadMarks(path_, kDialogSelected);
    executed_ = ReadMarks(path_, kExecuted);
}

void CInstallStateFile::ReadHistory()
{
    // A first buffer of the most that Windows 95 hands over in one read
    // holds every real history; a longer section doubles it, up to one
    // that holds the longest history kept, so a file of any size costs a
    // few reads and no more: what does not fit then is beyond the cap.
    const DWORD largest = static_cast<DWORD>(installstate::kMaxPanelHistory * kHistoryEntryBytes);
    DWORD size = kFirstHistoryBuffer;
    std::unique_ptr<char[]> buffer;
    DWORD count = 0;
    for (;;) {
        buffer.reset(new char[size]);
        count = GetPrivateProfileSectionA(kPanel, buffer.get(), size, path_.c_str());
        if (count >= size)
            count = size - 1;
        // The system answers size - 2 when the section did not fit.
        if (count != size - 2 || size == largest)
            break;
        size = size * 2 < largest ? size * 2 : largest;
    }
    bool cut = count == size - 2;
    if (!installstate::ReadHistory(buffer.get(), count, cut, history_) || cut)
        TraceLV1(
            "%s the saved panel history of '%s' is too long: only its first %lu panels "
            "are resumed",
            "CInstallStateFile::Open()", path_.c_str(),
            static_cast<unsigned long>(history_.size()));
}

// May be interrupted and repeated: the undo copy is deleted last, so until the old contents are
// back the next Open finds it again.
BOOL CInstallStateFile::PutBackUndoCopy()
{
    std::string undo = path_ + kUndoSuffix;
    // Whatever the system still holds of the interrupted change goes first,
    // so it cannot be written over the copy put back.
    FlushProfileFile(path_);
    bool empty = IsEmptyFile(undo);
    // An empty undo copy means there was no state file, so going back means deleting it; a file
    // already gone is fine.
    bool putBack = empty ? !IsFile(path_) || DeleteIfThere(path_)
                         : CopyFileA(undo.c_str(), path_.c_str(), FALSE) != 0;
    // Flushed before the undo copy is deleted, or a power loss could leave neither version on the
    // disk.
    if (putBack && !empty)
        putBack = FlushToDisk(path_);
    FlushProfileFile(path_);
    // Without the old file in place the undo copy stays for the next Open.
    if (!putBack || !DeleteFileA(undo.c_str())) {
        TraceFailure("cannot put back", undo);
        return FALSE;
    }
    return TRUE;
}

// Runs write between the making and the deleting of the undo copy; write must change path_ only,
// as nothing else is restored.
BOOL CInstallStateFile::Change(const std::function<BOOL()>& write)
{
    if (path_.empty())
        return FALSE;
    // On 9x earlier profile writes may still be held back; the copy must
    // see them.
    FlushProfileFile(path_);
    if (!MakeUndoCopy(path_))
        return FALSE;
    BOOL written = write();
    // Held-back profile writes must reach the file before FlushToDisk can put them on the disk.
    FlushProfileFile(path_);
    if (written && !FlushToDisk(path_)) {
        TraceFailure("cannot flush", path_);
        written = FALSE;
    }
    if (!written) {
        PutBackUndoCopy();
        return FALSE;
    }
    // The commit: from here on the change stays.
    if (!DeleteFileA((path_ + kUndoSuffix).c_str())) {
        TraceFailure("cannot commit", path_ + kUndoSuffix);
        return FALSE;
    }
    return TRUE;
}

BOOL CInstallStateFile::SetInstalled(long value)
{
    return Change([&] { return WriteProfileInt(path_, kCommon, kInstalled, value); });
}

BOOL CInstallStateFile::SavePanelHistory(const CPanelHistory& history, BOOL resume)
{
    CPanelHistory written =
        installstate::HistoryToSave(history, installed_ != FALSE, resume != FALSE);
    CProfileSection entries;
    for (size_t i = 0; i < written.size(); ++i)
        entries.emplace_back(std::to_string(i), installstate::HistoryValue(written[i]));
    BOOL result = Change([&] { return WriteProfileSection(path_, kPanel, entries); });
    if (result)
        history_.swap(written);
    return result;
}

BOOL CInstallStateFile::ClearPanelHistory()
{
    BOOL result = Change([&] { return ClearProfileSection(path_, kPanel); });
    if (result)
        history_.clear();
    return result;
}

BOOL CInstallStateFile::SetDialogSelected(const std::string& name)
{
    if (name.empty())
        return FALSE;
    BOOL result = Change([&] { return WriteProfileInt(path_, kDialogSelected, MarkKey(name), 1); });
    // Read back even after a failure, so the cached marks follow what the file now holds.
    selected_ = ReadMarks(path_, kDialogSelected);
    return result;
}

BOOL CInstallStateFile::SetExecuted(const std::string& name)
{
    if (name.empty())
        return FALSE;
    BOOL result = Change([&] { return WriteProfileInt(path_, kExecuted, MarkKey(name), 1); });
    executed_ = ReadMarks(path_, kExecuted);
    return result;
}

long CInstallStateFile::FindMark(const CProfileSection& marks, const std::string& name)
{
    return installstate::FindMark(marks, name);
}

long CInstallStateFile::GetDialogSelected(const std::string& name) const
{
    return FindMark(selected_, name);
}

BOOL CInstallStateFile::IsExecuted(const std::string& name) const
{
    return FindMark(executed_, name) != 0 ? TRUE : FALSE;
}

BOOL CInstallStateFile::DeleteStateFile()
{
    if (path_.empty())
        return FALSE;
    // An undo copy left by a failed commit would bring the file back.
    DeleteIfThere(path_ + kUndoSuffix);
    // Writes the system still holds back would bring the file back later.
    FlushProfileFile(path_);
    if (!DeleteFileA(path_.c_str()))
        return FALSE;
    FlushProfileFile(path_);
    // fileName_ already carries its extension, so none is added; Open then clears the fields.
    return Open(fileName_, FALSE);
}
