/*
 * Ranks what a run came to into one exit code and one word, and keeps a record of the program's
 * installations on disk. Decide picks the outcome, and ExitCode and Outcome both read it, so code
 * and word agree. CRunSummary holds its state in memory: Open loads the records to keep, later
 * calls change runs_, entries_ and the finished lines, and Write puts the whole of Text() into the
 * file again. Open must succeed first, because an empty file_ turns recording off. Entries start
 * and end inside an open run, and programs belong to the entry current_ points at.
 */
#include "engine/runsummary.h"

#include <cstdio>
#include <cstring>

#include "system/handles_win32.h"
#include "system/platform.h"
#include "system/textformat.h"
#include "system/tracelog.h"

namespace silentexit {

namespace {

enum Kind {
    kNoScript,
    kNoInstallPanel,
    kMediumMissing,
    kNothingStarted,
    kAnother,
    kCancelled,
    kFailed,
    kBrokenOff,
    kRestartStarted,
    kRestartNeeded,
    kSuccess,
};

// Several facts can hold at once and the first test that matches wins, so the order of the tests
// is the precedence. A run with both NothingStarted and EntryFailed gives kFailed and exit code
// 1603, not kNothingStarted and 1.
Kind Decide(const RunFacts& facts)
{
    if (facts.NoScript)
        return kNoScript;
    if (facts.NoInstallPanel)
        return kNoInstallPanel;
    if (facts.MediumMissing)
        return kMediumMissing;
    if (facts.AnotherInstallation)
        return kAnother;
    if (facts.Cancelled)
        return kCancelled;
    if (facts.EntryFailed)
        return kFailed;
    if (facts.BrokenOff)
        return kBrokenOff;
    // Nothing started and nothing went wrong on the way: the run had
    // nothing to install, which a deployer must hear of.
    if (facts.NothingStarted)
        return kNothingStarted;
    // A restart under way outranks one that is still needed: with both facts set the run ends with
    // 1641, not 3010.
    if (facts.RestartStarted)
        return kRestartStarted;
    if (facts.RestartNeeded)
        return kRestartNeeded;
    return kSuccess;
}

}  // namespace

// There is no default case: a Kind added to the enum without a case here falls through to the last
// line and exits as success. Outcome has the same shape, so a new Kind needs a case in both.
int ExitCode(const RunFacts& facts)
{
    switch (Decide(facts)) {
    case kNoScript:
    case kNoInstallPanel:
    case kMediumMissing:
    case kNothingStarted: return kExitNothingRan;
    case kAnother: return kExitAnotherInstallation;
    case kCancelled: return kExitCancelled;
    case kFailed:
    case kBrokenOff: return kExitFailed;
    case kRestartStarted: return kExitRestartStarted;
    case kRestartNeeded: return kExitRestartNeeded;
    case kSuccess: break;
    }
    return kExitSuccess;
}

// The words keep apart what the codes merge. The four kinds that exit with 1 each have a word of
// their own, and so do kFailed and kBrokenOff, which share 1603.
std::string Outcome(const RunFacts& facts)
{
    switch (Decide(facts)) {
    case kNoScript: return "no-script";
    case kNoInstallPanel: return "no-install-panel";
    case kMediumMissing: return "medium-missing";
    case kNothingStarted: return "nothing-installed";
    case kAnother: return "another-installation";
    case kCancelled: return "cancelled";
    case kFailed: return "failed";
    case kBrokenOff: return "broken-off";
    case kRestartStarted: return "restart-started";
    case kRestartNeeded: return "restart-needed";
    case kSuccess: break;
    }
    return "success";
}

}  // namespace silentexit

