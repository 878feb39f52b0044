#include "engine/valuefeed.h"

#include "engine/keyvaluelist.h"
#include "system/handles_win32.h"
#include "system/tracelog.h"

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
