#include "system/processlist_win32.h"

#include <winperf.h>

#include <cstring>
#include <vector>

#include "system/dynload_win32.h"
#include "system/handles_win32.h"
#include "system/mbcs.h"
#include "system/systemsettings.h"

namespace sys {

namespace {

const ULONG kSystemProcessInformation = 5;
const ULONG kProcessBasicInformation = 0;
// Cast to LONG because the query's status is a signed value: this code and other failures are
// negative, so the same variable serves both the equality test and the later test for less than
// zero.
const LONG kStatusInfoLengthMismatch = static_cast<LONG>(0xC0000004L);
const size_t kMaxModules = 4096;  // a bound against a looping list

// 32-bit layouts of the native structures read here.
const size_t kSpiImageName = 56;  // UNICODE_STRING ImageName
// The last field read from a record, four bytes at 68, ends at 72, which is where the minimum size
// comes from.
const size_t kSpiUniqueProcessId = 68;
const size_t kSpiMinimumSize = 72;
const size_t kPebLdr = 0x0C;
const size_t kLdrInMemoryOrder = 0x14;
// The list links point at the link field of the next entry, not at its start, so this offset is
// subtracted before an entry is read.
const size_t kEntryLinkOffset = 8;  // InMemoryOrderLinks inside a loader entry
const size_t kEntrySize = 72;
const size_t kEntryDllBase = 24;
const size_t kEntryFullName = 36;

// One process of the native query, copied out of the query buffer so that it outlives it.
struct NativeProcess {
    DWORD Id;
    std::string ImageName;  // the file name the native query gives, may be empty
};

// Copies byte by byte, so p needs no alignment; the caller must make sure that four bytes are
// there.
DWORD Read32(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

WORD Read16(const BYTE* p)
{
    WORD v;
    std::memcpy(&v, p, 2);
    return v;
}

// Converts counted text, which needs no terminating NUL: the first call gives the byte count, the
// second fills the string. Empty or unconvertible text gives an empty string.
std::string ToAnsi(const WCHAR* text, int chars)
{
    if (chars <= 0)
        return std::string();
    int n = WideCharToMultiByte(CP_ACP, 0, text, chars, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, chars, &out[0], n, nullptr, nullptr);
    return out;
}

// The process ids (and image names) of the native process query; its
// buffer grows while the system answers that it is too small.
bool QueryNativeProcesses(const ProcessListApi& api, std::vector<NativeProcess>& processes)
{
    if (api.NtQuerySystemInformation == nullptr)
        return false;
    std::vector<BYTE> buffer(32768);
    LONG status;
    for (;;) {
        ULONG needed = 0;
        status = api.NtQuerySystemInformation(kSystemProcessInformation, buffer.data(),
                                              static_cast<ULONG>(buffer.size()), &needed);
        if (status != kStatusInfoLengthMismatch)
            break;
        // Tested before growing: the buffer goes 32768, 65536 and so on, and the query is given up
        // once 64 MB was still too small.
        if (buffer.size() >= 64u * 1024 * 1024)
            return false;
        buffer.resize(buffer.size() + 32768);
    }
    if (status < 0)
        return false;
    size_t offset = 0;
    // A record is read only when its whole fixed part lies inside the buffer.
    while (offset + kSpiMinimumSize <= buffer.size()) {
        const BYTE* record = buffer.data() + offset;
        NativeProcess process;
        process.Id = Read32(record + kSpiUniqueProcessId);
        // The name's buffer points into our own buffer; anything else is
        // not taken.
        WORD length = Read16(record + kSpiImageName);
        DWORD address = Read32(record + kSpiImageName + 4);
        uintptr_t begin = reinterpret_cast<uintptr_t>(buffer.data());
        if (address >= begin && address + length <= begin + buffer.size())
            process.ImageName = ToAnsi(reinterpret_cast<const WCHAR*>(address), length / 2);
        // Kept even without a name, since the id alone is enough to open the process and read its
        // modules.
        processes.push_back(process);
        DWORD next = Read32(record);
        if (next == 0)
            break;
        // The distance to the next record counts from the start of this one; zero marked the last.
        offset += next;
    }
    return true;
}

// Reads exactly size bytes at a 32-bit address of another process. A shorter read counts as
// failure, so callers never use a partly filled buffer. The function pointer is not tested here;
// ReadModuleList does that first.
bool ReadRemote(const ProcessListApi& api, HANDLE process, DWORD address, void* out, size_t size)
{
    SIZE_T read = 0;
    return api.ReadProcessMemory(process,
                                 reinterpret_cast<LPCVOID>(static_cast<uintptr_t>(address)), out,
                                 size, &read) &&
           read == size;
}

// Base is an address in the process that was read; it must not be followed in this one.
struct RemoteModule {
    DWORD Base;
    std::string Path;
};

// The modules of an opened process, from the loader data in its memory.
// FALSE when the memory cannot be read at all.
bool ReadModuleList(const ProcessListApi& api, HANDLE process, std::vector<RemoteModule>& modules)
{
    if (api.NtQueryInformationProcess == nullptr || api.ReadProcessMemory == nullptr)
        return false;
    // The 32-bit result is 24 bytes long and holds the address of the process environment block at
    // offset 4.
    BYTE basic[24];
    ULONG length = 0;
    LONG status = api.NtQueryInformationProcess(process, kProcessBasicInformation, basic,
                                                sizeof basic, &length);
    if (status < 0) {
        if (api.RtlNtStatusToDosError != nullptr)
            SetLastError(api.RtlNtStatusToDosError(status));
        return false;
    }
    DWORD peb = Read32(basic + 4);
    BYTE word[4];
    if (peb == 0 || !ReadRemote(api, process, peb + kPebLdr, word, 4))
        return false;
    DWORD ldr = Read32(word);
    if (ldr == 0)
        return false;
    // The list is circular and its head lies inside the loader data itself, so coming back to this
    // address ends the walk.
    DWORD head = ldr + kLdrInMemoryOrder;
    if (!ReadRemote(api, process, head, word, 4))
        return false;
    DWORD link = Read32(word);
    // The other process may change its list during the walk, so a null link and the module bound
    // end it too, not just the return to the head.
    while (link != head && link != 0 && modules.size() < kMaxModules) {
        BYTE entry[kEntrySize];
        // An unreadable entry ends the walk, but the modules gathered so far are kept and
        // reported.
        if (!ReadRemote(api, process, link - kEntryLinkOffset, entry, sizeof entry))
            break;
        RemoteModule module;
        module.Base = Read32(entry + kEntryDllBase);
        // The name's length comes from the other process: never read more
        // than a path can hold.
        WORD bytes = Read16(entry + kEntryFullName);
        DWORD text = Read32(entry + kEntryFullName + 4);
        // The length is in bytes, two to a character: 600 bytes make 300 characters, which are cut
        // to 259.
        size_t chars = bytes / 2;
        if (chars > MAX_PATH - 1)
            chars = MAX_PATH - 1;
        WCHAR name[MAX_PATH];
        // A module whose name cannot be read is still added, with an empty path, so its base
        // address is reported.
        if (chars > 0 && text != 0 && ReadRemote(api, process, text, name, chars * 2)) {
            size_t used = 0;
            while (used < chars && name[used] != 0)
                ++used;
            module.Path = ToAnsi(name, static_cast<int>(used));
            // A path in a double-byte code page can take more bytes than
            // characters: it is kept to what a path may hold.
            if (module.Path.size() > MAX_PATH - 1) {
                module.Path.resize(MAX_PATH - 1);
                // The cut at 259 bytes can fall between the two bytes of a double-byte character.
                mbcs::TrimPartialChar(module.Path);
            }
        }
        modules.push_back(module);
        // The forward link is the first field of the link pair, so it is taken from the entry
        // already read, without another remote read.
        link = Read32(entry + kEntryLinkOffset);
    }
    // An empty list counts as unreadable, which makes VisitNtProcess report the process by name
    // instead.
    return !modules.empty();
}

// Finds a process's name by its id without opening the process: the counter names give the numbers
// of the process object and its id counter, then that object's data is searched for the instance
// with this id.
bool PerfProcessName(const ProcessListApi& api, DWORD processId, std::string& name)
{
    if (api.ReadPerfCounterNames == nullptr || api.QueryPerfData == nullptr)
        return false;
    std::string counters;
    if (api.ReadPerfCounterNames(counters) != ERROR_SUCCESS)
        return false;
    DWORD object = 0, idCounter = 0;
    if (!FindPerfProcessIndexes(counters, object, idCounter))
        return false;
    char index[16];
    // The object to query is named by its number written as decimal text; ten digits and the NUL
    // fit the buffer.
    wsprintfA(index, "%lu", object);
    std::vector<BYTE> data(51200);
    for (;;) {
        // Set anew on each pass, because the call overwrites it and its value after
        // ERROR_MORE_DATA is not a usable size. The buffer grows from 51200 to 76800 bytes and so
        // on.
        DWORD size = static_cast<DWORD>(data.size());
        LONG result = api.QueryPerfData(index, data.data(), &size);
        if (result == ERROR_MORE_DATA && data.size() < 64u * 1024 * 1024) {
            data.resize(data.size() + 25600);
            continue;
        }
        if (result != ERROR_SUCCESS)
            return false;
        return FindPerfProcessName(data.data(), size < data.size() ? size : data.size(), idCounter,
                                   processId, name);
    }
}

// Reports one process either as its modules, one record each, or as a single record by name, never
// both. Returns the visitor's first nonzero answer, or 0 to go on with the next process.
int VisitNtProcess(const ProcessListApi& api, const NativeProcess& native, ProcessVisitor visitor,
                   void* context)
{
    std::vector<RemoteModule> modules;
    HANDLE opened =
        api.OpenProcess != nullptr
            ? api.OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, native.Id)
            : nullptr;
    KernelHandle process(opened);
    if (process && ReadModuleList(api, process.Get(), modules)) {
        for (const RemoteModule& module : modules) {
            ProcessRecord record;
            record.Kind = kRecordModule;
            record.ProcessId = native.Id;
            record.Module = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(module.Base));
            record.Name = module.Path;
            int answer = visitor(record, context);
            if (answer != 0)
                return answer;
        }
        return 0;
    }
    // Not opened, or opened but not readable (another bitness, a
    // protected process): still reported, by name.
    ProcessRecord record;
    record.Kind = kRecordProcessByName;
    record.ProcessId = native.Id;
    if (!PerfProcessName(api, native.Id, record.Name)) {
        // With no name from either source there is nothing to match, so the process is passed over
        // and the enumeration goes on.
        if (native.ImageName.empty())
            return 0;
        record.Name = native.ImageName;
    }
    return visitor(record, context);
}

// Carries the visitor and its answer through the system's callbacks, which hand over just one
// LPARAM and return just a BOOL.
struct TaskWalk {
    const ProcessListApi* Api;
    ProcessVisitor Visitor;
    void* Context;
    int Answer;
};

// Called for each 16-bit task. TRUE stops the system's enumeration, so a nonzero answer from the
// visitor is stored in the walk and turned into TRUE.
BOOL WINAPI VisitTask(DWORD threadId, WORD module16, WORD task16, PSZ moduleName, PSZ fileName,
                      LPARAM context)
{
    TaskWalk& walk = *reinterpret_cast<TaskWalk*>(context);
    ProcessRecord record;
    record.Kind = kRecordTask16;
    record.ThreadId = threadId;
    record.Module16 = module16;
    record.Task16 = task16;
    if (moduleName != nullptr)
        record.ModuleName.assign(moduleName, strnlen(moduleName, MAX_PATH));
    if (fileName != nullptr)
        record.Name.assign(fileName, strnlen(fileName, MAX_PATH));
    walk.Answer = walk.Visitor(record, walk.Context);
    return walk.Answer != 0;
}

// Called for each DOS virtual machine that runs 16-bit tasks. The same context goes on to
// VisitTask, so an answer given there also stops this outer enumeration.
BOOL WINAPI VisitVdmProcess(DWORD processId, DWORD, LPARAM context)
{
    TaskWalk& walk = *reinterpret_cast<TaskWalk*>(context);
    walk.Api->VDMEnumTaskWOWEx(processId, VisitTask, context);
    return walk.Answer != 0;
}

int EnumNt(const ProcessListApi& api, ProcessVisitor visitor, void* context)
{
    std::vector<NativeProcess> processes;
    // The result is not needed: a failed query leaves the list empty, and the 16-bit tasks are
    // still listed.
    QueryNativeProcesses(api, processes);
    for (const NativeProcess& process : processes) {
        int answer = VisitNtProcess(api, process, visitor, context);
        if (answer != 0)
            return answer;
    }
    // Without vdmdbg.dll there are no 16-bit tasks to list; the 32-bit
    // processes above are still reported.
    if (api.VDMEnumProcessWOW == nullptr || api.VDMEnumTaskWOWEx == nullptr)
        return 0;
    // Lives on the stack, which is enough because the callbacks run before VDMEnumProcessWOW
    // returns.
    TaskWalk walk = {&api, visitor, context, 0};
    api.VDMEnumProcessWOW(VisitVdmProcess, reinterpret_cast<LPARAM>(&walk));
    return walk.Answer;
}

// Reports each process from a snapshot, followed at once by its modules. Unlike on NT, the process
// record comes even when modules follow, so a visitor may see the same program twice.
int EnumToolHelp(const ProcessListApi& api, ProcessVisitor visitor, void* context)
{
    if (api.CreateToolhelp32Snapshot == nullptr || api.Process32First == nullptr ||
        api.Process32Next == nullptr || api.Module32First == nullptr || api.Module32Next == nullptr)
        return 0;
    HANDLE taken = api.CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (taken == INVALID_HANDLE_VALUE)
        return 0;
    FileHandle snapshot(taken);
    PROCESSENTRY32 process;
    ZeroMemory(&process, sizeof process);
    // ToolHelp refuses a structure whose size field is not set.
    process.dwSize = sizeof process;
    for (BOOL more = api.Process32First(snapshot.Get(), &process); more;
         more = api.Process32Next(snapshot.Get(), &process)) {
        ProcessRecord record;
        record.Kind = kRecordProcess9x;
        record.ProcessId = process.th32ProcessID;
        // Points to the loop's own structure, which the next step overwrites: a visitor that needs
        // it later has to copy it.
        record.Process = &process;
        record.Name.assign(process.szExeFile, strnlen(process.szExeFile, MAX_PATH));
        int answer = visitor(record, context);
        if (answer != 0)
            return answer;
        HANDLE modulesTaken =
            api.CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process.th32ProcessID);
        // The process itself was already reported; only its modules are left out.
        if (modulesTaken == INVALID_HANDLE_VALUE)
            continue;
        FileHandle modules(modulesTaken);
        MODULEENTRY32 module;
        ZeroMemory(&module, sizeof module);
        module.dwSize = sizeof module;
        for (BOOL next = api.Module32First(modules.Get(), &module); next;
             next = api.Module32Next(modules.Get(), &module)) {
            ProcessRecord entry;
            entry.Kind = kRecordModule9x;
            entry.ProcessId = process.th32ProcessID;
            entry.ModuleEntry = &module;
            entry.Module = module.hModule;
            entry.Name.assign(module.szExePath, strnlen(module.szExePath, MAX_PATH));
            answer = visitor(entry, context);
            if (answer != 0)
                return answer;
        }
        process.dwSize = sizeof process;
    }
    return 0;
}

