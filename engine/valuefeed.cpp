#include "engine/valuefeed.h"

#include "engine/keyvaluelist.h"
#include "system/tracelog.h"

const char* const kValueBlockMappingName = "SetupLauncherValueBlock";

namespace {

const char* const kLogName = "CSetupDoc::OnSetValue()";

class MappingHandle {
public:
    explicit MappingHandle(HANDLE handle) : handle_(handle) {}
    ~MappingHandle()
    {
        if (handle_ != nullptr)
            CloseHandle(handle_);
    }
    MappingHandle(const MappingHandle&) = delete;
    MappingHandle& operator=(const MappingHandle&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

class MappedView {
public:
    explicit MappedView(HANDLE mapping) : view_(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {}
    ~MappedView()
    {
        if (view_ != nullptr)
            UnmapViewOfFile(view_);
    }
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;
    const char* Data() const { return static_cast<const char*>(view_); }

    // Bytes readable from the start of the view: its whole region of pages.
    size_t Size() const
    {
        MEMORY_BASIC_INFORMATION info;
        if (view_ == nullptr || VirtualQuery(view_, &info, sizeof info) < sizeof info)
            return 0;
        const char* base = static_cast<const char*>(info.BaseAddress);
        size_t skipped = static_cast<size_t>(Data() - base);
        return info.RegionSize > skipped ? info.RegionSize - skipped : 0;
    }

private:
    void* view_;
};

}  // namespace

BOOL ReadValueBlock(CKeyValueList& list, unsigned long sender)
{
    MappingHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, kValueBlockMappingName));
    DWORD openError = mapping.Get() == nullptr ? GetLastError() : 0;
    TraceLV3("%s Sender = %lu, Handle = %lu", kLogName, sender,
             static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(mapping.Get())));
    if (mapping.Get() == nullptr) {
        TraceApiError(openError);
        return FALSE;
    }
    MappedView view(mapping.Get());
    size_t size = view.Size();
    if (view.Data() == nullptr || size == 0) {
        TraceLV1("%s the value block could not be mapped", kLogName);
        TraceApiError(GetLastError());
        return FALSE;
    }
    // OpenFileMapping tells nothing of the block's size: a block without
    // its end marker is read up to the end of the mapped pages and no further.
    if (!list.Load(view.Data(), size))
        TraceLV1("%s the value block has no end marker within %lu bytes", kLogName,
                 static_cast<unsigned long>(size));
    return TRUE;
}
