// The process enumeration: the NT method against real children (module
// paths from the loader data), the tool-help method that Windows 95/98/Me
// use (Wine has it, reached by pretending to be the 9x platform), and the
// paths Wine cannot show (performance data, 16-bit tasks, unreadable
// processes, hostile name lengths) through stand-in functions and buffer
// fixtures.
#include "system/processlist_win32.h"

#include <windows.h>
#include <winperf.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/childprocess_win32.h"
#include "support/testsupport.h"

namespace {

using testsupport::TempDir;

// Shared by the visitors, which are plain functions and cannot capture anything. Whoever starts an
// enumeration without Enumerate has to clear it first.
std::vector<sys::ProcessRecord> records;

// The context may point to a number of records after which to stop; null, or 0, means all of them.
// A return of 0 goes on to the next record and 5 stops the enumeration.
int Collect(const sys::ProcessRecord& record, void* context)
{
    // The record is copied, since the reference is valid only for this call. The pointers in the
    // copy are then cleared so that no test can follow them later.
    records.push_back(record);
    // Kinds 2 and 3 point at entries that live only during the call.
    records.back().Process = nullptr;
    records.back().ModuleEntry = nullptr;
    int stopAfter = context != nullptr ? *static_cast<int*>(context) : 0;
    return stopAfter != 0 && static_cast<int>(records.size()) >= stopAfter ? 5 : 0;
}

// Clears the shared list, runs to the end and returns a copy, so a later run does not change what
// a test already holds.
std::vector<sys::ProcessRecord> Enumerate(const sys::ProcessListApi& api, int* result = nullptr)
{
    records.clear();
    int answer = sys::EnumProcessesWith(api, Collect, nullptr);
    if (result != nullptr)
        *result = answer;
    return records;
}

// Keeps the order of delivery, so the first element is the first record that came for this
// process.
std::vector<sys::ProcessRecord> Of(const std::vector<sys::ProcessRecord>& all, DWORD pid)
{
    std::vector<sys::ProcessRecord> mine;
    for (const sys::ProcessRecord& record : all)
        if (record.ProcessId == pid)
            mine.push_back(record);
    return mine;
}

// A running copy of the helper under a name of its own.
class Probe {
public:
    // Copies the helper, starts the copy and gives it time to load. The child would end by itself
    // after 5 seconds, which is the time a test has for its checks.
    explicit Probe(const TempDir& dir)
        : path_(dir.File("enumprobe.exe")),
          copied_(CopyFileA(testsupport::BinPath("tests/childmodes.exe").c_str(), path_.c_str(),
                            FALSE) != FALSE),
          child_("\"" + path_ + "\" wait 5000 0")
    {
        // The loader data is complete once the child runs its own code.
        WaitForInputIdle(child_.Process(), 2000);
        // WaitForInputIdle returns at once for a process without a message queue, so the pause
        // covers that case.
        Sleep(200);
    }
    ~Probe()
    {
        // Windows does not delete the file of a running program, so the child is ended and waited
        // for before DeleteFileA.
        TerminateProcess(child_.Process(), 0);
        child_.WaitExit();
        DeleteFileA(path_.c_str());
    }
    bool Started() const { return copied_ && child_.Started(); }
    DWORD Pid() const { return child_.Pid(); }
    const std::string& Path() const { return path_; }

private:
    // Members are initialized in the order they are declared here: the path first, then the copy
    // made to it, then the child started from it. Another order would start a file that is not
    // there yet.
    std::string path_;
    bool copied_;
    testsupport::ChildProcess child_;
};

// For each module the NT method delivers a record of kind kRecordModule, with the program itself
// first and its libraries behind it.
TEST(ProcessList, NtMethodDeliversEveryModuleWithItsPath)
{
    TempDir dir;
    Probe probe(dir);
    ASSERT_TRUE(probe.Started());
    sys::ProcessListApi api;
    sys::LoadProcessListApi(api);
    // The method is chosen by PlatformId, so on another platform the test would check something
    // else.
    ASSERT_EQ(static_cast<DWORD>(VER_PLATFORM_WIN32_NT), api.PlatformId);
    std::vector<sys::ProcessRecord> mine = Of(Enumerate(api), probe.Pid());
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(sys::kRecordModule, mine[0].Kind);
    EXPECT_EQ(0, lstrcmpiA(probe.Path().c_str(), mine[0].Name.c_str())) << mine[0].Name;
    bool ntdll = false;
    for (const sys::ProcessRecord& record : mine) {
        EXPECT_EQ(sys::kRecordModule, record.Kind);
        EXPECT_LT(record.Name.size(), static_cast<size_t>(MAX_PATH));
        ntdll = ntdll || record.Name.find("ntdll.dll") != std::string::npos;
    }
    EXPECT_TRUE(ntdll) << "the libraries of the process come too";
    // The same through the process-wide entry point.
    records.clear();
    // The entry point without a function table delivers to the same visitor, which is why the list
    // is cleared by hand before it.
    sys::EnumProcesses(Collect, nullptr);
    EXPECT_FALSE(Of(records, probe.Pid()).empty());
}

TEST(ProcessList, VisitorStopsTheEnumeration)
{
    sys::ProcessListApi api;
    sys::LoadProcessListApi(api);
    // Both methods are run, as each has loops of its own that have to pass the stop on.
    for (DWORD platform : {static_cast<DWORD>(VER_PLATFORM_WIN32_NT),
                           static_cast<DWORD>(VER_PLATFORM_WIN32_WINDOWS)}) {
        api.PlatformId = platform;
        records.clear();
        int stopAfter = 1;
        // The visitor's own value, 5, comes back as the result, so a caller can tell a stop from a
        // full walk, which gives 0.
        EXPECT_EQ(5, sys::EnumProcessesWith(api, Collect, &stopAfter)) << "platform " << platform;
        EXPECT_EQ(1u, records.size()) << "platform " << platform;
    }
}

// Here a process comes as a record of its own, kind kRecordProcess9x, followed by one record for
// each of its modules.
TEST(ProcessList, ToolHelpMethodOfWindows9x)
{
    TempDir dir;
    Probe probe(dir);
    ASSERT_TRUE(probe.Started());
    sys::ProcessListApi api;
    sys::LoadProcessListApi(api);
    // Changing this field is enough to select the tool-help method; the functions stay those of
    // the system.
    api.PlatformId = VER_PLATFORM_WIN32_WINDOWS;
    std::vector<sys::ProcessRecord> mine = Of(Enumerate(api), probe.Pid());
    // At least the process record and one module record.
    ASSERT_GE(mine.size(), 2u);
    EXPECT_EQ(sys::kRecordProcess9x, mine[0].Kind);
    EXPECT_NE(std::string::npos, mine[0].Name.find("enumprobe.exe")) << mine[0].Name;
    bool image = false;
    for (size_t i = 1; i < mine.size(); ++i) {
        EXPECT_EQ(sys::kRecordModule9x, mine[i].Kind);
        image = image || lstrcmpiA(mine[i].Name.c_str(), probe.Path().c_str()) == 0;
    }
    EXPECT_TRUE(image) << "the module entries carry the image path";
}

// With a needed function missing the enumeration delivers nothing and answers 0; it must not call
// through a null pointer.
TEST(ProcessList, MissingFunctionsEnumerateNothing)
{
    sys::ProcessListApi api;
    sys::LoadProcessListApi(api);
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers and fit into the
        // table.
        void (*change)(sys::ProcessListApi&);
    } cases[] = {
        {"version query failed", [](sys::ProcessListApi& a) { a.PlatformId = 0; }},
        {"no native query",
         [](sys::ProcessListApi& a) {
             // The 16-bit tasks come from a function of their own, so it is removed too; otherwise
             // they could still be delivered.
             a.NtQuerySystemInformation = nullptr;
             a.VDMEnumProcessWOW = nullptr;
         }},
        {"9x without Module32Next",
         [](sys::ProcessListApi& a) {
             a.PlatformId = VER_PLATFORM_WIN32_WINDOWS;
             a.Module32Next = nullptr;
         }},
        {"9x without a snapshot",
         [](sys::ProcessListApi& a) {
             a.PlatformId = VER_PLATFORM_WIN32_WINDOWS;
             a.CreateToolhelp32Snapshot = nullptr;
         }},
    };
    for (const Case& c : cases) {
        // Every case changes a fresh copy, so the gaps do not add up from one case to the next.
        sys::ProcessListApi changed = api;
        c.change(changed);
        // -1 shows whether the call really gave its answer of 0.
        int result = -1;
        EXPECT_TRUE(Enumerate(changed, &result).empty()) << c.name;
        EXPECT_EQ(0, result) << c.name;
    }
}

