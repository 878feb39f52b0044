// The decisions of an installation run as pure functions of the install
// list: whether an entry's group is complete, which entry decides for it,
// whether to reboot or stop after an entry, the run status that names the
// finish panel, the carried install status, and whether the session may
// end. The runner collects the facts and acts on the answers.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace installrules {

// Install flags (the low bits of a menu line's install word).
const unsigned long kFlagFinishImmediately = 0x01;
const unsigned long kFlagRebootAfterGroup = 0x02;
const unsigned long kFlagWaitWindowsInstaller = 0x04;
const unsigned long kFlagWaitInstallShield = 0x08;
const unsigned long kFlagStartsNeedingReboot = 0x10;
const unsigned long kFlagInstallerResult = 0x20;
const unsigned long kFlagRefuseSessionEnd = 0x100;
const unsigned long kFlagEasyInstall = 0x200;
const unsigned long kFlagWaitModule = 0x400;
const unsigned long kFlagDeviceSetup = 0x800;

// Install status codes.
const int kStatusNone = 0;
const int kStatusFinishImmediately = 2;
const int kStatusSessionEndRefused = 6;
const int kStatusSessionEndAllowed = 7;
const int kStatusRebootNeeded = 8;
const int kStatusInstMsiReboot = 9;
const int kStatusEasyInstallBroken = 10;
const int kStatusTimeout = 11;
const int kStatusConnected = 101;

// Finish codes (the run status): the suffix of the finish section.
const int kFinishPlain = 1;
const int kFinishReboot = 2;
const int kFinishImmediate = 3;
const int kFinishInstMsi = 4;
const int kFinishBreakEasyInstall = 5;

struct Entry {
    unsigned long Flags = 0;  // install flags
    unsigned long Group = 0;  // install group mask; 0: a group of its own
    int Status = kStatusNone;
    bool Done = false;
};

// How many entries from the start of the list have run.
size_t LeadingDone(const std::vector<Entry>& entries);

// The group of the last leading done entry has run to its end. FALSE
// when no entry has run.
bool IsGroupComplete(const std::vector<Entry>& entries);

// The entry whose status and flags decide for the group of the last
// leading done entry; -1 when no entry has run.
int DecidingEntry(const std::vector<Entry>& entries);

// After an entry: restart the machine now.
bool RebootRuleHolds(const std::vector<Entry>& entries);
// After an entry: leave the entry loop.
bool StopRuleHolds(const std::vector<Entry>& entries);
// After the loop under IMMEDIATEREBOOT: a leading done entry asked for
// the session end.
bool ImmediateRebootHolds(const std::vector<Entry>& entries);

// The finish code of one install status.
int FinishCodeOf(int status);
// The run status, 1 to 5.
int RunStatus(const std::vector<Entry>& entries);

// The finish status from the run status and the carried install status;
// carried is updated as it stays carried or is cleared.
long CombineFinishStatus(int runStatus, long& carried);

struct FinishPlan {
    std::string Section;   // the section to open first
    std::string Fallback;  // the base name when Section has a suffix, else empty
};
// The finish section of a finish status under a base name ("Finish" or
// "Finish.DriverInstall").
FinishPlan FinishSections(const std::string& base, long finishStatus);

// The status an entry starts with.
int StartStatus(unsigned long flags);
// The status a report of code from a running installer gives.
int ReportedStatus(unsigned long flags, long code);

// The stable order of the software order: indexes of the entries sorted
// by ascending order; equal orders keep their list order.
std::vector<size_t> SortedByOrder(const std::vector<long>& orders);

struct SessionEndFacts {
    bool InstallPanelOpen = false;
    bool PanelHasDescription = false;
    bool NoRebootDeny = false;
    bool PreventReboot = false;
    bool HasInstallList = false;
    bool HasCurrentSoftware = false;
    int CurrentIndex = -1;  // the current software's entry; -1: not in the list
    unsigned long CurrentFlags = 0;
    bool LastProgramStarted = false;
    bool IsLastSoftware = false;
};
// May the session end now (an installer asks to restart the machine).
bool CanReboot(const SessionEndFacts& facts, const std::vector<Entry>& entries);

