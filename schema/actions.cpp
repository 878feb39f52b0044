/*
 * Maps the script's action keywords to kinds and kinds to new objects, and holds the Run steps of
 * the action classes. A Run does little itself: it decides from the action's fields which
 * controller call to make and hands back the next action of the chain, or null to end it. Many
 * runs end in Next, which asks the controller for a fresh object from NextAction, while others
 * return what the controller gives them or stop. The diagnostic runs leave their answer in Result
 * and return null. Actions share no state except through the controller, such as the once-only
 * marks that RunSteps reads and sets.
 */
#include "schema/actions.h"

#include <cerrno>
#include <cstdlib>

#include "schema/actioncontroller.h"
#include "schema/actiondialog.h"
#include "schema/actionparsers.h"
#include "schema/valueforms.h"
#include "system/tracelog.h"

namespace {

// In kind order; 10 and 11 have no keyword.
const char* const kKeywords[kActionKindCount] = {
    "JUMP",          "BACK",       "EXEC",    "HIDE",         "QUIT",    "OK",
    "CANCEL",        "ALLINSTALL", "INSTALL", "REBOOT",       nullptr,   nullptr,
    "FILECOPYCHECK", "FILECOPY",   "MESSAGE", "RETRY",        "PROCEED", "DIAG_RESOURCE",
    "DIAG_OS",       "DIAG_ADMIN", "STARTUP", "DIAG_OPTIONAL"};

// A whole decimal number (blanks around it allowed); FALSE for any other
// text.
BOOL ParseDecimal(const std::string& text, long& value)
{
    // The value is written only on success, so a caller's variable stays untouched on FALSE. " 12
    // " gives 12, because strtol skips leading blanks and the loop below skips trailing ones;
    // "12x" stops at the x and fails, and a text without digits leaves end at start.
    const char* start = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    long parsed = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE)
        return FALSE;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return FALSE;
    value = parsed;
    return TRUE;
}

}  // namespace

int ActionKindFromKeyword(const std::string& keyword)
{
    // The table index is the kind, so kKeywords must stay in the order of the kAction constants.
    // The null entries are skipped, which keeps a script from selecting the two menu-item kinds.
    for (int kind = 0; kind < kActionKindCount; ++kind)
        if (kKeywords[kind] != nullptr && IsKeyword(keyword, kKeywords[kind]))
            return kind;
    return kActionNone;
}

const char* ActionKeyword(int kind)
{
    // The range is checked before indexing because kActionNone is -1.
    return kind >= 0 && kind < kActionKindCount ? kKeywords[kind] : nullptr;
}

// The caller owns the new object. A new kind needs a case here as well as a keyword, or its
// keyword is recognised but yields no action.
CAction* CreateActionByKind(int kind)
{
    switch (kind) {
    case kActionJump: return new CActionJump();
    case kActionBack: return new CActionBack();
    case kActionExec: return new CActionExec();
    case kActionHide: return new CActionHide();
    case kActionQuit: return new CActionQuit();
    case kActionOK: return new CActionOK();
    case kActionCancel: return new CActionCancel();
    case kActionAllInstall: return new CActionAllInstall();
    case kActionInstall: return new CActionInstall();
    case kActionReboot: return new CActionReboot();
    case kActionFileCopyCheck: return new CActionFileCopyCheck();
    case kActionFileCopy: return new CActionFileCopy();
    case kActionMessage: return new CActionMessage();
    case kActionRetry: return new CActionRetry();
    case kActionProceed: return new CActionProceed();
    case kActionDiagResource: return new CActionDiagResource();
    case kActionDiagOS: return new CActionDiagOS();
    case kActionDiagAdmin: return new CActionDiagAdmin();
    case kActionStartup: return new CActionStartup();
    case kActionDiagOptional: return new CActionDiagOptional();
    default: return nullptr;
    }
}

// One matching entry is enough, and an empty list accepts nothing. With the values "0" and
// "%POSITIVE_NUMBER%", a result of 5 fails the first and passes the second, while -1 fails both.
// Zero is neither positive nor negative, so it needs its own "0" entry. An entry that is neither a
// keyword nor a whole number matches nothing.
BOOL DiagResultAccepted(long result, const CSuccessValueList& values)
{
    for (const std::string& value : values) {
        long number;
        if (IsKeyword(value, "%POSITIVE_NUMBER%")) {
            if (result > 0)
                return TRUE;
        } else if (IsKeyword(value, "%NEGATIVE_NUMBER%")) {
            if (result < 0)
                return TRUE;
        } else if (ParseDecimal(value, number) && number == result) {
            return TRUE;
        }
    }
    return FALSE;
}

CActionObject* CAction::Next(IActionController& controller) const
{
    // Only the low 16 bits decide whether there is a next action, so 0x20000 counts as none, yet
    // the whole ActionID goes to the controller.
    return ActionNumber(NextAction) != 0 ? controller.GetAction(NextAction) : nullptr;
}