// ---- performance data fixtures ------------------------------------------

const DWORD kProcessObject = 230;
// Has to agree with the "ID Process" entry in kCounters, just as kProcessObject has to agree with
// "Process".
const DWORD kIdCounter = 784;

struct Instance {
    std::wstring name;
    DWORD pid;
};

void Append(std::vector<BYTE>& out, const void* data, size_t size)
{
    const BYTE* p = static_cast<const BYTE*>(data);
    out.insert(out.end(), p, p + size);
}

// A block with one process object, two counters (a decoy and the id), and
// one instance per entry.
std::vector<BYTE> PerfFixture(const std::vector<Instance>& instances)
{
    // The parts are built from the inside out, because each header holds the length of what
    // follows it: first the instances, then the object, then the block header.
    std::vector<BYTE> object;
    PERF_COUNTER_DEFINITION counters[2];
    ZeroMemory(counters, sizeof counters);
    counters[0].ByteLength = sizeof(PERF_COUNTER_DEFINITION);
    counters[0].CounterNameTitleIndex = 6;
    counters[0].CounterSize = 4;
    // Offsets count from the start of an instance's counter block. The decoy is at 4 and the
    // process id at 8, so a parser that takes the first counter gets 0xAAAA instead of the id.
    counters[0].CounterOffset = 4;
    counters[1] = counters[0];
    counters[1].CounterNameTitleIndex = kIdCounter;
    counters[1].CounterOffset = 8;
    std::vector<BYTE> body;
    for (const Instance& instance : instances) {
        std::wstring name = instance.name + L'\0';
        // Two bytes for each character, with the closing zero included.
        DWORD nameBytes = static_cast<DWORD>(name.size() * 2);
        // Rounds up to a multiple of 8: "Idle" with its zero takes 10 bytes and is padded to 16.
        DWORD padded = (nameBytes + 7) & ~7u;
        PERF_INSTANCE_DEFINITION definition;
        ZeroMemory(&definition, sizeof definition);
        // The length covers the definition and the padded name, so the counter block begins right
        // behind it; NameLength keeps the length without padding.
        definition.ByteLength = sizeof definition + padded;
        definition.UniqueID = PERF_NO_UNIQUE_ID;
        definition.NameOffset = sizeof definition;
        definition.NameLength = nameBytes;
        Append(body, &definition, sizeof definition);
        std::vector<BYTE> text(padded, 0);
        std::memcpy(text.data(), name.data(), nameBytes);
        Append(body, text.data(), text.size());
        // The length of the block (16 bytes), the decoy at offset 4, the id at offset 8, and a
        // filler.
        DWORD block[4] = {16, 0xAAAA, instance.pid, 0};
        Append(body, block, sizeof block);
    }
    PERF_OBJECT_TYPE type;
    ZeroMemory(&type, sizeof type);
    type.HeaderLength = sizeof type;
    type.DefinitionLength = sizeof type + sizeof counters;
    // Set after the loop, since the size of the body is known only then.
    type.TotalByteLength = static_cast<DWORD>(type.DefinitionLength + body.size());
    type.ObjectNameTitleIndex = kProcessObject;
    type.NumCounters = 2;
    type.NumInstances = static_cast<LONG>(instances.size());
    PERF_DATA_BLOCK header;
    ZeroMemory(&header, sizeof header);
    // Eight bytes are the four wide letters without a closing zero, for which the field has no
    // room.
    std::memcpy(header.Signature, L"PERF", 8);
    header.HeaderLength = sizeof header;
    header.NumObjectTypes = 1;
    header.TotalByteLength = sizeof header + type.TotalByteLength;
    std::vector<BYTE> out;
    Append(out, &header, sizeof header);
    Append(out, &type, sizeof type);
    Append(out, counters, sizeof counters);
    Append(out, body.data(), body.size());
    return out;
}

