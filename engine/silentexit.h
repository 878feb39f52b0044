// The exit code of a run without a window (option S), the one thing a
// deployment tool reads: the conventions the Windows Installer made common.
// A pure function of what the run came to, so the whole table is tested
// as data.
#pragma once

#include <string>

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
