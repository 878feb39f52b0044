/*
 * Keeps installation progress in an INI file and puts a copy, write, flush and commit sequence
 * around its updates. Open comes first: it sets path_, restores a leftover undo copy and fills the
 * cached fields through Read. The updating methods pass a lambda to Change, which makes the undo
 * copy, runs the lambda and then either deletes the copy or calls PutBackUndoCopy. The queries
 * answer from the cached fields and not from the disk. An empty path_ marks a refused name: reads
 * then give defaults and Change fails before it touches a file.
 */
#include "engine/installstatefile.h"

#include <cstdlib>

#include "schema/valueforms.h"
#include "system/handles_win32.h"
#include "system/mbcs.h"
#include "system/platform.h"
#include "system/tracelog.h"

namespace {

const char kCommon[] = "Common";
const char kInstalled[] = "Installed";
const char kPanel[] = "Panel";
const char kDialogSelected[] = "DialogSelected";
const char kExecuted[] = "Executed";
const char kUndoSuffix[] = ".undo";
const char kPartSuffix[] = ".part";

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

std::string StripQuotes(const std::string& text)
{
    size_t begin = text.find_first_not_of('"');
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of('"');
    return text.substr(begin, end - begin + 1);
}

CPanelHistoryEntry HistoryEntry(const std::string& value)
{
    CStringTokenizer tokens(value, ",");
    CPanelHistoryEntry entry;
    if (tokens.Count() > 0)
        entry.File = StripQuotes(tokens[0]);
    if (tokens.Count() > 1)
        entry.Resource = StripQuotes(tokens[1]);
    if (tokens.Count() > 2)
        entry.Panel = tokens[2];
    return entry;
}

std::string HistoryValue(const CPanelHistoryEntry& entry)
{
    return "\"" + entry.File + "\",\"" + entry.Resource + "\"," + entry.Panel;
}

CProfileSection ReadMarks(const std::string& path, const char* section)
{
    return path.empty() ? CProfileSection() : ReadProfileSection(path, section);
}

// '%' is not tested here, because on its own it does not make a name need escaping; MarkKey
// handles it once another character does.
bool NeedsEscape(unsigned char c, bool first, bool last)
{
    if (c == '=' || c < 0x20)
        return true;
    if ((first || last) && (c == ' ' || c == '\t'))
        return true;
    return first && (c == '[' || c == ';');
}

}  // namespace

CInstallStateFile::CInstallStateFile() {}

// The first pass decides whether any character needs escaping, the second builds the key. "50%"
// stays as it is, while "a=5%" becomes "a%3D5%25", because in an escaped key a plain "%" would
// look like the start of a code.
std::string CInstallStateFile::MarkKey(const std::string& name)
{
    bool escape = false;
    for (size_t i = 0; i < name.size() && !escape; i = mbcs::Next(name, i)) {
        size_t next = mbcs::Next(name, i);
        escape = next == i + 1 && NeedsEscape(name[i], i == 0, next == name.size());
    }
    if (!escape)
        return name;
    std::string key;
    for (size_t i = 0; i < name.size();) {
        size_t next = mbcs::Next(name, i);
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (next == i + 1 && (c == '%' || NeedsEscape(c, i == 0, next == name.size()))) {
            static const char kHex[] = "0123456789ABCDEF";
            key += '%';
            key += kHex[c >> 4];
            key += kHex[c & 15];
        } else {
            key.append(name, i, next - i);
        }
        i = next;
    }
    return key;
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
    return TRUE;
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
    // The keys are ignored: the order of the lines is the order of the history, which
    // SavePanelHistory writes from 0 up.
    for (const auto& entry : ReadProfileSection(path_, kPanel))
        history_.push_back(HistoryEntry(entry.second));
    selected_ = ReadMarks(path_, kDialogSelected);
    executed_ = ReadMarks(path_, kExecuted);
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
    CPanelHistory written = history;
    // These point into history and not into written, whose entries may move when push_back grows
    // it.
    const CPanelHistoryEntry* easy = nullptr;
    const CPanelHistoryEntry* driver = nullptr;
    // The loop does not stop at a match, so the last entry of each panel wins. With EasyInstall of
    // a.ini below DriverInstall of b.ini, the added CustomInstall entry names a.ini.
    for (const CPanelHistoryEntry& entry : history) {
        if (sys::CompareNoCase(entry.Panel.c_str(), "EasyInstall") == 0)
            easy = &entry;
        if (sys::CompareNoCase(entry.Panel.c_str(), "DriverInstall") == 0)
            driver = &entry;
    }
    // After a restart the user comes back to the choice of software.
    const CPanelHistoryEntry* resumeFrom = easy != nullptr ? easy : driver;
    if (!installed_ && resume && resumeFrom != nullptr)
        written.push_back(
            CPanelHistoryEntry{resumeFrom->File, resumeFrom->Resource, "CustomInstall"});
    CProfileSection entries;
    for (size_t i = 0; i < written.size(); ++i)
        entries.emplace_back(std::to_string(i), HistoryValue(written[i]));
    BOOL result = Change([&] { return WriteProfileSection(path_, kPanel, entries); });
    // Taken over only once the change is committed, so a failure leaves the old history in memory.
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

// The stored keys are in escaped form, so name is escaped before the comparison; the first match
// counts, and a value that is no number gives 0.
long CInstallStateFile::FindMark(const CProfileSection& marks, const std::string& name)
{
    if (name.empty())
        return 0;
    std::string key = MarkKey(name);
    for (const auto& mark : marks)
        if (sys::CompareNoCase(mark.first.c_str(), key.c_str()) == 0)
            return std::atol(mark.second.c_str());
    return 0;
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