// Pairs of an index and a name, each closed by a zero. The pieces are separate literals because in
// one literal a digit behind "\0" would become part of the escape: "\01" is one character. The
// compiler adds one more zero at the end, which closes the list.
const char kCounters[] =
    "1\0"
    "1847\0"
    "2\0System\0"
    "230\0Process\0"
    "6\0% Processor Time\0"
    "784\0ID Process\0";

// The block that FakePerfData hands out, and below it the number of its calls; a test sets both
// before it enumerates.
std::vector<BYTE> perfData;
int perfQueries = 0;

LONG FakeCounterNames(std::string& multiSz)
{
    // The length is given, because an assignment from a plain pointer would stop at the first
    // zero.
    multiSz.assign(kCounters, sizeof kCounters);
    return ERROR_SUCCESS;
}

// Plays the system's performance query. The object index arrives as text, and any index other than
// 230 fails, so the caller has to have looked it up in the counter names first.
LONG FakePerfData(const char* objectIndex, BYTE* data, DWORD* size)
{
    ++perfQueries;
    if (std::strcmp(objectIndex, "230") != 0)
        return ERROR_FILE_NOT_FOUND;
    // A buffer that is too small gets no hint of the size needed, as the size is set to 0. The
    // caller has to enlarge it by its own steps and ask again.
    if (*size < perfData.size()) {
        *size = 0;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, perfData.data(), perfData.size());
    *size = static_cast<DWORD>(perfData.size());
    return ERROR_SUCCESS;
}