// Reads the counter names of language 009, English, whatever the system's language.
// FindPerfProcessIndexes depends on that, as it compares with English names.
LONG SystemPerfCounterNames(std::string& multiSz)
{
    HKEY opened = nullptr;
    LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                                "software\\microsoft\\windows nt\\currentversion\\perflib\\009", 0,
                                KEY_READ, &opened);
    if (result != ERROR_SUCCESS)
        return result;
    RegKeyHandle key(opened);
    DWORD size = 0;
    // Without a buffer this call gives just the size of the value.
    result = RegQueryValueExA(key.Get(), "Counters", nullptr, nullptr, nullptr, &size);
    if (result != ERROR_SUCCESS)
        return result;
    // Two spare NULs: the value may be stored without its end marks.
    std::vector<BYTE> data(size + 2, 0);
    result = RegQueryValueExA(key.Get(), "Counters", nullptr, nullptr, data.data(), &size);
    if (result == ERROR_SUCCESS)
        multiSz.assign(reinterpret_cast<const char*>(data.data()), size);
    return result;
}

LONG SystemPerfData(const char* objectIndex, BYTE* data, DWORD* size)
{
    LONG result =
        RegQueryValueExA(HKEY_PERFORMANCE_DATA, objectIndex, nullptr, nullptr, data, size);
    // Querying this predefined key opens it implicitly; closing it lets the system release the
    // performance data it holds for the process.
    RegCloseKey(HKEY_PERFORMANCE_DATA);
    return result;
}

