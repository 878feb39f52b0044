/*
 * Keeps the %name% variables in one map and reads a program file's version for the built-in entry.
 * Set and Load build their keys with variables::MakeKey and skip names that give an empty one,
 * while Get only upper-cases the key it is handed. Methods that use entries_ take lock_ first and
 * hold it until they return.
 */
#include "engine/keyvaluelist.h"

#include <vector>

#include "system/mbcs.h"
#include "system/platform.h"

const char* const CKeyValueList::kAppVersionName = "APP_VER";
const char* const CKeyValueList::kDiagResultName = "DIAG_RESULT";

// An unreadable version still makes an entry, with an empty value.
CKeyValueList::CKeyValueList() { Set(kAppVersionName, ReadFileVersion(sys::ModuleFilePath())); }

void CKeyValueList::Set(const std::string& name, const std::string& value)
{
    std::string key = variables::MakeKey(name);
    if (key.empty())
        return;
    sys::LockGuard hold(lock_);
    entries_[key] = value;
}

BOOL CKeyValueList::Get(const std::string& key, std::string& value) const
{
    std::string upper = key;
    mbcs::UpperCase(upper);
    sys::LockGuard hold(lock_);
    variables::EntryMap::const_iterator found = entries_.find(upper);
    if (found == entries_.end())
        return FALSE;
    value = found->second;
    return TRUE;
}

BOOL CKeyValueList::Load(const char* block, size_t size)
{
    // Split outside the lock; store every string under one hold.
    variables::NameValueList strings;
    bool complete = block != nullptr && variables::SplitValueBlock(block, size, strings);
    sys::LockGuard hold(lock_);
    for (const auto& s : strings) {
        std::string key = variables::MakeKey(s.first);
        // A later string with the same key replaces the earlier one and any value stored before.
        if (!key.empty())
            entries_[key] = s.second;
    }
    return complete ? TRUE : FALSE;
}

void CKeyValueList::SubstituteValues(std::string& text)
{
    sys::LockGuard hold(lock_);
    variables::Expand(entries_, text);
}

variables::EntryMap CKeyValueList::Entries() const
{
    sys::LockGuard hold(lock_);
    return entries_;
}

std::string CKeyValueList::ReadFileVersion(const std::string& path)
{
    if (path.empty())
        return std::string();
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0)
        return std::string();
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data()))
        return std::string();
    // VerQueryValueA returns a pointer into data, so data must live as long as info is used.
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data.data(), "\\", &value, &length) || value == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO))
        return std::string();
    const VS_FIXEDFILEINFO* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    if (info->dwSignature != 0xFEEF04BD)
        return std::string();
    // Four 16-bit parts of at most 65535 need 4 * 5 + 3 = 23 characters and the end mark.
    char text[64];
    wsprintfA(text, "%lu.%lu.%lu.%lu", static_cast<unsigned long>(HIWORD(info->dwFileVersionMS)),
              static_cast<unsigned long>(LOWORD(info->dwFileVersionMS)),
              static_cast<unsigned long>(HIWORD(info->dwFileVersionLS)),
              static_cast<unsigned long>(LOWORD(info->dwFileVersionLS)));
    return text;
}
