/*
 * Controls the program from the command line to its exit: opens the first script, runs actions,
 * keeps the stack of panels and answers what the dialog and the installers ask. Initialize parses
 * the options, opens the summary and then a script, and under option S runs the installation as
 * well. OnAction is the centre: it runs an action, which returns the next one, until none is left.
 * Running actions call back into this object to open panels, show dialogs, install or quit. The
 * installing is done by install_, while facts_ gathers what a silent run came to for
 * ProcessExitCode and EndSummary.
 */
#include "engine/setupdoc.h"

#include <exception>

#include "engine/controllerrules.h"
#include "engine/installermessages.h"
#include "engine/installhost.h"
#include "engine/startupentry.h"
#include "engine/installstatefile.h"
#include "engine/programexec.h"
#include "schema/actiondialog.h"
#include "schema/actions.h"
#include "schema/actionparsers.h"
#include "schema/panelentry.h"
#include "schema/uiinfo.h"
#include "script/infwalk.h"
#include "script/infwalkinfo.h"
#include "script/infwalklist.h"
#include "system/platform.h"
#include "system/reboot_win32.h"
#include "system/systemqueries_win32.h"
#include "system/tracelog.h"

namespace {

const char* const kSeparator = "****************************************";

// The three panel types that install something. Silent installation, the declined licence and the
// report of left-out lines all depend on this test, so a new install panel type must be added
// here.
bool IsInstallPanelType(int type)
{
    return type == kPanelEasyInstall || type == kPanelCustomInstall || type == kPanelDriverInstall;
}

// A missing string resource leaves the buffer empty, and the built-in text for the same id is used
// instead. Texts are cut at 511 characters.
std::string LoadResourceText(unsigned id)
{
    char text[512] = "";
    LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    return text[0] != '\0' ? std::string(text) : BuiltInSystemText(id);
}

}  // namespace

// Registers this object as the host of waits and remembers the host before it, which the
// destructor puts back. watcherEvent_ is a manual-reset event that starts unsignalled, so the code
// that waits on it has to reset it itself.
CSetupDoc::CSetupDoc()
    : commandOptions_(new CCommandOptionInfo()),
      watcherEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      schema_([this] {
          // The OptionSpec window markers tell installers where to send
          // their messages.
          HWND window = host_ != nullptr ? host_->GetDialogWindow() : nullptr;
          return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window));
      })
{
    // The line support staff look for: the controller is made.
    TraceLV2("CSetupDoc::GetInstance()");
    previousWaitHost_ = sys::SetWaitHost(this);
    install_.reset(new CSetupInstallHost(*this));
}

CSetupDoc::~CSetupDoc()
{
    TraceLV2("CSetupDoc::ExitInstance()");
    // Scripts first: their panels report to this object while they close,
    // and what the program shut down with must not overwrite the panels
    // saved for the next start.
    closing_ = TRUE;
    if (files_)
        files_->CloseAllFiles();
    // The scripts go while install_ still exists, because PanelClosed passes each closing panel on
    // to install_ even when closing_ is set.
    files_.reset();
    watcher_.reset();
    sys::SetWaitHost(previousWaitHost_);
}

// Without a dialog the answer is 0, which callers take as no action. The counter marks the time in
// which the dialog may read this object from its own thread; it counts because a send can lead to
// another.
LRESULT CSetupDoc::SendToDialog(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (host_ == nullptr)
        return 0;
    InterlockedIncrement(&sendsUnderWay_);
    LRESULT result = host_->SendToDialog(message, wParam, lParam);
    InterlockedDecrement(&sendsUnderWay_);
    return result;
}

void CSetupDoc::CheckReader(const char* reader) const
{
    // Another thread may read the panels only while this object waits in SendToDialog, since
    // nothing changes them then. A read outside a send is traced and still carried out. The
    // compare-exchange of 0 with 0 is an atomic read that changes nothing.
    DWORD thread = GetCurrentThreadId();
    if (thread != ownerThread_ && InterlockedCompareExchange(&sendsUnderWay_, 0, 0) == 0)
        TraceLV1("%s read on thread %lu outside the controller's send", reader,
                 static_cast<unsigned long>(thread));
}

BOOL CSetupDoc::IsMainWindowVisible() const
{
    HWND window = host_ != nullptr ? host_->GetDialogWindow() : nullptr;
    return window != nullptr && IsWindowVisible(window);
}

void CSetupDoc::AnnouncePanelChange() { SendToDialog(WM_SETUP_DIALOGCHANGE, 1, 0); }

// Runs a whole chain under a watcher of its own and returns the result of its last action. The
// watcher of an outer chain is set aside and put back, so nested calls do not mix their results.
int CSetupDoc::RunChainForResult(ActionID action)
{
    std::unique_ptr<CActionWatcher> outer = std::move(watcher_);
    watcher_.reset(new CActionWatcher);
    OnAction(action, 0);
    int result = watcher_->LastResult;
    watcher_ = std::move(outer);
    return result;
}

