// The run summary for deployers: with /SUMMARY:FILE the program keeps a
// small text file of what its installations did, one tab-separated record
// a line: the start of the program, one record per software entry (the
// command line started, start time, duration, exit code and its meaning,
// the install status), one per run (run status, finish panel, restart
// decision), a restart, and the end of the program with its exit code.
//
// The file is written anew after every change, under a temporary name
// that is then renamed, so a program that is ended at any moment leaves
// the last complete summary. A start after a restart, or after a start
// that never reached its end, keeps the records already there.
//
// The runner and the program executor feed it; every call comes on the
// application thread. Until Open succeeds every call does nothing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "engine/installrules.h"
#include "schema/summaryrecords.h"

// The exit code of a run without a window (option S), the one thing a
// deployment tool reads: the conventions the Windows Installer made common.
// A pure function of what the run came to, so the whole table is tested
// as data.
namespace silentexit {

const int kExitSuccess = 0;
const int kExitNothingRan = 1;  // no script, no install panel, medium missing
const int kExitCancelled = 1602;
const int kExitFailed = 1603;
const int kExitAnotherInstallation = 1618;
const int kExitRestartStarted = 1641;
const int kExitRestartNeeded = 3010;

// What a run came to; several may hold at once.
struct RunFacts {
    bool NoScript = false;             // no script could be opened
    bool NoInstallPanel = false;       // the first panel installs nothing
    bool MediumMissing = false;        // the medium went and did not come back
    bool NothingStarted = false;       // no installer program was started
    bool AnotherInstallation = false;  // another installation kept running
    bool Cancelled = false;            // a quit: a licence declined, the user
    bool EntryFailed = false;          // an installer failed or could not start
    bool BrokenOff = false;            // the run was broken off (an error, an exception)
    bool RestartStarted = false;       // this program started the restart
    bool RestartNeeded = false;        // a restart is needed and was not made
};

// The code, in this order of precedence: nothing could run (1), another
// installation (1618), cancelled (1602), failed or broken off (1603), the
// restart started (1641), a restart needed (3010), success (0).
int ExitCode(const RunFacts& facts);

// The word the trace log and the summary give the outcome ("success",
// "medium-missing", ...).
std::string Outcome(const RunFacts& facts);

}  // namespace silentexit

namespace runsummary {

const int kFormat = 1;

// A local time and its distance from UTC, as ISO 8601:
// "2026-12-20T13:34:56+01:00".
struct LocalTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    int OffsetMinutes = 0;  // local minus UTC
};
std::string Timestamp(const LocalTime& time);
// Milliseconds as seconds with three decimals: "3.250".
std::string Seconds(unsigned long milliseconds);
// Signed decimal (what a batch file's ERRORLEVEL shows) and hexadecimal.
std::string SignedCode(unsigned long code);
std::string HexCode(unsigned long code);

// What an exit code meant for the program that returned it, by the
// exit-code table and the entry's install flags: a short word.
std::string ExitMeaning(const exitcodes::ExitInput& input);
// The install status as a word ("none", "restart-needed", ...).
std::string StatusName(int status);
// The run status (finish code 1 to 5) as the finish suffix it names.
std::string RunStatusName(int runStatus);
// The restart decision of a run: "restart" (the program restarts the
// machine), "needed" (a restart is needed; the finish panel offers it or
// the options held it back), "none".
std::string RebootDecision(int runStatus, const std::string& end);

}  // namespace runsummary

class CRunSummary {
public:
    // Starts the summary in file (made a full path); program and arguments
    // are this start's. FALSE when it cannot be written; nothing is
    // recorded then.
    BOOL Open(const std::string& file, const std::string& program, const std::string& arguments);
    BOOL IsOpen() const { return !file_.empty(); }
    const std::string& File() const { return file_; }

    // A run with its install list (the item keys, flags and group masks).
    void RunStarted(const std::vector<std::string>& items, const std::vector<unsigned long>& flags,
                    const std::vector<unsigned long>& groups);
    void EntryStarted(size_t index);
    // A program of the running entry (SOFTWARE only).
    void ProgramStarted(const std::string& program, const std::string& arguments);
    void ProgramEnded(const exitcodes::ExitInput& input);
    // outcome: "done", "skipped", "not-software".
    void EntryEnded(size_t index, const std::string& outcome, int status);
    void FinishOpened(const std::string& section);
    // end: "finish", "quit", "restart", "left" (an action of a time-out
    // panel took the program elsewhere).
    void RunEnded(const std::string& end);
    // A REBOOT: before the request (accepted TRUE) and again when it was
    // refused.
    void Restart(BOOL accepted);
    // Something the run could not get past, written where nobody saw it: a
    // dialog not shown under option S ("dialog"), the medium that did not
    // come back ("medium-missing"); the text goes with it. A medium missing
    // ends the running run with that end.
    void Notice(const std::string& kind, const std::string& text);
    // outcome: what the run came to in a word ("success", "failed", ...),
    // written with the exit code; empty writes none.
    void ProcessEnded(int exitCode, BOOL quitRequested, const std::string& outcome = std::string());

    // The text the file gets (for tests).
    std::string Text() const;

    // The clock; tests set fixed ones.
    typedef runsummary::LocalTime (*NowFunction)();
    typedef DWORD (*TickFunction)();
    void SetClock(NowFunction now, TickFunction ticks)
    {
        now_ = now;
        ticks_ = ticks;
    }

private:
    struct Program {
        std::string CommandLine;
        bool Ended = false;
        exitcodes::ExitInput Input;
    };
    struct Entry {
        unsigned long Run = 0;
        size_t Number = 0;
        std::string Item;
        std::string Outcome = "waiting";
        std::string Started;
        DWORD StartTick = 0;
        DWORD Milliseconds = 0;
        bool HasTime = false;
        std::vector<Program> Programs;
        installrules::Entry Rules;
    };
    struct Run {
        unsigned long Number = 0;
        std::string Started;
        DWORD StartTick = 0;
        DWORD Milliseconds = 0;
        size_t First = 0;  // its first entry in entries_
        size_t Count = 0;
        std::string Finish;
        std::string End = "running";
        int Status = installrules::kFinishPlain;
        bool MediumMissing = false;
    };

    std::string EntryRecord(const Entry& entry) const;
    std::string RunRecord(const Run& run) const;
    std::string Now() const;
    Entry* RunEntry(size_t index);
    Entry* CurrentEntry();
    void Write();

    std::string file_;
    std::string kept_;
    unsigned long start_ = 0;
    std::string startRecord_;
    std::vector<Entry> entries_;
    std::vector<Run> runs_;
    bool runOpen_ = false;
    long current_ = -1;  // the running entry in entries_
    std::string restart_;
    std::string notices_;
    std::string end_;
    NowFunction now_ = nullptr;
    TickFunction ticks_ = nullptr;
};
