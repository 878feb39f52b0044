#include "engine/exitcodes.h"

#include <cstdarg>
#include <cstdio>

#include "engine/installrules.h"
#include "system/textformat.h"

namespace exitcodes {

namespace {

const char kExecute[] = "CSetupDoc::Execute()";

// Declared apart from its definition to carry the format attribute, which lets the compiler check
// the arguments against the format string.
void Add(ExitOutcome& outcome, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void Add(ExitOutcome& outcome, int level, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    sys::FormatTextV(text, sizeof text, format, args);
    va_end(args);
    outcome.Trace.push_back({level, text});
}

// Sets the flag along with the value, so the caller can tell an assigned status from the default
// 0.
void SetStatus(ExitOutcome& outcome, int status)
{
    outcome.SetStatus = true;
    outcome.Status = status;
}

}  // namespace

ExitOutcome InterpretExitCode(const ExitInput& input)
{
    using namespace installrules;
    ExitOutcome outcome;
    unsigned long code = input.ExitCode;
    bool software = input.Kind == kKindSoftware;

    // A cancelled info dialog started nothing, so it leads to neither an error dialog nor a medium
    // check.
    if (!input.Cancelled) {
        if (!input.Started) {
            if (code == kCodeNoAssociation)
                outcome.ShowOpenWith = true;
            else
                outcome.ShowConfigError = true;
        }
        if (software && code != kCodeFileNotFound)
            outcome.CheckMedium = true;
    }

    if (software && (input.ControlFlag & kFlagInstallerResult) != 0) {
        if (code == kCodeSuccess) {
            Add(outcome, 2, "%s The operation completed successfully.", kExecute);
        } else if (code == kCodeRebootRequired) {
            SetStatus(outcome, kStatusInstMsiReboot);
            Add(outcome, 2,
                "%s The requested operation is successful.  Changes will not be effective "
                "until the system is rebooted.",
                kExecute);
        } else if (code == kCodeWrongOS) {
            Add(outcome, 1, "%s Wrong OS or OS version for application", kExecute);
        } else {
            // Other codes are only traced and leave the status alone: 1603 is logged as
            // 1603(0x00000643).
            Add(outcome, 1, "%s Unknown ExitCode = %lu(0x%08lX)", kExecute, code, code);
        }
    }

    // Software reports a needed restart through the status above; these kinds do so through their
    // Result. A menu item gets neither.
    if ((input.ControlFlag & kFlagInstallerResult) != 0 && code == kCodeRebootRequired &&
        (input.Kind == kKindExec || input.Kind == kKindHide || input.Kind == kKindQuit))
        outcome.ResultRestart = true;

    if (software && (input.ControlFlag & kFlagEasyInstall) != 0) {
        Add(outcome, 2, "OXTAN Easy Install Application. ExitCode=0x%08lX", code);
        if (code == kCodeEasyRebootNeeded)
            SetStatus(outcome, kStatusRebootNeeded);
        else if (code == kCodeEasyBroken)
            SetStatus(outcome, kStatusEasyInstallBroken);
    }

    // Code 1 or 2 runs the carried-over action if there is one. Without it, 1 becomes a timeout
    // and 2 leaves the status as it was. Any other code resets the status, even one set above:
    // 3010 with the installer flag also set ends as kStatusNone.
    if (software && (input.ControlFlag & kFlagDeviceSetup) != 0) {
        Add(outcome, 3, "Deviceop Application. ExitCode=0x%08lX", code);
        if (code == 1) {
            if (input.HasCarryOver) {
                Add(outcome, 3,
                    "timeout was carried out but user does want 'not connect and proceed'.");
                outcome.RunCarryOver = true;
            } else {
                SetStatus(outcome, kStatusTimeout);
            }
        } else if (code == 2) {
            if (input.HasCarryOver) {
                Add(outcome, 3, "%s Carry over action is executed.", kExecute);
                outcome.RunCarryOver = true;
            }
        } else {
            SetStatus(outcome, kStatusNone);
        }
        // Applies whatever the code was, so the busy state does not outlast the program.
        outcome.ClearBusy = true;
    }
    return outcome;
}

bool IsFailure(const ExitInput& input)
{
    using namespace installrules;
    if (input.Kind != kKindSoftware || input.Cancelled)
        return false;
    if (!input.Started)
        return true;
    unsigned long code = input.ExitCode;
    bool easy = (input.ControlFlag & kFlagEasyInstall) != 0;
    if (easy && (code == kCodeEasyRebootNeeded || code == kCodeEasyBroken))
        return false;
    // Exception statuses: the process died of a fault.
    if (code >= 0xC0000000UL)
        return true;
    if ((input.ControlFlag & kFlagInstallerResult) != 0)
        return code != kCodeSuccess && code != kCodeRebootRequired && code != kCodeRestartStarted;
    return false;
}

}  // namespace exitcodes