// The function pointer type is deduced from the field to fill, so it need not be repeated at each
// call.
template <typename F>
void Look(F& target, const char* module, const char* function)
{
    target = GetSystemFunction<F>(module, function);
}

}  // namespace

void LoadProcessListApi(ProcessListApi& api)
{
    api = ProcessListApi();
    api.PlatformId = OSPlatformId();
    Look(api.NtQuerySystemInformation, "ntdll.dll", "NtQuerySystemInformation");
    Look(api.NtQueryInformationProcess, "ntdll.dll", "NtQueryInformationProcess");
    Look(api.RtlNtStatusToDosError, "ntdll.dll", "RtlNtStatusToDosError");
    api.OpenProcess = ::OpenProcess;
    api.ReadProcessMemory = ::ReadProcessMemory;
    Look(api.CreateToolhelp32Snapshot, "kernel32.dll", "CreateToolhelp32Snapshot");
    Look(api.Process32First, "kernel32.dll", "Process32First");
    Look(api.Process32Next, "kernel32.dll", "Process32Next");
    Look(api.Module32First, "kernel32.dll", "Module32First");
    Look(api.Module32Next, "kernel32.dll", "Module32Next");
    if (api.PlatformId == VER_PLATFORM_WIN32_NT) {
        Look(api.VDMEnumProcessWOW, "vdmdbg.dll", "VDMEnumProcessWOW");
        Look(api.VDMEnumTaskWOWEx, "vdmdbg.dll", "VDMEnumTaskWOWEx");
    }
    api.ReadPerfCounterNames = SystemPerfCounterNames;
    api.QueryPerfData = SystemPerfData;
}