// missingPrograms_ holds names such as "Main/Tool". The slash belongs to the prefix, so panel
// "Main" matches "MAIN/Tool" but not "MainTwo/Tool". An item key must follow the slash for a name
// to count.
BOOL CSetupDoc::LeftOutLines(const std::string& panel) const
{
    const std::string prefix = panel + "/";
    for (const std::string& name : missingPrograms_)
        if (name.size() > prefix.size() &&
            lstrcmpiA(name.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0)
            return TRUE;
    return FALSE;
}

void CSetupDoc::SetRebootRequested() { install_->SetRebootRequested(); }

void CSetupDoc::NotBuilt(const char* operation) const
{
    TraceLV1("%s not built in this version: nothing was done", operation);
}

// ---------------------------------------------------------------- start-up

BOOL CSetupDoc::Initialize() { return Initialize(GetCommandLineA()); }

// Gives the summary an outcome word only under option S, because facts_ describes silent runs.
// Call it after ProcessExitCode, which can still add to the facts, so that the word fits the code.
void CSetupDoc::EndSummary(int exitCode)
{
    std::string outcome = commandOptions_->Silent ? silentexit::Outcome(facts_) : std::string();
    install_->Summary().ProcessEnded(exitCode, quitRequested_, outcome);
}

// With a window the loop's code passes through unchanged. Under option S the code comes from
// facts_ alone, and loopCode only tells that the program ended early. A fact added here does not
// hide a stronger one: NothingStarted on top of Cancelled still gives 1602.
int CSetupDoc::ProcessExitCode(int loopCode, BOOL brokenOff)
{
    if (!commandOptions_->Silent)
        return loopCode;
    if (brokenOff || loopCode == silentexit::kExitNothingRan) {
        // Ended by an exception or a lost thread: before anything was
        // installed nothing could run, afterwards the run was broken off.
        if (install_->InstallationRan())
            facts_.BrokenOff = true;
        else
            facts_.NothingStarted = true;
    }
    int code = silentexit::ExitCode(facts_);
    if (code == silentexit::kExitSuccess)
        TraceLV2("%s silent run: %s, exit code %d", "CSetupApp::ExitInstance()",
                 silentexit::Outcome(facts_).c_str(), code);
    else
        TraceLV1("%s silent run: %s, exit code %d", "CSetupApp::ExitInstance()",
                 silentexit::Outcome(facts_).c_str(), code);
    return code;
}

// Carries the runner's result into facts_ after the silent installation. NothingStarted is set
// afresh, while the other facts are only switched on, so a failure noted earlier, such as a
// missing program, stays.
void CSetupDoc::NoteRunFacts()
{
    const CInstallRunner& runner = install_->Runner();
    facts_.NothingStarted = !install_->InstallationRan();
    if (runner.LastRunFailed())
        facts_.EntryFailed = true;
    int status = runner.LastRunStatus();
    if (status == installrules::kFinishBreakEasyInstall)
        facts_.BrokenOff = true;
    if (status == installrules::kFinishReboot || status == installrules::kFinishInstMsi)
        facts_.RestartNeeded = true;
}

// The order matters: options first, then the summary, then the scripts, so that notices raised
// while scripts open are already recorded. FALSE means no script opened, the first panel cannot
// install silently, or the silent run installed nothing. Each way out must clear initializing_,
// which RunDialog reads.
BOOL CSetupDoc::Initialize(const char* commandLine)
{
    initializing_ = TRUE;
    TraceLV2("CSetupDoc::Initialize()");
    commandOptions_ = ParseCommandLine(commandLine);
    // The result of Open is not looked at: a summary that could not be opened does not stop the
    // program, and its later calls do nothing.
    if (commandOptions_->SummaryFile)
        install_->Summary().Open(*commandOptions_->SummaryFile, sys::ModuleFilePath(),
                                 CommandLineArguments(commandLine));
    files_.reset(new CInfWalkList(this, this));

    ActionID preselected = 0;
    if (!OpenFirstScript(preselected)) {
        TraceLV1("%s no script could be opened", "CSetupDoc::Initialize()");
        facts_.NoScript = true;
        RunAction(kSystemActionFileError);
        initializing_ = FALSE;
        return FALSE;
    }
    if (ActionNumber(preselected) != 0)
        OnAction(preselected, 0);
    // A dialog of the preselected action may already have shown the window, and RunDialog
    // announces the panel itself in that case.
    if (!IsMainWindowVisible())
        AnnouncePanelChange();

    // The preselected action may have quit already; installing after that would go against the
    // quit.
    if (IsSilentMode() && !quitRequested_) {
        if (!CanInstallSilently()) {
            facts_.NoInstallPanel = true;
            RunAction(kSystemActionNotSilentPanel);
            initializing_ = FALSE;
            return FALSE;
        }
        // While this is set, RunDialog answers dialogs itself, whatever options the current panel
        // brings.
        silentInstallRunning_ = TRUE;
        RunAction(kSystemActionSilentInstall);
        silentInstallRunning_ = FALSE;
        NoteRunFacts();
        if (!install_->InstallationRan()) {
            // A silent run is judged by its exit code: one that installed
            // nothing must not end as if it had.
            TraceLV1("%s silent mode: no installation ran", "CSetupDoc::Initialize()");
            initializing_ = FALSE;
            return FALSE;
        }
    }
    initializing_ = FALSE;
    return TRUE;
}

// Tries the candidates in order and takes the first that opens, then decides whether the saved
// panels of an earlier run replace it. stateMode_ keeps PanelChanged from recording during all
// this, or the history to be resumed would be overwritten by the first panel.
BOOL CSetupDoc::OpenFirstScript(ActionID& preselected)
{
    const CCommandOptionInfo& options = GetEffectiveOptions();
    const std::string section = options.StartSection ? *options.StartSection : std::string();
    std::vector<CScriptCandidate> candidates = FirstScriptCandidates(options);

    stateMode_ = kStateModeFirstScript;
    const CScriptCandidate* opened = nullptr;
    for (const CScriptCandidate& candidate : candidates) {
        // Cleared for each candidate, so an action number set by one that failed does not reach
        // the next.
        preselected = 0;
        if (files_->OpenInfFile(candidate.File, candidate.Resource, section, &preselected)) {
            opened = &candidate;
            break;
        }
        TraceLV3("%s %s (%s) Section:%s did not open", "CSetupDoc::Initialize()",
                 candidate.File.c_str(), candidate.Resource.c_str(), section.c_str());
    }
    if (opened == nullptr) {
        stateMode_ = kStateModeNormal;
        return FALSE;
    }

    // A candidate that failed may have named a state file of its own.
    stateFile_.reset();
    // With the flag cleared, StateFile() looks up the name again, this time from the script that
    // did open.
    stateFileOpened_ = FALSE;
    CInstallStateFile* stateFile = StateFile();
    stateMode_ = stateFile != nullptr ? kStateModeRestoring : kStateModeNormal;
    if (stateFile != nullptr && !stateFile->GetPanelHistory().empty() && !section.empty() &&
        !HistoryHolds(stateFile->GetPanelHistory(), section)) {
        // The command line names the panel to start with: a deployer's
        // /S:EasyInstall must install what EasyInstall installs, not what a
        // run that was stopped had saved on another panel. A history that
        // passes through that panel (the same run, after its restart) is
        // resumed.
        TraceLV2(
            "%s the command line names the panel %s, which the saved panels do not "
            "hold: they are not resumed",
            "CSetupDoc::Initialize()", section.c_str());
    } else if (stateFile != nullptr && !stateFile->GetPanelHistory().empty()) {
        // The panels of the saved history belong to scripts opened afresh:
        // an action number handed back by the first opening would name an
        // action of a panel that is gone.
        preselected = 0;
        // ResumeSavedPanels closes the panel opened above before it opens the saved ones.
        // Recording is called by hand here because PanelChanged does not record while stateMode_
        // is kStateModeRestoring.
        if (ResumeSavedPanels()) {
            RecordPanels(FALSE);
        } else {
            TraceLV1(
                "%s the saved panels could not be reopened: %s is deleted and the program "
                "starts from its first panel",
                "CSetupDoc::Initialize()", stateFile->FileName().c_str());
            // The state file goes before the script is opened again. Otherwise the next start
            // would fail on the same saved panels.
            stateFile->DeleteStateFile();
            files_->CloseAllFiles();
            if (files_->OpenInfFile(opened->File, opened->Resource, section, &preselected))
                RecordPanels(FALSE);
        }
    }
    stateMode_ = kStateModeNormal;
    // Opening a script is not enough: without a panel on the stack there is nothing to show. This
    // also catches a second opening that failed after the saved panels did.
    return files_->GetDialogCount() > 0;
}

// Compares without regard to case, and a match at any place in the history counts, not only the
// last panel.
BOOL CSetupDoc::HistoryHolds(const CPanelHistory& history, const std::string& section)
{
    for (const CPanelHistoryEntry& entry : history)
        if (lstrcmpiA(entry.Panel.c_str(), section.c_str()) == 0)
            return TRUE;
    return FALSE;
}

// Opens the saved panels from the bottom up so that the stack is rebuilt as it was. It walks its
// own copy of the history. On failure it leaves the panels opened so far, and the caller closes
// them.
BOOL CSetupDoc::ResumeSavedPanels()
{
    CPanelHistory history = stateFile_->GetPanelHistory();
    TraceLV3("%s resuming %lu saved panels", "CSetupDoc::Initialize()",
             static_cast<unsigned long>(history.size()));
    files_->CloseAllFiles();
    for (const CPanelHistoryEntry& entry : history) {
        // The preselected action of a saved panel is dropped: resuming puts the panels back and
        // does not run their actions again.
        ActionID ignored = 0;
        if (!files_->OpenInfFile(entry.File, entry.Resource, entry.Panel, &ignored)) {
            TraceLV1("%s saved panel \"%s\",\"%s\",%s could not be reopened",
                     "CSetupDoc::Initialize()", entry.File.c_str(), entry.Resource.c_str(),
                     entry.Panel.c_str());
            return FALSE;
        }
        AnnouncePanelChange();
    }
    return TRUE;
}

// Looks for the state file once and remembers the answer, including that there is none. Before a
// script is open it returns null without remembering it, so a later call can still find the file.
// The pointer belongs to this object.
CInstallStateFile* CSetupDoc::StateFile()
{
    if (stateFileOpened_)
        return stateFile_.get();
    if (!files_ || files_->Bottom() == nullptr)
        return nullptr;
    stateFileOpened_ = TRUE;
    const std::string name = files_->InstallationFlag();
    if (name.empty())
        return nullptr;
    stateFile_.reset(new CInstallStateFile());
    stateFile_->Open(name, TRUE);
    return stateFile_.get();
}

// The current panel must be of an install type and have a button whose action leads to an
// installation. The type alone is not enough, since its buttons may all lead elsewhere.
BOOL CSetupDoc::CanInstallSilently()
{
    const CDialogInfo* panel = CurrentPanel();
    if (panel == nullptr || !IsInstallPanelType(panel->PanelType))
        return FALSE;
    for (const auto& button : panel->Buttons)
        if (button && ActionNumber(button->Action) != 0 &&
            LeadsToInstall(*this, button->Action, nullptr))
            return TRUE;
    return FALSE;
}

// ---------------------------------------------------------------- actions

CActionObject* CSetupDoc::BuildAction(ActionID action)
{
    // An exception from parsing an action counts as no action, so the chain in OnAction ends
    // instead of the program.
    try {
        return GetAction(action);
    } catch (const std::exception& e) {
        TraceLV1("%s caught an exception. type=[%s]", "CSetupDoc::GetAction()", e.what());
    } catch (...) {
        TraceLV1("%s caught an exception. type=[unknown]", "CSetupDoc::GetAction()");
    }
    return nullptr;
}

// Number 0 means no action. Numbers up to kSystemActionLast are built in and parsed from resource
// texts, the others are looked up in the open scripts. Each call makes an object the caller must
// delete; BuildAction's callers put it straight into a unique_ptr.
CActionObject* CSetupDoc::GetAction(ActionID action)
{
    unsigned long number = ActionNumber(action);
    if (number == 0)
        return nullptr;
    if (number <= kSystemActionLast) {
        CSystemActionParser parser(LoadResourceText);
        return parser.Parse(action) ? parser.Release() : nullptr;
    }
    CActionObject* found = files_ ? files_->FindAction(action) : nullptr;
    if (found == nullptr)
        TraceLV1("%s ActionID = 0x%08lX names no action of the open scripts",
                 "CSetupDoc::GetAction()", static_cast<unsigned long>(action));
    return found;
}

void CSetupDoc::RunAction(ActionID action) { OnAction(action, 0); }

// Runs an action and then each action it returns until one returns none. The loop owns the current
// action and deletes it once its successor is known. flags hold for every action of the chain, not
// only the first. FALSE means that no script list exists yet.
BOOL CSetupDoc::OnAction(ActionID id, LPARAM flags)
{
    TraceLV3("%s ActionID = %ld FileID = %ld", "CSetupDoc::OnAction()",
             static_cast<long>(id & 0xFFFF), static_cast<long>(id >> 16));
    if (!files_)
        return FALSE;
    // Only the outermost chain starts the count afresh. A nested chain adds to it, so a loop that
    // runs through nested chains is stopped too.
    if (chainDepth_++ == 0)
        unansweredSteps_ = 0;
    std::unique_ptr<CActionObject> action(BuildAction(id));
    while (action) {
        // Counted before the action runs, so exactly kMaxUnansweredChainSteps actions run and the
        // next one is stopped. RunDialog sets the count to 0 when a user answers, which lets long
        // chains with dialogs go on.
        if (++unansweredSteps_ > kMaxUnansweredChainSteps) {
            TraceLV1(
                "%s the chain was stopped after %lu actions that no user answered: "
                "the script's actions lead back to themselves",
                "CSetupDoc::OnAction()", kMaxUnansweredChainSteps);
            break;
        }
        if ((flags & kActionFlagNoMedium) != 0 && action->IsDialog()) {
            // The dialog must show while the medium with its pictures is out.
            CActionDialog& dialog = static_cast<CActionDialog&>(*action);
            if (dialog.ButtonOK)
                dialog.ButtonOK->ImageFile.reset();
            if (dialog.ButtonCancel)
                dialog.ButtonCancel->ImageFile.reset();
            if (dialog.IconType.Icon == 6) {
                dialog.IconType.Icon = 0;
                dialog.IconType.IconFile.clear();
            }
        }
        if ((flags & kActionFlagReturnPoint) != 0 && !action->IsDialog() &&
            static_cast<CAction&>(*action).Kind == kActionJump)
            static_cast<CActionJump&>(*action).ReturnPoint = TRUE;
        if (watcher_ && watcher_->Hook) {
            // The hook gets a bare pointer that it may replace or clear, so ownership is given up
            // before the call and taken back after it. A null pointer ends the chain without
            // running the action.
            CActionObject* raw = action.release();
            watcher_->Hook(*watcher_, raw);
            action.reset(raw);
            if (!action)
                break;
        }
        CActionObject* next = action->Run(*this);
        // The result must be copied before reset deletes the action below.
        if (watcher_)
            watcher_->LastResult = action->Result;
        action.reset(next);
    }
    // A chain nested in another (run inside a wait of the outer one) leaves
    // the closed panels alone: the outer chain may still be using one.
    if (--chainDepth_ == 0)
        files_->DeleteTrashDialog();
    return TRUE;
}

// Takes at most one waiting action message off the thread's queue and returns TRUE when it did.
// The dialog is asked first to handle its own messages. The window value -1 limits the peek to
// messages posted to the thread and not to a window.
BOOL CSetupDoc::ClearAllActionMessage()
{
    SendToDialog(WM_SETUP_PUMPMESSAGES, 0, 0);
    MSG msg;
    if (!PeekMessageA(&msg, reinterpret_cast<HWND>(-1), WM_SETUP_ACTION, WM_SETUP_ACTION,
                      PM_REMOVE))
        return FALSE;
    if (msg.message == WM_QUIT) {
        // A peek hands out a waiting WM_QUIT whatever its filter: it goes
        // back, for the loop that ends the program.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return FALSE;
    }
    TraceLV3("%s Clear all action messages. MessageID = 0x%08X",
             "CSetupDoc::ClearAllActionMessage()", static_cast<unsigned>(msg.wParam));
    // The action that was waiting will not run now, so the lock on the dialog is released here.
    if (host_ != nullptr && host_->IsDlgLocked())
        host_->DlgUnLock();
    return TRUE;
}

void CSetupDoc::SignalActionResult()
{
    if (watcherEvent_)
        SetEvent(watcherEvent_.Get());
}

// Waits until the watcher has a result or the program quits, and goes on handling messages
// meanwhile. The watcher is lent: it becomes the current one for the wait and is handed back
// through the same reference, and the outer one is restored.
BOOL CSetupDoc::WaitForActionResult(std::unique_ptr<CActionWatcher>& watcher)
{
    std::unique_ptr<CActionWatcher> outer = std::move(watcher_);
    watcher_ = std::move(watcher);
    // Reset first and look at Result afterwards, here and in the loop. The other way round, a
    // signal arriving between the two steps would be wiped and the wait would not end.
    ResetEvent(watcherEvent_.Get());
    BOOL answered = FALSE;
    while (!quitRequested_) {
        if (watcher_->Result != 0) {
            answered = TRUE;
            break;
        }
        // Wakes for the hook's signal and for every message, never polls.
        if (sys::WaitDispatching(watcherEvent_.Get(), INFINITE) == sys::kWaitQuit)
            break;
        ResetEvent(watcherEvent_.Get());
    }
    // A result that arrived together with a quit still counts as an answer.
    if (watcher_->Result != 0)
        answered = TRUE;
    watcher = std::move(watcher_);
    watcher_ = std::move(outer);
    return answered;
}

// The watcher sees each message before it is dispatched. With a dialog the host dispatches it;
// otherwise the usual two calls do.
void CSetupDoc::DispatchWaitMessage(MSG& msg)
{
    if (watcher_ && watcher_->Dispatching)
        watcher_->Dispatching(msg);
    if (host_ != nullptr) {
        host_->DispatchAppMessage(msg);
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

void CSetupDoc::OnQuitDuringWait(int exitCode)
{
    // Only traced. WaitForActionResult leaves its loop through sys::kWaitQuit, and quitRequested_
    // is set by Quit alone.
    TraceLV3("%s a quit arrived during a wait (code %d)", "CSetupDoc::OnQuitDuringWait()",
             exitCode);
}

// ---------------------------------------------------------------- panels

const CDialogInfo* CSetupDoc::CurrentPanel() const
{
    CheckReader("CSetupDoc::CurrentPanel()");
    // Null when no panel is open, which callers must expect, above all before the first script and
    // after the last panel has closed.
    const CDialogEntry* top = files_ ? files_->TopPanel() : nullptr;
    return top != nullptr ? PanelEntry(top)->Description() : nullptr;
}

const CCommandOptionInfo* CSetupDoc::CurrentPanelOptions() const
{
    CheckReader("CSetupDoc::CurrentPanelOptions()");
    const CDialogEntry* top = files_ ? files_->TopPanel() : nullptr;
    return top != nullptr ? PanelEntry(top)->Options() : nullptr;
}

const CCommandOptionInfo& CSetupDoc::GetEffectiveOptions() const
{
    // The answer fits the panel that is current now. Ask again after a step that can open or close
    // panels instead of keeping the reference.
    return ::EffectiveOptions(CurrentPanelOptions(), *commandOptions_);
}

BOOL CSetupDoc::OpenPanel(const CInfSection& target, const std::string& resource, BOOL returnPoint)
{
    // The target's preselected action is not run; only OpenFirstScript hands one on to its caller.
    ActionID ignored = 0;
    if (!files_->OpenInfFile(target.File, resource, target.Section, &ignored)) {
        TraceLV1("%s File:%s Section:%s could not be opened", "CSetupDoc::OpenPanel()",
                 target.File.c_str(), target.Section.c_str());
        return FALSE;
    }
    RecordPanels(FALSE);
    CDialogEntry* top = files_->TopPanel();
    if (top != nullptr && returnPoint)
        top->ReturnPoint = TRUE;
    AnnouncePanelChange();
    return TRUE;
}

// The history is recorded even when no panel changed, but the dialog is told only of a real
// change.
void CSetupDoc::BackPanel()
{
    BOOL changed = files_->BackDialog();
    RecordPanels(FALSE);
    if (changed)
        AnnouncePanelChange();
}

void CSetupDoc::BackToReturnPoint()
{
    if (files_->BackToReturnPoint())
        AnnouncePanelChange();
}

void CSetupDoc::PanelChanged(CDialogEntry& top)
{
    if (closing_)
        return;
    TraceLV3("!CHANGEPANEL! %s", top.Name.c_str());
    // A new serial makes clicks meant for the earlier panel invalid: CurrentCheckLine compares it
    // with the serial the click carries.
    InterlockedIncrement(&panelSerial_);
    // Not while the first script is searched or saved panels are reopened:
    // the history that is about to be resumed must not be overwritten.
    if (stateMode_ == kStateModeNormal)
        RecordPanels(FALSE);
}

void CSetupDoc::PanelClosed(CDialogEntry& panel)
{
    // install_ hears of each closing panel, also at shutdown. The steps after the test are for a
    // program that goes on.
    install_->PanelClosed(panel);
    if (closing_)
        return;
    InterlockedIncrement(&panelSerial_);
    if (files_ && files_->GetDialogCount() == 0)
        SendToDialog(WM_SETUP_DIALOGSHOW, SW_HIDE, 0);
}

// ChoosePanelRecording decides from the current panel whether to save, clear or do nothing. It is
// told whether a state file exists, and the cases other than kNothing use the pointer without a
// test, so it must answer kNothing when there is none.
void CSetupDoc::RecordPanels(BOOL resume)
{
    CInstallStateFile* stateFile = StateFile();
    CPanelRecordingChoice choice =
        ChoosePanelRecording(stateFile != nullptr, resume != FALSE, CurrentPanel());
    CPanelHistory history;
    switch (choice.What) {
    case PanelRecording::kNothing: return;
    case PanelRecording::kClear: stateFile->ClearPanelHistory(); return;
    case PanelRecording::kSaveWithResume:
    case PanelRecording::kSave:
    case PanelRecording::kSaveWithSection:
        files_->CollectPanelHistory(history, choice.Section);
        if (!stateFile->SavePanelHistory(history, choice.What == PanelRecording::kSaveWithResume))
            TraceLV1("%s the panel history could not be saved in %s", "CSetupDoc::RecordPanels()",
                     stateFile->FileName().c_str());
        return;
    }
}

BOOL CSetupDoc::HasSavedPanelHistory()
{
    CInstallStateFile* stateFile = StateFile();
    return stateFile != nullptr && !stateFile->GetPanelHistory().empty();
}

// Runs the scripts' first action once, and only when OptionSpecEx is "PnP" in any case. FALSE
// means that this action quit the program or asked for a restart. The flag is set before the
// action runs, so a call made from within it returns TRUE at once.
BOOL CSetupDoc::ExecuteFirst()
{
    if (executeFirstAsked_)
        return TRUE;
    executeFirstAsked_ = TRUE;
    const CCommandOptionInfo& options = *commandOptions_;
    ActionID first = files_ ? files_->ExecuteFirst() : 0;
    if (!options.OptionSpecEx || lstrcmpiA(options.OptionSpecEx->c_str(), "PnP") != 0 ||
        ActionNumber(first) == 0)
        return TRUE;
    // Keeps RunDialog from showing the main window for a dialog of this action.
    firstActionRunning_ = TRUE;
    OnAction(first, 0);
    firstActionRunning_ = FALSE;
    return !quitRequested_ && !install_->IsRebootRequested();
}

void CSetupDoc::Refresh() { AnnouncePanelChange(); }

// Counts instead of switching, so nested diagnoses end only with the last one. A surplus FALSE
// leaves the count at 0.
void CSetupDoc::SetIsInDiag(BOOL flag)
{
    if (flag)
        ++inDiagnosis_;
    else if (inDiagnosis_ > 0)
        --inDiagnosis_;
}

unsigned long CSetupDoc::CheckDiag(CDialogEntry& panel, const std::string& section)
{
    return install_->CheckDiag(panel, section);
}

std::string CSetupDoc::WindowCaption() const
{
    return files_ ? files_->WindowCaption() : std::string();
}

// ---------------------------------------------------------------- check boxes

CMenuListLine* CSetupDoc::CurrentCheckLine(unsigned long serial, size_t line) const
{
    const CDialogInfo* panel = CurrentPanel();
    if (panel == nullptr || serial != static_cast<unsigned long>(panelSerial_) ||
        line >= panel->MenuList.Lines.size())
        return nullptr;
    return panel->MenuList.Lines[line].get();
}

// Flips one line and applies the group rules to the others. The serial and line number come from
// the dialog and may be out of date, so they are checked before and again after the confirmation.
// Nothing is changed when the user does not confirm.
void CSetupDoc::OnCheckItem(unsigned long serial, size_t line)
{
    CMenuListLine* clicked = CurrentCheckLine(serial, line);
    if (clicked == nullptr) {
        // The click was meant for a panel that has closed since.
        TraceLV3("%s Serial = %lu Line = %lu is not a line of the current panel: ignored",
                 "CSetupDoc::OnCheckItem()", serial, static_cast<unsigned long>(line));
        return;
    }
    const bool selecting = clicked->Checked == 0;
    if (clicked->CheckboxGroup) {
        // Ticking and clearing can each have a question of their own; number 0 means that none is
        // asked.
        ActionID confirm =
            selecting ? clicked->CheckboxGroup->CheckAction : clicked->CheckboxGroup->UncheckAction;
        if (ActionNumber(confirm) != 0 && !ConfirmDialog(confirm))
            return;
        // The dialog may have changed the panels.
        if (CurrentCheckLine(serial, line) == nullptr)
            return;
    }
    const CDialogInfo* panel = CurrentPanel();
    // The rules work on plain copies, one for each line and in the same order, so states[i]
    // belongs to Lines[i]. The clicked line goes in with its old state, and
    // ApplyCheckboxGroupRules has to flip it.
    std::vector<CCheckItemState> states;
    for (const auto& each : panel->MenuList.Lines) {
        CCheckItemState state;
        if (each->CheckboxGroup) {
            state.Mask = each->CheckboxGroup->GroupMask;
            state.Flags = each->CheckboxGroup->GroupFlags;
        }
        state.Checked = each->Checked != 0;
        states.push_back(state);
    }
    ApplyCheckboxGroupRules(states, line);
    for (size_t i = 0; i < states.size(); ++i)
        panel->MenuList.Lines[i]->Checked = states[i].Checked ? 1 : 0;
    TraceLV3("%s Line = %lu %s", "CSetupDoc::OnCheckItem()", static_cast<unsigned long>(line),
             selecting ? "selected" : "deselected");
    // Sent once after all lines are set, so the dialog never draws a state the rules have only
    // half applied.
    SendToDialog(WM_SETUP_CHECKCHANGED, 0, 0);
}

// ---------------------------------------------------------------- dialogs

BOOL CSetupDoc::ConfirmDialog(ActionID dialog)
{
    // Runs only the dialog. The action its answer leads to is looked at and deleted, not run:
    // kActionOK confirms, and anything else, including no action, counts as a refusal.
    std::unique_ptr<CActionObject> action(BuildAction(dialog));
    if (!action || !action->IsDialog())
        return FALSE;
    std::unique_ptr<CActionObject> answer(action->Run(*this));
    return answer && !answer->IsDialog() && static_cast<CAction&>(*answer).Kind == kActionOK;
}

BOOL CSetupDoc::IsPendingActionDialog(LPARAM dialog) const
{
    // Compares the addresses without reading through the pointer that came with the message. It
    // matches only while RunDialog is sending that dialog; 0 is refused because pendingDialog_ is
    // null at other times.
    return dialog != 0 && reinterpret_cast<const CActionDialog*>(dialog) == pendingDialog_;
}

// Settles the answer first from the licence options, then from silent mode, then from an earlier
// answer in the state file, and asks the user only if none of these applies. It returns the action
// of the chosen button, which OnAction runs next.
CActionObject* CSetupDoc::RunDialog(CActionDialog& dialog)
{
    const CCommandOptionInfo& options = GetEffectiveOptions();
    ActionID choice = 0;
    bool chosen = false;
    if (dialog.DialogType == kDialogTypeLicence) {
        if (options.NoLicenceDialog) {
            choice = dialog.ButtonOK ? dialog.ButtonOK->Action : 0;
            chosen = true;
        } else if (!options.LicenceContinue && dialog.ButtonCancel) {
            // Declining the licence on an install panel ends the program.
            const CDialogInfo* panel = CurrentPanel();
            // This changes the dialog object itself and must come before button2 is read below, so
            // that a declined licence leads to the quit action in silent mode too.
            if (panel != nullptr && IsInstallPanelType(panel->PanelType))
                dialog.ButtonCancel->Action = kSystemActionQuit;
        }
    }
    const ActionID button1 = dialog.ButtonOK ? dialog.ButtonOK->Action : 0;
    const ActionID button2 = dialog.ButtonCancel ? dialog.ButtonCancel->Action : 0;

    bool fromStateFile = false;
    CInstallStateFile* stateFile = StateFile();
    const bool unattended = options.Silent || commandOptions_->Silent || silentInstallRunning_;
    // A choice already made by the licence options stands, and UnattendedAnswer is not called
    // then, so no notice is written and the run does not count as broken off.
    if (unattended && dialog.AlwaysShow) {
        // Nobody would ever answer it: no window waits under option S.
        if (!chosen)
            choice = UnattendedAnswer(dialog, button1, button2);
        chosen = true;
    } else if (unattended && !dialog.AlwaysShow) {
        if (!chosen) {
            // A licence answered by its default button (DEFLABTN:2 declines).
            choice = dialog.DialogType == kDialogTypeLicence && dialog.DefaultButton == 2 &&
                             dialog.ButtonCancel
                         ? button2
                         : button1;
        }
        chosen = true;
    } else if (stateFile != nullptr && !dialog.DialogSelected.empty() &&
               stateFile->GetDialogSelected(dialog.DialogSelected) != 0) {
        if (!chosen)
            choice = button1;
        chosen = true;
        fromStateFile = true;
    }
    if (!chosen) {
        // The dialog needs a visible owner.
        if (initializing_ && !firstActionRunning_ && files_->GetDialogCount() > 0 &&
            !IsMainWindowVisible()) {
            AnnouncePanelChange();
            SendToDialog(WM_SETUP_DIALOGSHOW, SW_SHOW, 0);
        }
        // Set only for the length of the send, so that IsPendingActionDialog accepts just this
        // dialog. The message returns the ActionID of the chosen button.
        pendingDialog_ = &dialog;
        choice = static_cast<ActionID>(
            SendToDialog(WM_SETUP_ACTIONDIALOG, 0, reinterpret_cast<LPARAM>(&dialog)));
        pendingDialog_ = nullptr;
        // A user's answer ends a run of unanswered actions.
        unansweredSteps_ = 0;
        TraceLV3("%s answer ActionID = 0x%08lX", "CSetupDoc::RunDialog()",
                 static_cast<unsigned long>(choice));
    }
    // Remembered only when the answer is new and differs from the second button's. A declined
    // dialog is therefore asked again, and so is one whose two buttons share an action.
    CActionObject* next = BuildAction(choice);
    if (stateFile != nullptr && !fromStateFile && choice != button2 &&
        !dialog.DialogSelected.empty())
        stateFile->SetDialogSelected(dialog.DialogSelected);
    return next;
}

ActionID CSetupDoc::UnattendedAnswer(const CActionDialog& dialog, ActionID button1,
                                     ActionID button2)
{
    TraceLV1("%s silent mode: the dialog is not shown, its text: %s", "CSetupDoc::RunDialog()",
             dialog.Message.Text.c_str());
    install_->Summary().Notice("dialog", dialog.Message.Text);
    // The errors such a dialog reports end the run as broken off.
    facts_.BrokenOff = true;
    // The second button counts only when the dialog has one: DefaultButton 2 without ButtonCancel
    // still gives button1.
    return dialog.DefaultButton == 2 && dialog.ButtonCancel ? button2 : button1;
}

// ---------------------------------------------------------------- the end

void CSetupDoc::Quit(CActionQuit& action)
{
    // Notes a cancel, hides the window, starts the programs meant for the end, notifies and then
    // posts the quit. quitRequested_ ends the loops that wait and keeps Initialize from installing
    // afterwards.
    TraceLV2("%s", "CSetupDoc::RunActionQuit()");
    // Under option S a quit that is not the run's own end is a cancel (a
    // declined licence, a quit of the script).
    if (!install_->TakeRunEndQuit() && commandOptions_->Silent && !facts_.RestartStarted)
        facts_.Cancelled = true;
    SendToDialog(WM_SETUP_DIALOGSHOW, SW_HIDE, 0);
    const CCommandOptionInfo& options = GetEffectiveOptions();
    if (options.QuitProgram && !options.QuitProgram->empty())
        StartWithoutWaiting("CSetupDoc::RunActionQuit()", *options.QuitProgram, std::string());
    // Programs named by the action start once for each name kept in the state file. Without a
    // state file or a name IsExecuted is false, and they start at every quit.
    if (!IsExecuted(action.Executed)) {
        for (const CExecEntry& entry : action.Exec.Entries)
            StartWithoutWaiting("CSetupDoc::RunActionQuit()", entry.Program, entry.Arguments);
        SetExecuted(action.Executed);
    }
    const CCommandOptionInfo* panelOptions = files_ ? CurrentPanelOptions() : nullptr;
    DeliverQuitNotice(ChooseQuitNotice(panelOptions, *commandOptions_));
    // Posted, not sent: the current chain can finish before the application thread handles it.
    if (host_ != nullptr)
        host_->PostToAppThread(WM_SETUP_QUIT, 0, 0);
    quitRequested_ = TRUE;
}

BOOL CSetupDoc::IsExecuted(const std::string& name)
{
    CInstallStateFile* stateFile = StateFile();
    return stateFile != nullptr && !name.empty() && stateFile->IsExecuted(name);
}

void CSetupDoc::SetExecuted(const std::string& name)
{
    CInstallStateFile* stateFile = StateFile();
    if (stateFile != nullptr && !name.empty())
        stateFile->SetExecuted(name);
}

// ---------------------------------------------------------------- state for the dialog

void CSetupDoc::ReleaseDialogLock()
{
    if (host_ != nullptr)
        host_->DlgUnLock();
}

void CSetupDoc::SetBusy(BOOL busy)
{
    busy_ = busy;
    SendToDialog(WM_SETUP_BUSYCHANGED, busy, 0);
}

void CSetupDoc::ShowMainWindow(BOOL show)
{
    SendToDialog(WM_SETUP_DIALOGSHOW, show ? SW_SHOW : SW_HIDE, 0);
}

unsigned long CSetupDoc::UserDefaultLanguage()
{
    // 0 means not asked yet, so Windows is asked once and the answer is kept.
    if (defaultLanguage_ == 0)
        defaultLanguage_ = static_cast<unsigned long>(GetUserDefaultLCID());
    return defaultLanguage_;
}

// The scripts' language comes first, then the option, then the user's own. With no script code and
// option 1033, the result is 1033 whatever Windows is set to.
unsigned long CSetupDoc::GetLanguageId()
{
    unsigned long fromScripts = files_ ? files_->GetLanguageCode() : 0;
    if (fromScripts != 0)
        return fromScripts;
    const CCommandOptionInfo& options = GetEffectiveOptions();
    if (options.LanguageId)
        return *options.LanguageId;
    return UserDefaultLanguage();
}

unsigned long CSetupDoc::LanguageOption()
{
    const CCommandOptionInfo& options = GetEffectiveOptions();
    return options.LanguageId ? *options.LanguageId : 0;
}

BOOL CSetupDoc::GetBasePath(std::string& basePath)
{
    // basePath is left untouched when the option is missing, so a caller must look at the return
    // value.
    const CCommandOptionInfo& options = GetEffectiveOptions();
    if (!options.BasePath)
        return FALSE;
    basePath = *options.BasePath;
    return TRUE;
}

BOOL CSetupDoc::GetRootDirImage(std::string& folder)
{
    if (!files_ || files_->Bottom() == nullptr)
        return FALSE;
    folder = files_->RootDirImage();
    return TRUE;
}

// Tells whether a menu line can be shown. On an install panel a line that names software but
// yields no action is also reported, since it would otherwise vanish without a word. In silent
// mode EntryFailed then leads to exit code 1603, even if the rest installs.
BOOL CSetupDoc::MenuItemYieldsAction(CInfWalkInfo& walker, const std::string& panelSection,
                                     const std::string& itemKey, int panelType)
{
    if (MenuItemHasAction(walker, panelSection, itemKey, panelType))
        return TRUE;
    if (!IsInstallPanelType(panelType))
        return FALSE;
    // Software that names a program the medium does not hold: its line is
    // left out, which the user, the deployer and the support staff must
    // all be able to learn.
    BOOL named = FALSE;
    {
        CSavedPosition saved(&walker);
        // The panel's own section is searched before the common one, for panel "Main" first
        // "Main.InstallableSoftware" and then "InstallableSoftware".
        named = walker.FindKey((panelSection + ".InstallableSoftware").c_str(), itemKey.c_str()) ||
                walker.FindKey("InstallableSoftware", itemKey.c_str());
    }
    const std::string name = panelSection + "/" + itemKey;
    // insert tells whether the name is new, so a panel built several times reports each missing
    // program once. LeftOutLines reads the same set.
    if (named && missingPrograms_.insert(name).second) {
        TraceLV1("%s %s: its program is missing, the line is left out",
                 "CSetupDoc::MenuItemYieldsAction()", name.c_str());
        install_->Summary().Notice("missing-program", name);
        facts_.EntryFailed = true;
    }
    return FALSE;
}

// ---------------------------------------------------------------- installers' notices

BOOL CSetupDoc::OnSetValue(WPARAM sender, LPARAM)
{
    return ReadValueBlock(variables_, static_cast<unsigned long>(sender));
}

LRESULT CSetupDoc::OnDeviceopSkip(WPARAM sender, LPARAM reason)
{
    install_->OnDeviceopSkip(static_cast<unsigned long>(reason));
    TraceLV3("%s Sender = %lu, SkipReason = %lu DeviceopSkip=%lu", "CSetupDoc::OnDeviceopSkip()",
             static_cast<unsigned long>(sender), static_cast<unsigned long>(reason),
             static_cast<unsigned long>(install_->IsDeviceopSkip() ? 1 : 0));
    return 0;
}

LRESULT CSetupDoc::OnKickModule(WPARAM status)
{
    InterlockedExchange(&kickStatus_, static_cast<LONG>(status));
    TraceLV3("%s Status = %lu", "CSetupDoc::OnKickModule()", static_cast<unsigned long>(status));
    install_->OnStatusReport(static_cast<long>(status));
    return 0;
}

// ---------------------------------------------------------------- work of the next layers

BOOL CSetupDoc::RunPrograms(CAction& action) { return install_->RunPrograms(action); }

CActionObject* CSetupDoc::InstallButtonAction()
{
    // Finds the first button by the test CanInstallSilently uses, so the action run is the one
    // that test found. GetAction is called directly, so an exception from it reaches the caller.
    const CDialogInfo* panel = CurrentPanel();
    if (panel == nullptr)
        return nullptr;
    for (const auto& button : panel->Buttons)
        if (button && ActionNumber(button->Action) != 0 &&
            LeadsToInstall(*this, button->Action, nullptr))
            return GetAction(button->Action);
    return nullptr;
}

CActionObject* CSetupDoc::InstallAll(CActionAllInstall& action)
{
    TraceLV2("%s", "CSetupDoc::RunActionAllInstall()");
    // The 0 stands for no single item; InstallItem passes the action of one line in its place.
    return install_->Install(0, action.Skip);
}

// The item must be a line of the current panel. An action number that fits no line installs
// nothing and ends the chain.
CActionObject* CSetupDoc::InstallItem(CActionInstall& action)
{
    if (ActionNumber(action.ExecMenuItem) == 0 || CurrentPanel() == nullptr)
        return nullptr;
    for (const auto& line : CurrentPanel()->MenuList.Lines) {
        if (line->Action == action.ExecMenuItem)
            return install_->Install(action.ExecMenuItem, action.Skip);
    }
    return nullptr;
}

void CSetupDoc::Reboot()
{
    TraceLV2("%s", "CSetupDoc::RunActionReboot()");
    // Written before: the restart may end this process at any moment.
    install_->Summary().Restart(TRUE);
    // Set before the request because a quit can arrive while the restart is under way, and Quit
    // would count it as a cancel. If the restart is refused the fact is turned round, and the
    // silent exit code becomes 3010 instead of 1641.
    facts_.RestartStarted = true;
    if (host_ == nullptr || !host_->RestartMachine()) {
        TraceLV1("%s the restart was refused", "CSetupDoc::RunActionReboot()");
        install_->Summary().Restart(FALSE);
        facts_.RestartStarted = false;
        facts_.RestartNeeded = true;
    }
}

BOOL CSetupDoc::FilesNeedCopying(CActionFileCopyCheck&)
{
    return files_ && files_->Count() > 0 && install_->FilesNeedCopying();
}

void CSetupDoc::CopyFiles(CActionFileCopy&)
{
    if (files_ && files_->Count() > 0)
        install_->CopyFiles();
}

BOOL CSetupDoc::BroadcastMessage(CActionMessage& action)
{
    return install_->BroadcastMessage(action.MessageValue, action.NextAction);
}

void CSetupDoc::WriteStartupEntry() { startupentry::WriteStartupEntry(); }

long CSetupDoc::FreeResourcePercent()
{
    // A threshold set for the panel is returned in place of a measured value, and nothing is
    // measured then.
    const CCommandOptionInfo* panel = CurrentPanelOptions();
    if (panel != nullptr && panel->ResourceThreshold)
        return *panel->ResourceThreshold;
    WORD system = CSystemUtil::GetFreeSystemResources(0);
    WORD gdi = CSystemUtil::GetFreeSystemResources(1);
    WORD user = CSystemUtil::GetFreeSystemResources(2);
    TraceLV4("%s System=%u%% GDI=%u%% User=%u%%", "CSetupDoc::RunActionDiagResource()", system, gdi,
             user);
    // The scarcest of the three counts: system 60, GDI 35 and user 50 give 35, while user 20 would
    // give 20.
    WORD smallest = system < gdi ? system : gdi;
    return user < smallest ? user : smallest;
}

unsigned long CSetupDoc::CurrentOSNumber()
{
    CInfWalkInfo* top = files_ ? files_->Top() : nullptr;
    return top != nullptr ? top->GetOSDefinition() : 0;
}

BOOL CSetupDoc::IsAdministrator()
{
    // The option can only take the administrator's rights away: with NotAdmin set the account is
    // not looked at.
    if (GetEffectiveOptions().NotAdmin)
        return FALSE;
    return CSystemUtil::IsAdministrator();
}

BOOL CSetupDoc::CallDiagLibrary(const CDiagLibrary& library, long& result)
{
    return install_->CallDiagLibrary(library, result);
}

BOOL CSetupDoc::CanReboot() { return install_->Runner().CanReboot(); }

BOOL CSetupDoc::QueryEndSession() { return install_->Runner().QueryEndSession(); }

BOOL CSetupDoc::QueryEndSession(BOOL noRebootDeny, BOOL preventReboot)
{
    return install_->Runner().QueryEndSession(noRebootDeny, preventReboot);
}

const std::vector<CStatusWindowSoftware>& CSetupDoc::StatusWindowList() const
{
    // The list belongs to install_, so the reference is good only as long as this object lives.
    return install_->StatusList();
}
