#include "engine/silentexit.h"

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
    if (facts.RestartStarted)
        return kRestartStarted;
    if (facts.RestartNeeded)
        return kRestartNeeded;
    return kSuccess;
}

}  // namespace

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