// Makes every process look protected, with the error Windows gives for a denied access.
HANDLE WINAPI OpenNothing(DWORD, BOOL, DWORD)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}

// Reports 0 bytes read as well as the failure, for callers that look at the count.
BOOL WINAPI ReadNothing(HANDLE, LPCVOID, LPVOID, SIZE_T, SIZE_T* read)
{
    if (read != nullptr)
        *read = 0;
    SetLastError(ERROR_PARTIAL_COPY);
    return FALSE;
}

TEST(ProcessList, ProcessesThatCannotBeOpenedComeByNameFromPerformanceData)
{
    TempDir dir;
    Probe probe(dir);
    ASSERT_TRUE(probe.Started());
    // Larger than the first buffer, so the query has to grow it.
    std::vector<Instance> instances = {{L"Idle", 0}, {L"enumprobe", probe.Pid()}};
    // The fillers make the block large; their ids start at 900000 to keep them apart from the
    // probe's.
    for (int i = 0; i < 1000; ++i)
        instances.push_back(
            {L"filler_process_" + std::to_wstring(i), static_cast<DWORD>(900000 + i)});
    perfData = PerfFixture(instances);
    // Guards the purpose of the test: a block of 51200 bytes or less might fit at the first try,
    // and nothing would have to grow.
    ASSERT_GT(perfData.size(), 51200u);
    sys::ProcessListApi api;
    sys::LoadProcessListApi(api);
    // Without a process handle the module list is out of reach, which leaves the name from the
    // performance data.
    api.OpenProcess = OpenNothing;
    api.ReadPerfCounterNames = FakeCounterNames;
    api.QueryPerfData = FakePerfData;
    perfQueries = 0;
    records.clear();
    // Only the probe: the fixture knows no other process.
    struct Only {
        // Keeps the records of one process, whose id comes in through the context, and returns 0
        // so that the walk goes on.
        static int Visit(const sys::ProcessRecord& record, void* context)
        {
            if (record.ProcessId == *static_cast<DWORD*>(context))
                records.push_back(record);
            return 0;
        }
    };
    DWORD pid = probe.Pid();
    sys::EnumProcessesWith(api, Only::Visit, &pid);
    // One record stands for the whole process, as its modules are unknown.
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(sys::kRecordProcessByName, records[0].Kind);
    EXPECT_EQ("enumprobe.exe", records[0].Name) << "the name with .exe, without a folder";
    // More than one query shows that the first buffer was refused and the query repeated.
    EXPECT_GT(perfQueries, 1);
}