void CAction::TraceRun(const char* name) const { TraceLV2("!ACTION! %s", name); }

void CAction::TraceRunExecList(const char* name) const
{
    TraceLV2("!ACTION! %s ExecList size = %ld", name, static_cast<long>(Exec.Entries.size()));
}

void CAction::TraceRunMenuItem(const char* name) const
{
    TraceLV2("!ACTION! %s MenuItemActionID = %ld", name, static_cast<long>(ExecMenuItem));
}

CActionObject* CActionJump::Run(IActionController& controller)
{
    TraceLV2("!ACTION! %s InfSection=%s,%s", "CActionJump::Run()", InfSection.File.c_str(),
             InfSection.Section.c_str());
    // When the panel cannot be opened, the error action is run at once through the controller
    // instead of being returned. The chain ends here either way; NextAction is not followed.
    if (!controller.OpenPanel(InfSection, ResInf, ReturnPoint))
        controller.RunAction(kSystemActionFileError);
    return nullptr;
}

CActionObject* CActionBack::Run(IActionController& controller)
{
    TraceRun("CActionBack::Run()");
    controller.BackPanel();
    return nullptr;
}

CActionObject* CActionExec::Run(IActionController& controller)
{
    TraceRunExecList("CActionExec::Run()");
    controller.ReleaseDialogLock();
    return RunSteps(controller);
}

// Works in one of two ways: with ExecMenuItem set, the menu item's action is returned to be run in
// place of this one and the Exec list is not used; otherwise the programs run here and the chain
// goes on with Next.
CActionObject* CActionExec::RunSteps(IActionController& controller)
{
    // An empty Executed means no once-only mark, so such an action runs every time.
    const bool marked = !Executed.empty() && controller.IsExecuted(Executed);
    if (ActionNumber(ExecMenuItem) != 0) {
        if (marked)
            return Next(controller);
        CActionObject* item = controller.GetAction(ExecMenuItem);
        // The item is returned instead of Next, so it has to carry this action's NextAction, or
        // the chain would break off after it. A dialog is not a CAction, so the IsDialog test must
        // come before the cast.
        if (item != nullptr && !item->IsDialog()) {
            CAction* action = static_cast<CAction*>(item);
            action->NextAction = NextAction;
            action->Async = Async;
        }
        // An item that yields no action has run nothing, so it stays unmarked.
        if (item != nullptr && !Executed.empty())
            controller.SetExecuted(Executed);
        return item;
    }

    if (!marked) {
        // Kind tells EXEC from HIDE, since both reach this code. The conditions before and after
        // RunPrograms must match, so that the busy state and the hidden window are undone; an
        // asynchronous EXEC never sets the busy state, but HIDE hides the window regardless of
        // Async.
        const bool exec = Kind == kActionExec;
        if (exec && !Async)
            controller.SetBusy(TRUE);
        if (!exec)
            controller.ShowMainWindow(FALSE);
        BOOL started = controller.RunPrograms(*this);
        if (!exec)
            controller.ShowMainWindow(TRUE);
        if (exec && !Async)
            controller.SetBusy(FALSE);
        // A program that could not start has not run once: a later run
        // tries again.
        if (!Executed.empty()) {
            if (started)
                controller.SetExecuted(Executed);
            else
                TraceLV2("%s a program did not start; %s stays unmarked",
                         exec ? "CActionExec::Run()" : "CActionHide::Run()", Executed.c_str());
        }
    }
    // The chain continues whether the programs ran, failed to start or were skipped as already
    // marked.
    return Next(controller);
}

CActionObject* CActionHide::Run(IActionController& controller)
{
    TraceRunExecList("CActionHide::Run()");
    return RunSteps(controller);
}

CActionObject* CActionQuit::Run(IActionController& controller)
{
    TraceRunExecList("CActionQuit::Run()");
    controller.Quit(*this);
    return nullptr;
}

CActionObject* CActionOK::Run(IActionController&)
{
    TraceRun("CActionOK::Run()");
    return nullptr;
}

CActionObject* CActionCancel::Run(IActionController&)
{
    TraceRun("CActionCancel::Run()");
    return nullptr;
}

CActionObject* CActionAllInstall::Run(IActionController& controller)
{
    TraceRun("CActionAllInstall::Run()");
    // The silent form hands back the action of the install button instead of starting the
    // installation here.
    if (SilentInstall)
        return controller.InstallButtonAction();
    return controller.InstallAll(*this);
}

CActionObject* CActionInstall::Run(IActionController& controller)
{
    TraceRunExecList("CActionInstall::Run()");
    if (ActionNumber(ExecMenuItem) == 0)
        return nullptr;
    return controller.InstallItem(*this);
}

CActionObject* CActionReboot::Run(IActionController& controller)
{
    TraceRun("CActionReboot::Run()");
    // The request is recorded before the restart is asked for, and the quit action then follows as
    // the next step whatever NextAction says.
    controller.SetRebootRequested();
    controller.Reboot();
    return controller.GetAction(kSystemActionQuit);
}

