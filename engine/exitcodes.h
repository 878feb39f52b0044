// What a program's exit code means for the action that started it: the
// install status it gives, the lines the trace log gets, and what the
// controller does next (an error dialog, the medium check, a carried-over
// action). A pure function of the code, the action's kind and its control
// flag, so the whole table is tested as data.
#pragma once

#include <string>
#include <vector>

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