// Two ways to fail, no handle at all or a handle whose memory cannot be read, have to end the same
// way: one record with the name, and no half-read module list.
TEST(ProcessList, UnreadableProcessesFallBackToTheirName)
{
    TempDir dir;
    Probe probe(dir);
    ASSERT_TRUE(probe.Started());
    sys::ProcessListApi api;
    sys::LoadProcessListApi(api);
    struct Case {
        const char* name;
        bool openNothing;
    } cases[] = {{"cannot be opened", true}, {"opens but cannot be read", false}};
    for (const Case& c : cases) {
        sys::ProcessListApi changed = api;
        if (c.openNothing)
            changed.OpenProcess = OpenNothing;
        else
            changed.ReadProcessMemory = ReadNothing;
        // Wine's performance data has no objects: the name comes from the
        // native process query.
        std::vector<sys::ProcessRecord> mine = Of(Enumerate(changed), probe.Pid());
        ASSERT_EQ(1u, mine.size()) << c.name;
        EXPECT_EQ(sys::kRecordProcessByName, mine[0].Kind) << c.name;
        EXPECT_EQ(0, lstrcmpiA("enumprobe.exe", mine[0].Name.c_str()))
            << c.name << ": " << mine[0].Name;
    }
}

// The loader entries come from another process: a name length far beyond
// a path must not be believed.
BOOL WINAPI ReadWithHugeNames(HANDLE process, LPCVOID address, LPVOID out, SIZE_T size,
                              SIZE_T* read)
{
    // The real read comes first, so the data is genuine except for the two bytes changed below.
    BOOL ok = ReadProcessMemory(process, address, out, size, read);
    // Picks out the loader entries by the size of the read. If the enumeration reads them with
    // another size, nothing is changed here and the test proves nothing.
    if (ok && size == 72) {
        // 65534 bytes, or 32767 characters of two bytes, far more than MAX_PATH allows.
        WORD huge = 0xFFFE;
        std::memcpy(static_cast<BYTE*>(out) + 36, &huge, 2);
    }
    return ok;
}

TEST(ProcessList, ModuleNameLengthsFromTheOtherProcessAreClamped)
{
    TempDir dir;
    Probe probe(dir);
    ASSERT_TRUE(probe.Started());
    sys::ProcessListApi api;
    sys::LoadProcessListApi(api);
    api.ReadProcessMemory = ReadWithHugeNames;
    std::vector<sys::ProcessRecord> mine = Of(Enumerate(api), probe.Pid());
    ASSERT_FALSE(mine.empty());
    // Every name has to stay below MAX_PATH, whatever length the entry claims.
    for (const sys::ProcessRecord& record : mine)
        EXPECT_LT(record.Name.size(), static_cast<size_t>(MAX_PATH)) << record.Name;
    // The clamped text may run on behind the real name, so the check asks only that it begins with
    // the path.
    EXPECT_EQ(0u, mine[0].Name.find(probe.Path())) << "the real name still leads";
}

// Delivers two 16-bit tasks in the manner of the system function. The names are arrays because the
// callback takes pointers to writable text.
BOOL WINAPI FakeTasks(DWORD, sys::ProcessListApi::TaskEnumProcEx visit, LPARAM context)
{
    char module[] = "APP16";
    char file[] = "C:\\WIN16\\APP16.EXE";
    char module2[] = "CLOCK";
    char file2[] = "C:\\WINDOWS\\CLOCK.EXE";
    // A true answer means stop: the second task is then not offered.
    if (visit(0x4321, 0x1F, 0x2E, module, file, context))
        return TRUE;
    return visit(0x4322, 0x3F, 0x4E, module2, file2, context);
}