CActionObject* CActionItem::Run(IActionController& controller)
{
    TraceRunMenuItem("CActionItem::Run()");
    controller.ShowMainWindow(FALSE);
    controller.RunPrograms(*this);
    controller.ShowMainWindow(TRUE);
    return Next(controller);
}

CActionObject* CActionSoftware::Run(IActionController& controller)
{
    TraceRunMenuItem("CActionSoftware::Run()");
    // The dialog is asked only when one is named. A refusal skips the programs but not the rest of
    // the chain.
    if (ActionNumber(InstallBeforeAction) == 0 || controller.ConfirmDialog(InstallBeforeAction))
        controller.RunPrograms(*this);
    return Next(controller);
}

std::vector<CFileCopyList> CActionFileCopyBase::ReadFileCopyLists(
    CInfWalkInfo& walker, const std::vector<std::string>& itemKeys)
{
    std::vector<CFileCopyList> lists;
    // The result runs parallel to itemKeys: for three keys of which the second has no entry, the
    // second of three lists is empty, so positions still match. A new parser for each key keeps
    // one item's files out of the next item's list.
    for (const std::string& key : itemKeys) {
        CFileCopyParser parser;
        lists.push_back(parser.Parse(walker, key) ? *parser.Target() : CFileCopyList());
    }
    return lists;
}

CActionObject* CActionFileCopyCheck::Run(IActionController& controller)
{
    TraceRun("CActionFileCopyCheck::Run()");
    // The check picks the next action itself and ignores NextAction; an outcome with action number
    // 0 ends the chain.
    ActionID chosen =
        controller.FilesNeedCopying(*this) ? FileCopyAction.First : FileCopyAction.Second;
    return ActionNumber(chosen) != 0 ? controller.GetAction(chosen) : nullptr;
}

CActionObject* CActionFileCopy::Run(IActionController& controller)
{
    TraceRun("CActionFileCopy::Run()");
    controller.CopyFiles(*this);
    return Next(controller);
}

CActionObject* CActionMessage::Run(IActionController& controller)
{
    TraceRun("CActionMessage::Run()");
    // The chain goes on only when the controller reports the broadcast as successful.
    return controller.BroadcastMessage(*this) ? Next(controller) : nullptr;
}

CActionObject* CActionRetry::Run(IActionController& controller)
{
    TraceRun("CActionRetry::Run()");
    controller.BackToReturnPoint();
    return nullptr;
}

CActionObject* CActionProceed::Run(IActionController& controller)
{
    TraceRun("CActionProceed::Run()");
    return Next(controller);
}

CActionObject* CActionDiagResource::Run(IActionController& controller)
{
    TraceRun("CActionDiagResource::Run()");
    // The limit itself passes: with RequiredSpace 30, a free 30 percent passes and 29 fails.
    Result = controller.FreeResourcePercent() < RequiredSpace ? kResultFail : kResultPass;
    return nullptr;
}

CActionObject* CActionDiagOS::Run(IActionController& controller)
{
    TraceRun("CActionDiagOS::Run()");
    unsigned long os = controller.CurrentOSNumber();
    // Every bit of the current system's number must be in the mask: number 4 passes mask 6 (4 & 6
    // is 4) and fails mask 3 (4 & 3 is 0). Number 0 needs its own test, because 0 & mask equals 0
    // for any mask. Without an OSFlag every system passes.
    bool accepted = !OSFlag.has_value() || (os != 0 && (os & *OSFlag) == os);
    Result = accepted ? kResultPass : kResultFail;
    return nullptr;
}

CActionObject* CActionDiagAdmin::Run(IActionController& controller)
{
    TraceRun("CActionDiagAdmin::Run()");
    Result = controller.IsAdministrator() ? kResultPass : kResultFail;
    return nullptr;
}

CActionObject* CActionStartup::Run(IActionController& controller)
{
    TraceRun("CActionStartup::Run()");
    controller.WriteStartupEntry();
    return Next(controller);
}

CActionObject* CActionDiagOptional::Run(IActionController& controller)
{
    TraceRun("CActionDiagOptional::Run()");
    long result = 0;
    // A library that cannot be called decides nothing: Result stays as it was.
    if (!DiagLibrary.has_value() || !controller.CallDiagLibrary(*DiagLibrary, result))
        return nullptr;
    // Once the library has been called, a missing SuccessValue means failure whatever the result;
    // testing it first also keeps the empty optional from being dereferenced.
    bool accepted = SuccessValue.has_value() && DiagResultAccepted(result, *SuccessValue);
    Result = accepted ? kResultPass : kResultFail;
    return nullptr;
}

CActionObject* CActionDialog::Run(IActionController& controller)
{
    TraceLV2("!ACTION! %s", "CActionDialog::Run()");
    // The controller shows the dialog and supplies the next action.
    return controller.RunDialog(*this);
}
