#include "engine/runsummary.h"

#include <cstdio>
#include <cstring>

#include "system/handles_win32.h"
#include "system/textformat.h"
#include "system/tracelog.h"

namespace runsummary {

namespace {

const char kPartSuffix[] = ".part";

}  // namespace

std::string Timestamp(const LocalTime& time)
{
    int offset = time.OffsetMinutes < 0 ? -time.OffsetMinutes : time.OffsetMinutes;
    char text[48];
    sys::FormatText(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.Year,
                    time.Month, time.Day, time.Hour, time.Minute, time.Second,
                    time.OffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

std::string Seconds(unsigned long milliseconds)
{
    char text[32];
    sys::FormatText(text, sizeof text, "%lu.%03lu", milliseconds / 1000, milliseconds % 1000);
    return text;
}

std::string SignedCode(unsigned long code)
{
    char text[16];
    sys::FormatText(text, sizeof text, "%ld", static_cast<long>(code));
    return text;
}

std::string HexCode(unsigned long code)
{
    char text[16];
    sys::FormatText(text, sizeof text, "0x%08lX", code);
    return text;
}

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
    std::vector<std::string> readings;
    if ((input.ControlFlag & kFlagInstallerResult) != 0) {
        if (code == kCodeSuccess)
            readings.push_back("success");
        else if (code == kCodeRebootRequired)
            readings.push_back("success-restart-needed");
        else if (code == kCodeWrongOS)
            readings.push_back("wrong-os");
        else
            readings.push_back("unknown");
    }
    if ((input.ControlFlag & kFlagEasyInstall) != 0) {
        if (code == kCodeEasyRebootNeeded)
            readings.push_back("restart-needed");
        else if (code == kCodeEasyBroken)
            readings.push_back("broken-off");
        else
            readings.push_back("other");
    }
    if ((input.ControlFlag & kFlagDeviceSetup) != 0) {
        if (code == 1)
            readings.push_back(input.HasCarryOver ? "carried-over" : "timeout");
        else if (code == 2)
            readings.push_back(input.HasCarryOver ? "carried-over" : "other");
        else
            readings.push_back("other");
    }
    if (readings.empty())
        return "not-interpreted";
    for (const std::string& reading : readings)
        if (reading != "unknown" && reading != "other")
            return reading;
    return readings.front();
}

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

bool ReadWholeFile(const std::string& path, std::string& text)
{
    text.clear();
    sys::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read != 0)
        text.append(buffer, read);
    return true;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::string CRunSummary::Now() const
{
    return runsummary::Timestamp(now_ != nullptr ? now_() : SystemNow());
}

BOOL CRunSummary::Open(const std::string& file, const std::string& program,
                       const std::string& arguments)
{
    if (now_ == nullptr)
        now_ = SystemNow;
    if (ticks_ == nullptr)
        ticks_ = SystemTicks;
    char full[MAX_PATH];
    char* name = nullptr;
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
    if (!ReadWholeFile(path, text) && Exists(part))
        ReadWholeFile(part, text);
    runsummary::Previous previous = runsummary::ReadPrevious(text);
    if (!previous.Usable) {
        TraceLV1("%s %s is not a run summary: it is left alone, no summary is written",
                 "CRunSummary::Open()", path.c_str());
        return FALSE;
    }
    file_ = path;
    kept_ = previous.Kept;
    start_ = previous.Starts + 1;
    char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof computer;
    if (!GetComputerNameA(computer, &size))
        computer[0] = '\0';
    startRecord_ = runsummary::Record("start", {{"start", std::to_string(start_)},
                                                {"time", Now()},
                                                {"computer", computer},
                                                {"program", program},
                                                {"arguments", arguments},
                                                {"continued", previous.Continue ? "1" : "0"}});
    TraceLV2("%s %s (start %lu)", "CRunSummary::Open()", path.c_str(), start_);
    Write();
    return TRUE;
}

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
    if (!entry->HasTime) {
        entry->Started = Now();
        entry->StartTick = ticks_();
        entry->HasTime = true;
    }
    entry->Milliseconds = ticks_() - entry->StartTick;
    entry->Outcome = outcome;
    entry->Rules.Status = status;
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
    restart_ = runsummary::Record("restart", {{"start", std::to_string(start_)},
                                              {"time", Now()},
                                              {"result", accepted ? "requested" : "refused"}});
    Write();
}

void CRunSummary::Notice(const std::string& kind, const std::string& text)
{
    if (!IsOpen())
        return;
    if (kind == "medium-missing" && runOpen_ && !runs_.empty())
        runs_.back().MediumMissing = true;
    notices_ += runsummary::Record(
        "notice",
        {{"start", std::to_string(start_)}, {"time", Now()}, {"kind", kind}, {"text", text}});
    Write();
}

void CRunSummary::ProcessEnded(int exitCode, BOOL quitRequested, const std::string& outcome)
{
    if (!IsOpen())
        return;
    if (runOpen_) {
        // The program is ending in the middle of a run (a quit while an
        // installer ran): what ran stays, the rest did not run.
        Entry* entry = CurrentEntry();
        if (entry != nullptr) {
            entry->Outcome = "interrupted";
            entry->Milliseconds = ticks_() - entry->StartTick;
        }
        RunEnded(quitRequested ? "quit" : "interrupted");
    }
    std::vector<runsummary::Field> fields = {{"start", std::to_string(start_)}, {"time", Now()}};
    if (!outcome.empty())
        fields.push_back({"outcome", outcome});
    // Last on the line and last in the file: what a deployment tool reads.
    fields.push_back({"exitcode", std::to_string(exitCode)});
    end_ = runsummary::Record("end", fields);
    Write();
}

std::string CRunSummary::EntryRecord(const Entry& entry) const
{
    using namespace runsummary;
    std::vector<Field> fields = {{"start", std::to_string(start_)},
                                 {"run", std::to_string(entry.Run)},
                                 {"entry", std::to_string(entry.Number)},
                                 {"item", entry.Item},
                                 {"outcome", entry.Outcome}};
    if (entry.HasTime) {
        fields.push_back({"started", entry.Started});
        if (entry.Outcome != "running")
            fields.push_back({"duration", Seconds(entry.Milliseconds)});
    }
    fields.push_back({"programs", std::to_string(entry.Programs.size())});
    for (size_t i = 0; i < entry.Programs.size(); ++i) {
        // The first program's keys are plain, the others' carry its number.
        const Program& program = entry.Programs[i];
        std::string suffix = i == 0 ? std::string() : "." + std::to_string(i + 1);
        fields.push_back({"command" + suffix, program.CommandLine});
        if (program.Ended) {
            fields.push_back({"exitcode" + suffix, SignedCode(program.Input.ExitCode)});
            fields.push_back({"exithex" + suffix, HexCode(program.Input.ExitCode)});
            fields.push_back({"meaning" + suffix, ExitMeaning(program.Input)});
        }
    }
    bool failed = false;
    for (const Program& program : entry.Programs)
        failed = failed || (program.Ended && exitcodes::IsFailure(program.Input));
    if (failed || entry.Outcome == "not-software")
        fields.push_back({"failed", "1"});
    if (entry.Outcome != "waiting" && entry.Outcome != "not-run" && entry.Outcome != "running") {
        fields.push_back({"status", std::to_string(entry.Rules.Status)});
        fields.push_back({"statusname", StatusName(entry.Rules.Status)});
    }
    return Record("entry", fields);
}

std::string CRunSummary::RunRecord(const Run& run) const
{
    using namespace runsummary;
    std::vector<Field> fields = {{"start", std::to_string(start_)},
                                 {"run", std::to_string(run.Number)},
                                 {"started", run.Started},
                                 {"entries", std::to_string(run.Count)},
                                 {"end", run.End}};
    if (run.End != "running") {
        fields.push_back({"duration", Seconds(run.Milliseconds)});
        fields.push_back({"status", std::to_string(run.Status)});
        fields.push_back({"statusname", RunStatusName(run.Status)});
        fields.push_back({"finish", run.Finish});
        fields.push_back({"reboot", RebootDecision(run.Status, run.End)});
    }
    return Record("run", fields);
}

std::string CRunSummary::Text() const
{
    std::string text =
        runsummary::Record("summary", {{"format", std::to_string(runsummary::kFormat)}});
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

void CRunSummary::Write()
{
    if (!IsOpen())
        return;
    // The new text goes to the temporary name, to the disk, and only then
    // over the old file: at any moment one of the two is complete.
    std::string part = file_ + runsummary::kPartSuffix;
    std::string text = Text();
    {
        sys::FileHandle file(CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (!file ||
            !WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written,
                       nullptr) ||
            written != text.size() || !FlushFileBuffers(file.Get())) {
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