// Kinds of actions the time-out and diagnosis waits react to.
enum WatchedKind { kWatchOther, kWatchJump, kWatchQuit, kWatchReboot, kWatchRetry, kWatchProceed };

struct WatchAnswer {
    int Answer = 0;        // 0: keep waiting
    bool Capture = false;  // the action does not run; the runner takes it
    bool RequestReboot = false;
};
// The time-out wait's answer to an action about to run: 1 leave the
// installation (captured), 2 retry the entry, 3 proceed.
WatchAnswer TimeoutAnswer(WatchedKind kind, bool jumpLeavesInstallation);
// The diagnosis wait's answer: 5 abandon, 2 retry; the action still runs.
int DiagnosisAnswer(WatchedKind kind);

// One check item of a panel diagnosis.
struct CheckItem {
    long Group = 0;
};
struct CheckOutcome {
    int FailItem = -1;           // whose FailAction runs; -1: all passed
    std::vector<size_t> Failed;  // items whose ResultText is reported
    std::vector<size_t> Tested;
};
// Tests the items in order with test (1 pass, 2 fail, 0 undetermined):
// a failure still tests the rest of its group; only the first failing
// item's FailAction runs.
CheckOutcome RunCheckItems(const std::vector<CheckItem>& items,
                           const std::function<int(size_t)>& test);

}  // namespace installrules

// What a program's exit code means for the action that started it: the
// install status it gives, the lines the trace log gets, and what the
// controller does next (an error dialog, the medium check, a carried-over
// action). A pure function of the code, the action's kind and its control
// flag, so the whole table is tested as data.
namespace exitcodes {

const unsigned long kCodeSuccess = 0;
const unsigned long kCodeFileNotFound = 2;  // also: the user cancelled the info dialog
const unsigned long kCodeNoAssociation = 1155;
const unsigned long kCodeRebootRequired = 3010;
const unsigned long kCodeWrongOS = 0x800401FAUL;
const unsigned long kCodeEasyRebootNeeded = 0xFFFFFFFEUL;  // -2
const unsigned long kCodeEasyBroken = 0xFFFFFFFFUL;        // -1

// The kinds that start programs.
enum ProgramKind { kKindExec, kKindHide, kKindItem, kKindSoftware, kKindQuit };

struct ExitInput {
    ProgramKind Kind = kKindExec;
    unsigned long ControlFlag = 0;
    unsigned long ExitCode = 0;
    bool Started = true;     // the launch worked (ExitCode is the program's)
    bool Cancelled = false;  // the info dialog was cancelled: nothing started
    bool HasCarryOver = false;
};

struct TraceLine {
    int Level;
    std::string Text;
};

struct ExitOutcome {
    bool ShowOpenWith = false;     // a document without an associated program
    bool ShowConfigError = false;  // system action 5
    bool CheckMedium = false;      // the medium-change check runs (when the software has one)
    bool SetStatus = false;
    int Status = 0;
    bool ResultRestart = false;  // the action's Result becomes 2
    bool RunCarryOver = false;
    bool ClearBusy = false;
    std::vector<TraceLine> Trace;
};

ExitOutcome InterpretExitCode(const ExitInput& input);

// TRUE when the program failed its entry: it could not be started, it
// ended by a crash (an exception status such as 0xC0000005), or, for an
// installer whose result is read (flag 0x20), with a code that is neither
// success, success with a restart needed (3010) nor a restart started
// (1641). Codes an easy-install program gives meaning to (-1, -2) and a
// cancelled confirmation are not failures; other programs' codes are not
// read. Only for SOFTWARE.
bool IsFailure(const ExitInput& input);

const unsigned long kCodeRestartStarted = 1641;

}  // namespace exitcodes