namespace runsummary {

namespace {

// Open and Write build the temporary name from this one suffix. If they differed, a new text left
// behind under that name would not be found by the next start.
const char kPartSuffix[] = ".part";

}  // namespace

std::string Timestamp(const LocalTime& time)
{
    // The sign is printed on its own, so hours and minutes come from the absolute value. An offset
    // of -210 minutes gives '-', 210 / 60 = 3 and 210 % 60 = 30, hence "-03:30".
    int offset = time.OffsetMinutes < 0 ? -time.OffsetMinutes : time.OffsetMinutes;
    char text[48];
    sys::FormatText(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.Year,
                    time.Month, time.Day, time.Hour, time.Minute, time.Second,
                    time.OffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

std::string Seconds(unsigned long milliseconds)
{
    // The zero padding keeps three decimals for small remainders: 45 milliseconds give 45 / 1000 =
    // 0 and 45 % 1000 = 45, written "0.045".
    char text[32];
    sys::FormatText(text, sizeof text, "%lu.%03lu", milliseconds / 1000, milliseconds % 1000);
    return text;
}

std::string SignedCode(unsigned long code)
{
    // A long has 32 bits on Windows, so a code with the top bit set reads as negative: 0xFFFFFFFF
    // gives "-1".
    char text[16];
    sys::FormatText(text, sizeof text, "%ld", static_cast<long>(code));
    return text;
}

std::string HexCode(unsigned long code)
{
    // Padded to eight digits, so a small code keeps the full width: 1603 becomes "0x00000643".
    char text[16];
    sys::FormatText(text, sizeof text, "0x%08lX", code);
    return text;
}

// The tests run from the outside in. A cancelled program has no code worth reading, one that never
// started has only the reason in ExitCode, and for a kind other than software the code is not
// interpreted. Only then do the install flags read the code.
std::string ExitMeaning(const exitcodes::ExitInput& input)
{
    using namespace exitcodes;
    using namespace installrules;
    if (input.Cancelled)
        return "cancelled";
    if (!input.Started)
        return input.ExitCode == kCodeNoAssociation ? "no-association" : "not-started";
    if (input.Kind != kKindSoftware)
        return "not-interpreted";
    unsigned long code = input.ExitCode;
    // Each install flag reads the code its own way; a meaning that one of
    // them gives wins over "unknown" and "other" of another.
    const char* readings[3];
    // Each of the three flag blocks below adds at most one reading, which is why three places are
    // enough. A further flag needs a larger array.
    size_t count = 0;
    if ((input.ControlFlag & kFlagInstallerResult) != 0) {
        if (code == kCodeSuccess)
            readings[count++] = "success";
        else if (code == kCodeRebootRequired)
            readings[count++] = "success-restart-needed";
        else if (code == kCodeWrongOS)
            readings[count++] = "wrong-os";
        else
            readings[count++] = "unknown";
    }
    if ((input.ControlFlag & kFlagEasyInstall) != 0) {
        if (code == kCodeEasyRebootNeeded)
            readings[count++] = "restart-needed";
        else if (code == kCodeEasyBroken)
            readings[count++] = "broken-off";
        else
            readings[count++] = "other";
    }
    if ((input.ControlFlag & kFlagDeviceSetup) != 0) {
        if (code == 1)
            readings[count++] = input.HasCarryOver ? "carried-over" : "timeout";
        else if (code == 2)
            readings[count++] = input.HasCarryOver ? "carried-over" : "other";
        else
            readings[count++] = "other";
    }
    if (count == 0)
        return "not-interpreted";
    // The first definite word wins, in the order of the blocks above. Readings "unknown" and
    // "timeout" give "timeout"; "unknown" and "other" hold nothing definite, so the first of them,
    // "unknown", is returned.
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(readings[i], "unknown") != 0 && std::strcmp(readings[i], "other") != 0)
            return readings[i];
    return readings[0];
}

// A status without a word of its own becomes "reported". EntryRecord writes the number beside the
// word, so such values can still be told apart.
std::string StatusName(int status)
{
    using namespace installrules;
    switch (status) {
    case kStatusNone: return "none";
    case kStatusFinishImmediately: return "finish-immediately";
    case kStatusSessionEndRefused: return "session-end-refused";
    case kStatusSessionEndAllowed: return "session-end-allowed";
    case kStatusRebootNeeded: return "restart-needed";
    case kStatusInstMsiReboot: return "installer-restart-needed";
    case kStatusEasyInstallBroken: return "broken-off";
    case kStatusTimeout: return "timeout";
    case kStatusConnected: return "device-connected";
    default: return "reported";
    }
}

std::string RunStatusName(int runStatus)
{
    using namespace installrules;
    switch (runStatus) {
    case kFinishReboot: return "Reboot";
    case kFinishImmediate: return "Immediate";
    case kFinishInstMsi: return "Immediate.InstMsi";
    case kFinishBreakEasyInstall: return "Break.EasyInstall";
    default: return "plain";
    }
}

// The way the run ended is tested first: a run that ended with "restart" says so even if its
// status asks for none. Otherwise only the two finish codes that stand for a restart give
// "needed".
std::string RebootDecision(int runStatus, const std::string& end)
{
    if (end == "restart")
        return "restart";
    if (runStatus == installrules::kFinishReboot || runStatus == installrules::kFinishInstMsi)
        return "needed";
    return "none";
}

}  // namespace runsummary

namespace {

const char kSummary[] = "CRunSummary::Write()";

// Windows gives no offset directly here, so it is worked out as local time minus UTC, both turned
// into counts of 100-nanosecond units.
runsummary::LocalTime SystemNow()
{
    SYSTEMTIME local, utc;
    GetLocalTime(&local);
    GetSystemTime(&utc);
    FILETIME localFile, utcFile;
    SystemTimeToFileTime(&local, &localFile);
    SystemTimeToFileTime(&utc, &utcFile);
    ULARGE_INTEGER a, b;
    a.LowPart = localFile.dwLowDateTime;
    a.HighPart = localFile.dwHighDateTime;
    b.LowPart = utcFile.dwLowDateTime;
    b.HighPart = utcFile.dwHighDateTime;
    // The unsigned difference wraps when local time is behind UTC, and the cast makes it negative
    // again. A quarter hour is 9000000000 units. One hour ahead is 36000000000, plus half a
    // quarter 40500000000, divided 4, times 15 gives 60 minutes. Half a quarter is added away from
    // zero because the division cuts towards zero.
    long long difference = static_cast<long long>(a.QuadPart - b.QuadPart);
    // The two clocks are read one after the other: the offset is whole
    // quarter hours.
    long long quarters =
        (difference + (difference < 0 ? -4500000000LL : 4500000000LL)) / 9000000000LL;
    runsummary::LocalTime time;
    time.Year = local.wYear;
    time.Month = local.wMonth;
    time.Day = local.wDay;
    time.Hour = local.wHour;
    time.Minute = local.wMinute;
    time.Second = local.wSecond;
    time.OffsetMinutes = static_cast<int>(quarters * 15);
    return time;
}

DWORD SystemTicks() { return GetTickCount(); }

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// The system clock stands in when no clock was set, so a time can be asked for before Open has
// filled now_.
std::string CRunSummary::Now() const
{
    return runsummary::Timestamp(now_ != nullptr ? now_() : SystemNow());
}

// Checks the name and the file already there before it sets file_. Every refusal returns with
// file_ still empty, so IsOpen stays false and the later calls do nothing. A clock given through
// SetClock is kept.
BOOL CRunSummary::Open(const std::string& file, const std::string& program,
                       const std::string& arguments)
{
    if (now_ == nullptr)
        now_ = SystemNow;
    if (ticks_ == nullptr)
        ticks_ = SystemTicks;
    char full[MAX_PATH];
    char* name = nullptr;
    // When the buffer is too small, GetFullPathNameA returns the size it needs, which the length
    // test below refuses as well. The longest path accepted has 254 characters: 254 + 5 for
    // ".part" is 259, which leaves room for the closing zero in 260.
    DWORD length = GetFullPathNameA(file.c_str(), sizeof full, full, &name);
    // Room for the temporary name beside it.
    if (file.empty() || length == 0 ||
        length + std::strlen(runsummary::kPartSuffix) >= sizeof full) {
        TraceLV1("%s %s: not a usable file name, no summary is written", "CRunSummary::Open()",
                 file.c_str());
        return FALSE;
    }
    std::string path(full, length);
    std::string part = path + runsummary::kPartSuffix;

    // A start that was stopped between removing the old file and renaming
    // the new one left only the new one, under its temporary name.
    std::string text;
    // The temporary file is read only when the real one cannot be: while both exist, the real name
    // holds a complete summary and the other may be half written.
    if (!sys::ReadWholeFile(path.c_str(), text) && Exists(part))
        sys::ReadWholeFile(part.c_str(), text);
    runsummary::Previous previous = runsummary::ReadPrevious(text);
    if (!previous.Usable) {
        TraceLV1("%s %s is not a run summary: it is left alone, no summary is written",
                 "CRunSummary::Open()", path.c_str());
        return FALSE;
    }
    file_ = path;
    kept_ = previous.Kept;
    // Numbers this start after the ones already recorded. Each record made from now on carries it,
    // which tells the records of several starts in one file apart.
    start_ = previous.Starts + 1;
    char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof computer;
    if (!GetComputerNameA(computer, &size))
        computer[0] = '\0';
    runsummary::CRecordLine line("start");
    line.AddNumber("start", start_);
    line.Add("time", Now());
    line.Add("computer", computer);
    line.Add("program", program);
    line.Add("arguments", arguments);
    line.Add("continued", previous.Continue ? "1" : "0");
    startRecord_ = line.Done();
    TraceLV2("%s %s (start %lu)", "CRunSummary::Open()", path.c_str(), start_);
    Write();
    return TRUE;
}

// Turns an index within the open run into its entry. The pointer holds only until RunStarted adds
// entries, since entries_ may then move; current_ is kept as an index and survives that.
CRunSummary::Entry* CRunSummary::RunEntry(size_t index)
{
    if (!runOpen_ || runs_.empty() || index >= runs_.back().Count)
        return nullptr;
    return &entries_[runs_.back().First + index];
}

CRunSummary::Entry* CRunSummary::CurrentEntry()
{
    return current_ >= 0 ? &entries_[static_cast<size_t>(current_)] : nullptr;
}

// Adds a run and one waiting entry for each item, all in one stretch of entries_ described by
// First and Count. ticks_ is called without a test because IsOpen implies that Open has set it.
void CRunSummary::RunStarted(const std::vector<std::string>& items,
                             const std::vector<unsigned long>& flags,
                             const std::vector<unsigned long>& groups)
{
    if (!IsOpen())
        return;
    Run run;
    run.Number = static_cast<unsigned long>(runs_.size() + 1);
    run.Started = Now();
    run.StartTick = ticks_();
    run.First = entries_.size();
    run.Count = items.size();
    for (size_t i = 0; i < items.size(); ++i) {
        Entry entry;
        entry.Run = run.Number;
        entry.Number = i + 1;
        entry.Item = items[i];
        // The three lists run in parallel. A flags or groups list shorter than items counts as 0
        // for the rest.
        entry.Rules.Flags = i < flags.size() ? flags[i] : 0;
        entry.Rules.Group = i < groups.size() ? groups[i] : 0;
        entries_.push_back(entry);
    }
    runs_.push_back(run);
    runOpen_ = true;
    current_ = -1;
    Write();
}

void CRunSummary::EntryStarted(size_t index)
{
    Entry* entry = RunEntry(index);
    if (entry == nullptr)
        return;
    entry->Outcome = "running";
    entry->Started = Now();
    entry->StartTick = ticks_();
    entry->HasTime = true;
    // The position counts over the entries of all runs: after a run of three entries, index 1 of
    // the next run is entries_[4], so current_ becomes 4.
    current_ = static_cast<long>(entry - entries_.data());
    Write();
}

void CRunSummary::ProgramStarted(const std::string& program, const std::string& arguments)
{
    Entry* entry = CurrentEntry();
    if (entry == nullptr)
        return;
    Program started;
    started.CommandLine = arguments.empty() ? program : program + " " + arguments;
    entry->Programs.push_back(started);
    Write();
}

// The result goes to the program started last in the running entry. Without a running entry or a
// started program there is nothing to attach it to, and the call is dropped.
void CRunSummary::ProgramEnded(const exitcodes::ExitInput& input)
{
    Entry* entry = CurrentEntry();
    if (entry == nullptr || entry->Programs.empty())
        return;
    entry->Programs.back().Ended = true;
    entry->Programs.back().Input = input;
    // Written once the entry ends: its install status comes with it.
}

void CRunSummary::EntryEnded(size_t index, const std::string& outcome, int status)
{
    Entry* entry = RunEntry(index);
    if (entry == nullptr)
        return;
    // An entry can end without having started, for example when it is skipped. It then gets the
    // present time as its start and a duration of about zero.
    if (!entry->HasTime) {
        entry->Started = Now();
        entry->StartTick = ticks_();
        entry->HasTime = true;
    }
    // Unsigned subtraction stays right when the tick counter wraps to zero after about 49.7 days:
    // 0x100 - 0xFFFFFF00 gives 0x200, or 512 milliseconds.
    entry->Milliseconds = ticks_() - entry->StartTick;
    entry->Outcome = outcome;
    entry->Rules.Status = status;
    // Only the word "done" marks the entry as done for installrules::RunStatus; another outcome
    // leaves it undone whatever its status.
    entry->Rules.Done = outcome == "done";
    current_ = -1;
    Write();
}

void CRunSummary::FinishOpened(const std::string& section)
{
    if (!runOpen_ || runs_.empty())
        return;
    runs_.back().Finish = section;
}

// Closes the open run: waiting entries become "not-run", and the rules of all its entries, in list
// order, give the run status. A second call finds runOpen_ false and changes nothing.
void CRunSummary::RunEnded(const std::string& end)
{
    if (!runOpen_ || runs_.empty())
        return;
    Run& run = runs_.back();
    std::vector<installrules::Entry> rules;
    for (size_t i = 0; i < run.Count; ++i) {
        Entry& entry = entries_[run.First + i];
        if (entry.Outcome == "waiting")
            entry.Outcome = "not-run";
        rules.push_back(entry.Rules);
    }
    run.Status = installrules::RunStatus(rules);
    // A missing medium replaces the end that was passed in, except "restart", which RebootDecision
    // must still find in the record.
    run.End = run.MediumMissing && end != "restart" ? "medium-missing" : end;
    run.Milliseconds = ticks_() - run.StartTick;
    runOpen_ = false;
    current_ = -1;
    Write();
}

void CRunSummary::Restart(BOOL accepted)
{
    if (!IsOpen())
        return;
    runsummary::CRecordLine line("restart");
    line.AddNumber("start", start_);
    line.Add("time", Now());
    line.Add("result", accepted ? "requested" : "refused");
    // Assigned, not appended: when a refused restart is reported after the request, "refused"
    // takes the place of "requested" and one restart record remains.
    restart_ = line.Done();
    Write();
}

void CRunSummary::Notice(const std::string& kind, const std::string& text)
{
    if (!IsOpen())
        return;
    // The open run is only marked here. The mark becomes its end when RunEnded is called.
    if (kind == "medium-missing" && runOpen_ && !runs_.empty())
        runs_.back().MediumMissing = true;
    runsummary::CRecordLine line("notice");
    line.AddNumber("start", start_);
    line.Add("time", Now());
    line.Add("kind", kind);
    line.Add("text", text);
    notices_ += line.Done();
    Write();
}

// Closes a run that is still open before it writes the end record, so that no entry or run stays
// "running" in the file once the program has ended.
void CRunSummary::ProcessEnded(int exitCode, BOOL quitRequested, const std::string& outcome)
{
    if (!IsOpen())
        return;
    if (runOpen_) {
        // The program is ending in the middle of a run (a quit while an
        // installer ran): what ran stays, the rest did not run.
        Entry* entry = CurrentEntry();
        // The entry must be set before RunEnded, which clears current_ and turns only "waiting"
        // entries into "not-run".
        if (entry != nullptr) {
            entry->Outcome = "interrupted";
            entry->Milliseconds = ticks_() - entry->StartTick;
        }
        RunEnded(quitRequested ? "quit" : "interrupted");
    }
    runsummary::CRecordLine line("end");
    line.AddNumber("start", start_);
    line.Add("time", Now());
    if (!outcome.empty())
        line.Add("outcome", outcome);
    // Last on the line and last in the file: what a deployment tool reads.
    line.AddSigned("exitcode", exitCode);
    end_ = line.Done();
    Write();
}

// Builds one entry's line from its present state. Keys appear only once their values exist, so the
// line grows from one Write to the next while the entry runs.
std::string CRunSummary::EntryRecord(const Entry& entry) const
{
    using namespace runsummary;
    CRecordLine line("entry");
    line.AddNumber("start", start_);
    line.AddNumber("run", entry.Run);
    line.AddNumber("entry", entry.Number);
    line.Add("item", entry.Item);
    line.Add("outcome", entry.Outcome);
    if (entry.HasTime) {
        line.Add("started", entry.Started);
        if (entry.Outcome != "running")
            line.Add("duration", Seconds(entry.Milliseconds));
    }
    line.AddNumber("programs", entry.Programs.size());
    for (size_t i = 0; i < entry.Programs.size(); ++i) {
        // The first program's keys are plain, the others' carry its number.
        const Program& program = entry.Programs[i];
        char suffix[24] = "";
        if (i != 0)
            sys::FormatText(suffix, sizeof suffix, ".%lu", static_cast<unsigned long>(i + 1));
        line.Add("command", program.CommandLine, suffix);
        if (program.Ended) {
            line.Add("exitcode", SignedCode(program.Input.ExitCode), suffix);
            line.Add("exithex", HexCode(program.Input.ExitCode), suffix);
            line.Add("meaning", ExitMeaning(program.Input), suffix);
        }
    }
    // Programs that have not ended are passed over, since their Input holds no result yet. One
    // failing program marks the whole entry, and so does an item that turned out not to be
    // software.
    bool failed = false;
    for (const Program& program : entry.Programs)
        failed = failed || (program.Ended && exitcodes::IsFailure(program.Input));
    if (failed || entry.Outcome == "not-software")
        line.Add("failed", "1");
    // The three words left out here mean that no install status was reported. An "interrupted"
    // entry does get one: the value its rules hold at that moment.
    if (entry.Outcome != "waiting" && entry.Outcome != "not-run" && entry.Outcome != "running") {
        line.AddSigned("status", entry.Rules.Status);
        line.Add("statusname", StatusName(entry.Rules.Status));
    }
    return line.Done();
}

// A running run has no duration, status or finish yet, so those keys wait until End has changed
// from "running".
std::string CRunSummary::RunRecord(const Run& run) const
{
    using namespace runsummary;
    CRecordLine line("run");
    line.AddNumber("start", start_);
    line.AddNumber("run", run.Number);
    line.Add("started", run.Started);
    line.AddNumber("entries", run.Count);
    line.Add("end", run.End);
    if (run.End != "running") {
        line.Add("duration", Seconds(run.Milliseconds));
        line.AddSigned("status", run.Status);
        line.Add("statusname", RunStatusName(run.Status));
        line.Add("finish", run.Finish);
        line.Add("reboot", RebootDecision(run.Status, run.End));
    }
    return line.Done();
}

// Kept records come before this start's, and each run's entries before its run record. Parts that
// have not happened yet are empty strings and add nothing.
std::string CRunSummary::Text() const
{
    runsummary::CRecordLine header("summary");
    header.AddSigned("format", runsummary::kFormat);
    std::string text = header.Done();
    text += kept_;
    text += startRecord_;
    for (const Run& run : runs_) {
        for (size_t i = 0; i < run.Count; ++i)
            text += EntryRecord(entries_[run.First + i]);
        text += RunRecord(run);
    }
    text += notices_;
    text += restart_;
    text += end_;
    return text;
}

// Writes the whole text again each time, so nothing is lost for good when one write fails: the
// state stays in memory and the next call tries with all of it.
void CRunSummary::Write()
{
    if (!IsOpen())
        return;
    // The new text goes to the temporary name, to the disk, and only then
    // over the old file: at any moment one of the two is complete.
    std::string part = file_ + runsummary::kPartSuffix;
    std::string text = Text();
    {
        // The inner block ends the handle's life before the rename below. The file is opened
        // without sharing, and while it is open it could not be renamed.
        sys::FileHandle file(CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (!file ||
            !WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written,
                       nullptr) ||
            written != text.size() || !FlushFileBuffers(file.Get())) {
            // Returning here keeps the old summary in place: a text that is short or not flushed
            // must not replace a complete one.
            TraceLV1("%s cannot write %s GetLastError = %lu", kSummary, part.c_str(),
                     GetLastError());
            return;
        }
    }
    if (MoveFileExA(part.c_str(), file_.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return;
    // Windows 95 has no replacing rename: the old file goes first, and a
    // stop in between leaves the new one under the temporary name, which
    // the next start reads.
    if ((DeleteFileA(file_.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) &&
        MoveFileA(part.c_str(), file_.c_str()))
        return;
    TraceLV1("%s cannot rename %s to %s GetLastError = %lu", kSummary, part.c_str(), file_.c_str(),
             GetLastError());
}
