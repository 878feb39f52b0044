#include "engine/installermessages.h"

#include <vector>

#include "system/handles_win32.h"
#include "system/mbcs.h"
#include "system/platform.h"
#include "system/tracelog.h"

const char* const kBroadcastMessageName = "SetupLauncherMessage";

BOOL IsDeviceopSkipReason(unsigned long reason) { return reason <= 5 && reason != 3; }

const char* const CKeyValueList::kAppVersionName = "APP_VER";
const char* const CKeyValueList::kDiagResultName = "DIAG_RESULT";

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
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data.data(), "\\", &value, &length) || value == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO))
        return std::string();
    const VS_FIXEDFILEINFO* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    if (info->dwSignature != 0xFEEF04BD)
        return std::string();
    char text[64];
    wsprintfA(text, "%lu.%lu.%lu.%lu", static_cast<unsigned long>(HIWORD(info->dwFileVersionMS)),
              static_cast<unsigned long>(LOWORD(info->dwFileVersionMS)),
              static_cast<unsigned long>(HIWORD(info->dwFileVersionLS)),
              static_cast<unsigned long>(LOWORD(info->dwFileVersionLS)));
    return text;
}

const char* const kValueBlockMappingName = "SetupLauncherValueBlock";

namespace {

const char* const kLogName = "CSetupDoc::OnSetValue()";

// Bytes readable from the start of a view: its whole region of pages.
size_t ReadableSize(const void* view)
{
    MEMORY_BASIC_INFORMATION info;
    if (view == nullptr || VirtualQuery(view, &info, sizeof info) < sizeof info)
        return 0;
    const char* base = static_cast<const char*>(info.BaseAddress);
    size_t skipped = static_cast<size_t>(static_cast<const char*>(view) - base);
    return info.RegionSize > skipped ? info.RegionSize - skipped : 0;
}

}  // namespace

BOOL ReadValueBlock(CKeyValueList& list, unsigned long sender)
{
    sys::KernelHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, kValueBlockMappingName));
    DWORD openError = mapping ? 0 : GetLastError();
    TraceLV3("%s Sender = %lu, Handle = %lu", kLogName, sender,
             static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(mapping.Get())));
    if (!mapping) {
        TraceApiError(openError);
        return FALSE;
    }
    sys::MappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
    DWORD mapError = view ? 0 : GetLastError();
    size_t size = ReadableSize(view.Get());
    if (!view || size == 0) {
        TraceLV1("%s the value block could not be mapped", kLogName);
        TraceApiError(mapError);
        return FALSE;
    }
    // OpenFileMapping tells nothing of the block's size: a block without
    // its end marker is read up to the end of the mapped pages and no further.
    // Its complete strings are taken, but the sender is told the block
    // failed: what it wrote did not all arrive.
    if (!list.Load(static_cast<const char*>(view.Get()), size)) {
        TraceLV1("%s the value block has no end marker within %lu bytes", kLogName,
                 static_cast<unsigned long>(size));
        return FALSE;
    }
    return TRUE;
}