// Has tasks for process 777 alone, the id that FakeVdmProcesses reports, so the id has to be
// handed through correctly.
INT WINAPI FakeTaskCall(DWORD pid, sys::ProcessListApi::TaskEnumProcEx visit, LPARAM context)
{
    return pid == 777 ? FakeTasks(pid, visit, context) : 0;
}

INT WINAPI FakeVdmProcesses(sys::ProcessListApi::ProcessEnumProc visit, LPARAM context)
{
    visit(777, 0, context);
    return 1;
}

// Answers the native process query with success and a zeroed buffer, so that no 32-bit process is
// left to deliver.
LONG WINAPI NoProcesses(ULONG, PVOID buffer, ULONG size, PULONG needed)
{
    // One record with id 0 and no next entry.
    ZeroMemory(buffer, size);
    if (needed != nullptr)
        *needed = 0;
    return 0;
}

// Each 16-bit task becomes a record with its file, module name, thread and handles. The values in
// FakeTasks all differ, so a mix-up of two fields shows.
TEST(ProcessList, SixteenBitTasksOfNtvdm)
{
    sys::ProcessListApi api;
    sys::LoadProcessListApi(api);
    api.VDMEnumProcessWOW = FakeVdmProcesses;
    api.VDMEnumTaskWOWEx = FakeTaskCall;
    std::vector<sys::ProcessRecord> all = Enumerate(api);
    std::vector<sys::ProcessRecord> tasks;
    for (const sys::ProcessRecord& record : all)
        if (record.Kind == sys::kRecordTask16)
            tasks.push_back(record);
    ASSERT_EQ(2u, tasks.size());
    EXPECT_EQ("C:\\WIN16\\APP16.EXE", tasks[0].Name);
    EXPECT_EQ("APP16", tasks[0].ModuleName);
    EXPECT_EQ(0x4321u, tasks[0].ThreadId);
    EXPECT_EQ(0x1F, tasks[0].Module16);
    EXPECT_EQ(0x2E, tasks[0].Task16);
    // The last record of the full list is a task, so nothing follows them.
    EXPECT_EQ(sys::kRecordTask16, all.back().Kind) << "tasks come after the 32-bit processes";

    // A visitor that stops at the first task ends the whole walk.
    api.NtQuerySystemInformation = NoProcesses;
    api.OpenProcess = OpenNothing;
    api.ReadPerfCounterNames = nullptr;
    struct StopAtTask {
        static int Visit(const sys::ProcessRecord& record, void*)
        {
            records.push_back(record);
            // 9 differs from the 5 of Collect and has to come back unchanged through the task
            // callbacks, which themselves only know stop or go on.
            return record.Kind == sys::kRecordTask16 ? 9 : 0;
        }
    };
    records.clear();
    EXPECT_EQ(9, sys::EnumProcessesWith(api, StopAtTask::Visit, nullptr));
    // One record: CLOCK.EXE was not delivered after the stop.
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("C:\\WIN16\\APP16.EXE", records[0].Name);
}