int EnumProcesses(ProcessVisitor visitor, void* context)
{
    // Looked up once: the functions of a running system never change.
    static ProcessListApi api;
    static bool loaded = false;
    if (!loaded) {
        LoadProcessListApi(api);
        loaded = true;
    }
    return EnumProcessesWith(api, visitor, context);
}

// Takes the function table from the caller, so the enumeration can run on other functions than the
// system's. A result of 0 means either that no visitor call stopped it or that nothing could be
// listed.
int EnumProcessesWith(const ProcessListApi& api, ProcessVisitor visitor, void* context)
{
    if (api.PlatformId == 0)
        return 0;
    if (api.PlatformId == VER_PLATFORM_WIN32_NT)
        return EnumNt(api, visitor, context);
    return EnumToolHelp(api, visitor, context);
}

// Finds the numbers of the process object and its id counter in a list of alternating numbers and
// names: "230", "Process", "784", "ID Process" gives 230 and 784. Case is ignored and the first
// match of each counts. On false one of the outputs may already have been set.
bool FindPerfProcessIndexes(const std::string& multiSz, DWORD& processObject,
                            DWORD& processIdCounter)
{
    bool haveObject = false, haveCounter = false;
    std::vector<std::string> strings;
    size_t start = 0;
    while (start < multiSz.size()) {
        size_t end = multiSz.find('\0', start);
        // The last string may lack its NUL; it then runs to the end of the text.
        if (end == std::string::npos)
            end = multiSz.size();
        strings.push_back(multiSz.substr(start, end - start));
        start = end + 1;
    }
    // Pairs: number, then name.
    for (size_t i = 0; i + 1 < strings.size(); i += 2) {
        const std::string& name = strings[i + 1];
        DWORD number = strtoul(strings[i].c_str(), nullptr, 10);
        if (!haveObject && lstrcmpiA(name.c_str(), "process") == 0) {
            processObject = number;
            haveObject = true;
        } else if (!haveCounter && lstrcmpiA(name.c_str(), "id process") == 0) {
            processIdCounter = number;
            haveCounter = true;
        }
    }
    return haveObject && haveCounter;
}