// The parser finds the instance whose counter has the wanted value and returns its name with
// ".exe" added. An unknown id or an unknown counter gives false.
TEST(ProcessList, PerformanceDataParsing)
{
    std::vector<BYTE> data = PerfFixture({{L"Idle", 0}, {L"svchost", 404}, {L"msiexec", 1234}});
    std::string name;
    EXPECT_TRUE(sys::FindPerfProcessName(data.data(), data.size(), kIdCounter, 1234, name));
    EXPECT_EQ("msiexec.exe", name);
    EXPECT_TRUE(sys::FindPerfProcessName(data.data(), data.size(), kIdCounter, 404, name));
    EXPECT_EQ("svchost.exe", name);
    EXPECT_FALSE(sys::FindPerfProcessName(data.data(), data.size(), kIdCounter, 5, name));
    EXPECT_FALSE(sys::FindPerfProcessName(data.data(), data.size(), 999, 1234, name))
        << "no such counter";

    // Every cut of the block is refused or answered, never read past.
    for (size_t n = 0; n < data.size(); ++n) {
        // A vector of exactly n bytes, so a memory checker can notice a read behind the cut. At n
        // = 0 the parser gets a null pointer.
        std::vector<BYTE> cut(data.begin(), data.begin() + n);
        std::string out;
        bool found =
            sys::FindPerfProcessName(cut.empty() ? nullptr : cut.data(), n, kIdCounter, 1234, out);
        // A cut may still leave enough to answer, so both outcomes are allowed, but a found name
        // has to be the right one.
        if (found) {
            EXPECT_EQ("msiexec.exe", out) << "cut at " << n;
        }
    }
    // Each row overwrites four bytes at one offset. Huge lengths would lead outside the block, a
    // counter length of 0 would keep a walk over the counters on the same spot, and the instance
    // count promises far more instances than there are.
    struct Case {
        const char* name;
        size_t offset;
        DWORD value;
    } damage[] = {
        {"signature", 0, 0x00410042},
        {"object header length", sizeof(PERF_DATA_BLOCK) + 8, 0x7FFFFFF0},
        {"definition length", sizeof(PERF_DATA_BLOCK) + 4, 0xFFFFFFF0},
        {"counter byte length", sizeof(PERF_DATA_BLOCK) + sizeof(PERF_OBJECT_TYPE), 0},
        {"instance count", sizeof(PERF_DATA_BLOCK) + offsetof(PERF_OBJECT_TYPE, NumInstances),
         0x7FFFFFFF},
    };
    for (const Case& c : damage) {
        std::vector<BYTE> broken = data;
        std::memcpy(&broken[c.offset], &c.value, 4);
        std::string out;
        // The answer is not checked: the call has to come back, without a crash or an endless
        // loop.
        sys::FindPerfProcessName(broken.data(), broken.size(), kIdCounter, 1234, out);
        SUCCEED() << c.name;  // answered without reading outside the block
    }
    // The instance name's length beyond its instance.
    std::vector<BYTE> broken = data;
    // The first instance begins behind the block header, the object header and the two counter
    // definitions.
    size_t firstInstance =
        sizeof(PERF_DATA_BLOCK) + sizeof(PERF_OBJECT_TYPE) + 2 * sizeof(PERF_COUNTER_DEFINITION);
    DWORD hugeName = 0x10000;
    std::memcpy(&broken[firstInstance + offsetof(PERF_INSTANCE_DEFINITION, NameLength)], &hugeName,
                4);
    std::string out;
    // The search is for id 0, which belongs to that first instance, "Idle". Its id matches, but
    // the name claims 65536 bytes and has to be refused.
    EXPECT_FALSE(sys::FindPerfProcessName(broken.data(), broken.size(), kIdCounter, 0, out));
}

// Looks up the indexes of the "Process" object and the "ID Process" counter by name, without
// regard to case. Both are needed for a success. The lists are given with their lengths, as they
// contain zeros: "230", "Process" and their two zeros make 12.
TEST(ProcessList, PerformanceCounterIndexes)
{
    struct Case {
        const char* name;
        std::string counters;
        bool found;
        DWORD object, counter;
    } cases[] = {
        {"English list", std::string(kCounters, sizeof kCounters), true, 230, 784},
        {"other case",
         std::string("230\0PROCESS\0"
                     "784\0id process\0",
                     28),
         true, 230, 784},
        {"no id counter", std::string("230\0Process\0", 12), false, 0, 0},
        {"odd count",
         std::string("230\0Process\0"
                     "784",
                     15),
         false, 0, 0},
        {"Wine's two pairs",
         std::string("1\0"
                     "1847\0"
                     "2\0System\0",
                     16),
         false, 0, 0},
        {"empty", std::string(), false, 0, 0},
    };
    for (const Case& c : cases) {
        // The indexes are compared only after a success; for a failure the return value is what
        // counts.
        DWORD object = 0, counter = 0;
        EXPECT_EQ(c.found, sys::FindPerfProcessIndexes(c.counters, object, counter)) << c.name;
        if (c.found) {
            EXPECT_EQ(c.object, object) << c.name;
            EXPECT_EQ(c.counter, counter) << c.name;
        }
    }
}

}  // namespace