// Walks the data block, its first object, the counter definitions and then the instances, each of
// which is followed by its own counter block. Headers are copied out before use, so data needs no
// alignment. False when the data does not fit its own lengths or no instance has the id; name is
// then unchanged.
bool FindPerfProcessName(const BYTE* data, size_t size, DWORD processIdCounter, DWORD processId,
                         std::string& name)
{
    if (size < sizeof(PERF_DATA_BLOCK))
        return false;
    PERF_DATA_BLOCK block;
    std::memcpy(&block, data, sizeof block);
    // The signature is four wide characters without a NUL, hence eight bytes.
    if (std::memcmp(block.Signature, L"PERF", 8) != 0 || block.NumObjectTypes == 0)
        return false;
    size_t objectAt = block.HeaderLength;
    // The order matters: the offset is known to be within size before it is subtracted, so the
    // unsigned difference cannot wrap.
    if (objectAt < sizeof block || objectAt > size || size - objectAt < sizeof(PERF_OBJECT_TYPE))
        return false;
    PERF_OBJECT_TYPE object;
    std::memcpy(&object, data + objectAt, sizeof object);
    // An object claiming more bytes than were delivered is cut to the data present; later checks
    // measure against this end.
    size_t objectEnd =
        object.TotalByteLength <= size - objectAt ? objectAt + object.TotalByteLength : size;
    // The process-id counter's place in each instance's counter block.
    size_t counterAt = objectAt + object.HeaderLength;
    DWORD idOffset = 0;
    bool found = false;
    for (DWORD i = 0; i < object.NumCounters; ++i) {
        if (counterAt > objectEnd || objectEnd - counterAt < sizeof(PERF_COUNTER_DEFINITION))
            return false;
        PERF_COUNTER_DEFINITION counter;
        std::memcpy(&counter, data + counterAt, sizeof counter);
        if (counter.CounterNameTitleIndex == processIdCounter) {
            idOffset = counter.CounterOffset;
            found = true;
            break;
        }
        // A zero length would keep the walk on the same definition.
        if (counter.ByteLength == 0)
            return false;
        counterAt += counter.ByteLength;
    }
    // An object without instances can give a negative count here, so the test is not just for
    // zero.
    if (!found || object.NumInstances <= 0)
        return false;
    size_t instanceAt = objectAt + object.DefinitionLength;
    for (LONG i = 0; i < object.NumInstances; ++i) {
        if (instanceAt > objectEnd || objectEnd - instanceAt < sizeof(PERF_INSTANCE_DEFINITION))
            return false;
        PERF_INSTANCE_DEFINITION instance;
        std::memcpy(&instance, data + instanceAt, sizeof instance);
        // With this length checked, blockAt cannot lie beyond objectEnd and the next subtraction
        // cannot wrap.
        if (instance.ByteLength < sizeof instance || instance.ByteLength > objectEnd - instanceAt)
            return false;
        size_t blockAt = instanceAt + instance.ByteLength;
        if (objectEnd - blockAt < sizeof(PERF_COUNTER_BLOCK))
            return false;
        PERF_COUNTER_BLOCK counters;
        std::memcpy(&counters, data + blockAt, sizeof counters);
        if (counters.ByteLength < sizeof counters || counters.ByteLength > objectEnd - blockAt)
            return false;
        // The offset counts from the start of the counter block. The block is at least as long as
        // its header, so taking 4 from its length cannot wrap; an offset of 24 needs a block of at
        // least 28 bytes.
        if (idOffset <= counters.ByteLength - 4 && Read32(data + blockAt + idOffset) == processId) {
            // The name's offset counts from the start of the instance definition, and its length
            // is in bytes.
            size_t nameAt = instanceAt + instance.NameOffset;
            size_t nameBytes = instance.NameLength;
            if (instance.NameOffset > instance.ByteLength ||
                nameBytes > instance.ByteLength - instance.NameOffset)
                return false;
            // One more character than the name needs, so the text stays terminated; an odd last
            // byte is not copied.
            std::vector<WCHAR> text(nameBytes / 2 + 1, 0);
            std::memcpy(text.data(), data + nameAt, nameBytes / 2 * 2);
            int chars = 0;
            while (chars < static_cast<int>(nameBytes / 2) && text[chars] != 0)
                ++chars;
            name = ToAnsi(text.data(), chars);
            // Text that could not be converted still gives a process that exists, so it gets a
            // substitute name and becomes "unknown.exe".
            if (name.empty() && chars > 0)
                name = "unknown";
            // Instance names come without an extension, which is added so that they compare with
            // file names. A name of 255 bytes becomes 259 and still fits a path; one of 256 is
            // left as it is.
            if (name.size() + 4 < MAX_PATH)
                name += ".exe";
            return true;
        }
        // The next instance starts right after this one's counter block.
        instanceAt = blockAt + counters.ByteLength;
    }
    return false;
}

}  // namespace sys
