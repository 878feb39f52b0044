// Running the actions against a controller that records what it was asked,
// in which order and with which arguments: every kind, the steps of EXEC
// and HIDE with their once-only mark, the diagnostics' results, and the
// built-in system actions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "schema/actioncontroller.h"
#include "schema/actiondialog.h"
#include "schema/actions.h"
#include "schema/actionparsers.h"
#include "script/scripttest.h"

namespace {

// Checks what an action does by comparing its calls on a fake controller, joined into one string,
// with an expected string, so a missing, extra or reordered call fails the test. Most tests walk a
// table: build the action, set its fields and the controller's answers, call Run once, then
// compare the calls and the action it returned. Run hands that action to its caller, which is why
// each result goes straight into a unique_ptr. The remaining tests need no controller: they cover
// the matching of diagnostic results, the keyword lookup with the factory, and the parser that
// builds the system actions from their numbers.
const ActionID kFile = 1ul << 16;  // the FileID of the script the actions come from

// Answers as configured and writes one line per call.
class RecordingController : public IActionController {
public:
    // Gives the caller a new object on each call, or null. System numbers are tested first, so
    // missing and dialogs have an effect only on numbers above kSystemActionLast.
    CActionObject* GetAction(ActionID action) override
    {
        // Logs the number without its file part, so kFile | 1005 appears as "GetAction 1005" in
        // the expected strings.
        Log("GetAction " + std::to_string(ActionNumber(action)));
        if (ActionNumber(action) <= kSystemActionLast) {
            CSystemActionParser parser;
            // Release passes ownership out of the parser, which is destroyed on return.
            return parser.Parse(action) ? parser.Release() : nullptr;
        }
        if (missing.count(ActionNumber(action)) != 0)
            return nullptr;
        // A dialog is a different class from CAction, so Made cannot supply it. The number is
        // copied in so that NumberOf can identify the dialog afterwards.
        if (dialogs.count(ActionNumber(action)) != 0) {
            CActionDialog* dialog = new CActionDialog();
            dialog->Number = ActionNumber(action);
            return dialog;
        }
        return Made(ActionNumber(action));
    }
    // Logs the whole ActionID, unlike GetAction. The expected "RunAction 4" therefore also shows
    // that the action was asked for without a file part; with kFile it would read 65540.
    void RunAction(ActionID action) override { Log("RunAction " + std::to_string(action)); }
    BOOL OpenPanel(const CInfSection& target, const std::string& resource,
                   BOOL returnPoint) override
    {
        Log("OpenPanel " + target.File + "," + target.Section + " res=" + resource +
            " rp=" + std::to_string(returnPoint));
        return panelOpens;
    }
    void BackPanel() override { Log("BackPanel"); }
    void BackToReturnPoint() override { Log("BackToReturnPoint"); }
    void ReleaseDialogLock() override { Log("ReleaseDialogLock"); }
    void SetBusy(BOOL busy) override { Log("SetBusy " + std::to_string(busy)); }
    void ShowMainWindow(BOOL show) override { Log("ShowMainWindow " + std::to_string(show)); }
    BOOL ConfirmDialog(ActionID dialog) override
    {
        Log("ConfirmDialog " + std::to_string(ActionNumber(dialog)));
        return confirmed;
    }
    BOOL IsExecuted(const std::string& name) override
    {
        Log("IsExecuted " + name);
        // Looks only in marks, which SetExecuted fills. A mark thus belongs to the controller and
        // outlives the action that set it.
        return marks.count(name) != 0;
    }
    void SetExecuted(const std::string& name) override
    {
        Log("SetExecuted " + name);
        marks.insert(name);
    }
    // The kind in the log tells which action class asked, since EXEC, HIDE, ITEM and SOFTWARE all
    // start their programs through this one call.
    BOOL RunPrograms(CAction& action) override
    {
        Log("RunPrograms kind " + std::to_string(action.Kind) + " async " +
            std::to_string(action.Async));
        return programsStart;
    }
    CActionObject* InstallButtonAction() override
    {
        Log("InstallButtonAction");
        // 1950 here, 1960 in InstallAll and 1970 in RunDialog are distinct markers. From the
        // number of the returned action a test can tell which controller call supplied it, and
        // that it was not the NextAction 1005.
        return Made(1950);
    }
    CActionObject* InstallAll(CActionAllInstall& action) override
    {
        Log("InstallAll skip " + std::to_string(action.Skip));
        return Made(1960);
    }
    CActionObject* InstallItem(CActionInstall& action) override
    {
        Log("InstallItem " + std::to_string(ActionNumber(action.ExecMenuItem)));
        // With null here, an INSTALL action returns nothing even though the table sets its
        // NextAction to 1005.
        return nullptr;
    }
    void SetRebootRequested() override { Log("SetRebootRequested"); }
    void Reboot() override { Log("Reboot"); }
    void Quit(CActionQuit& action) override
    {
        Log("Quit programs " + std::to_string(action.Exec.Entries.size()));
    }
    CActionObject* RunDialog(CActionDialog& dialog) override
    {
        Log("RunDialog " + std::to_string(dialog.Number));
        return Made(1970);
    }
    BOOL FilesNeedCopying(CActionFileCopyCheck&) override
    {
        Log("FilesNeedCopying");
        return filesNeedCopying;
    }
    void CopyFiles(CActionFileCopy&) override { Log("CopyFiles"); }
    BOOL BroadcastMessage(CActionMessage& action) override
    {
        Log("BroadcastMessage " + std::to_string(action.MessageValue));
        return messageGoesOn;
    }
    void WriteStartupEntry() override { Log("WriteStartupEntry"); }
    long FreeResourcePercent() override
    {
        Log("FreeResourcePercent");
        return freePercent;
    }
    unsigned long CurrentOSNumber() override
    {
        Log("CurrentOSNumber");
        return osNumber;
    }
    BOOL IsAdministrator() override
    {
        Log("IsAdministrator");
        return administrator;
    }
    BOOL CallDiagLibrary(const CDiagLibrary& library, long& result) override
    {
        Log("CallDiagLibrary " + library.Library + " " + library.Export + " " + library.Argument);
        // The result is written only when the call succeeds, so after a failure the caller's
        // variable keeps whatever it held before.
        if (libraryCalled)
            result = libraryResult;
        return libraryCalled;
    }

    // Joins the calls in the order they were made, with "; " only between them. No calls give an
    // empty string, which is what the OK and CANCEL rows expect.
    std::string Calls() const
    {
        std::string text;
        for (const std::string& call : calls)
            text += (text.empty() ? "" : "; ") + call;
        return text;
    }

    std::vector<std::string> calls;
    std::set<std::string> marks;
    std::set<unsigned long> missing;  // script numbers that name no action
    std::set<unsigned long> dialogs;  // script numbers that are dialogs
    // The defaults from here on describe a run in which everything succeeds, so a test changes
    // only the answer it is about.
    BOOL panelOpens = TRUE;
    BOOL confirmed = TRUE;
    BOOL programsStart = TRUE;
    BOOL filesNeedCopying = TRUE;
    BOOL messageGoesOn = TRUE;
    long freePercent = 50;
    unsigned long osNumber = 8;
    BOOL administrator = TRUE;
    BOOL libraryCalled = TRUE;
    long libraryResult = 0;

private:
    void Log(const std::string& call) { calls.push_back(call); }
    // A script action: a PROCEED that carries the number asked for.
    static CActionObject* Made(unsigned long number)
    {
        // The factory leaves Number at 0, so it has to be set here, or NumberOf could not tell
        // this action from none at all.
        CAction* action = CreateActionByKind(kActionProceed);
        action->Number = number;
        return action;
    }
};

// Gives 0 for null, but also for an action whose Number was never set. Built-in system actions
// carry Number 0, so for them this value does not prove that nothing was returned.
unsigned long NumberOf(const CActionObject* action)
{
    return action == nullptr ? 0 : action->Number;
}

// Every kind run once, with NextAction 1005 and the fields its run uses.
TEST(ActionRun, EveryKind)
{
    // A row without setUp uses the action just as the loop prepares it. The trace holds the full
    // ActionID where the call log holds the bare number: for ITEM, kFile | 2002 is 65536 + 2002 =
    // 67538.
    const struct {
        int kind;
        std::function<void(CAction&)> setUp;
        const char* calls;
        unsigned long returned;  // Number of the returned action, 0 for none
        const char* trace;
    } cases[] = {
        {kActionJump,
         [](CAction& a) {
             a.InfSection = {"", "Panel2"};
             a.ResInf = "RES.OIF";
             static_cast<CActionJump&>(a).ReturnPoint = TRUE;
         },
         "OpenPanel ,Panel2 res=RES.OIF rp=1", 0,
         "LV2: !ACTION! CActionJump::Run() InfSection=,Panel2"},
        {kActionBack, nullptr, "BackPanel", 0, "LV2: !ACTION! CActionBack::Run()"},
        {kActionExec, nullptr,
         "ReleaseDialogLock; SetBusy 1; RunPrograms kind 2 async 0; SetBusy 0; GetAction 1005",
         1005, "LV2: !ACTION! CActionExec::Run() ExecList size = 1"},
        {kActionHide, nullptr,
         "ShowMainWindow 0; RunPrograms kind 3 async 0; ShowMainWindow 1; GetAction 1005", 1005,
         "LV2: !ACTION! CActionHide::Run() ExecList size = 1"},
        {kActionQuit, nullptr, "Quit programs 1", 0,
         "LV2: !ACTION! CActionQuit::Run() ExecList size = 1"},
        {kActionOK, nullptr, "", 0, "LV2: !ACTION! CActionOK::Run()"},
        {kActionCancel, nullptr, "", 0, "LV2: !ACTION! CActionCancel::Run()"},
        {kActionAllInstall, [](CAction& a) { a.Skip = TRUE; }, "InstallAll skip 1", 1960,
         "LV2: !ACTION! CActionAllInstall::Run()"},
        {kActionInstall, [](CAction& a) { a.ExecMenuItem = kFile | 2001; }, "InstallItem 2001", 0,
         "LV2: !ACTION! CActionInstall::Run() ExecList size = 1"},
        {kActionReboot, nullptr, "SetRebootRequested; Reboot; GetAction 3", 0,
         "LV2: !ACTION! CActionReboot::Run()"},
        {kActionItem, [](CAction& a) { a.ExecMenuItem = kFile | 2002; },
         "ShowMainWindow 0; RunPrograms kind 10 async 0; ShowMainWindow 1; GetAction 1005", 1005,
         "LV2: !ACTION! CActionItem::Run() MenuItemActionID = 67538"},
        {kActionSoftware, nullptr, "RunPrograms kind 11 async 0; GetAction 1005", 1005,
         "LV2: !ACTION! CActionSoftware::Run() MenuItemActionID = 0"},
        {kActionFileCopyCheck,
         [](CAction& a) {
             a.FileCopyAction = {kFile | 1101, kFile | 1102};
         },
         "FilesNeedCopying; GetAction 1101", 1101, "LV2: !ACTION! CActionFileCopyCheck::Run()"},
        {kActionFileCopy, nullptr, "CopyFiles; GetAction 1005", 1005,
         "LV2: !ACTION! CActionFileCopy::Run()"},
        {kActionMessage, [](CAction& a) { a.MessageValue = 7; },
         "BroadcastMessage 7; GetAction 1005", 1005, "LV2: !ACTION! CActionMessage::Run()"},
        {kActionRetry, nullptr, "BackToReturnPoint", 0, "LV2: !ACTION! CActionRetry::Run()"},
        {kActionProceed, nullptr, "GetAction 1005", 1005, "LV2: !ACTION! CActionProceed::Run()"},
        {kActionDiagResource, nullptr, "FreeResourcePercent", 0,
         "LV2: !ACTION! CActionDiagResource::Run()"},
        {kActionDiagOS, nullptr, "CurrentOSNumber", 0, "LV2: !ACTION! CActionDiagOS::Run()"},
        {kActionDiagAdmin, nullptr, "IsAdministrator", 0, "LV2: !ACTION! CActionDiagAdmin::Run()"},
        {kActionStartup, nullptr, "WriteStartupEntry; GetAction 1005", 1005,
         "LV2: !ACTION! CActionStartup::Run()"},
        {kActionDiagOptional,
         [](CAction& a) {
             a.DiagLibrary = CDiagLibrary{"D:\\DIAG.DLL", "Test", "/x"};
         },
         "CallDiagLibrary D:\\DIAG.DLL Test /x", 0, "LV2: !ACTION! CActionDiagOptional::Run()"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CAction> action;
        // The factory returns null for ITEM and SOFTWARE, because no script keyword names them, so
        // these two are constructed directly.
        if (c.kind == kActionItem)
            action.reset(new CActionItem());
        else if (c.kind == kActionSoftware)
            action.reset(new CActionSoftware());
        else
            action.reset(CreateActionByKind(c.kind));
        ASSERT_NE(action, nullptr) << c.kind;
        EXPECT_EQ(action->Kind, c.kind);
        EXPECT_EQ(action->IsDialog(), 0) << c.kind;
        // One entry for every kind accounts for "ExecList size = 1" in the traces and "Quit
        // programs 1" in the calls. Kinds that do not use the list must still produce the same
        // calls.
        action->Exec.Entries.push_back(CExecEntry{"D:\\SETUP.EXE", ""});
        // Set for every kind, so a row that returns 0 shows that the kind does not go on to
        // NextAction, not merely that there was none.
        action->NextAction = kFile | 1005;
        // An empty std::function throws when it is called, so rows with nullptr have to be
        // skipped. Running setUp after the common fields lets a row override them.
        if (c.setUp)
            c.setUp(*action);

        scripttest::TraceCapture trace;
        RecordingController controller;
        std::unique_ptr<CActionObject> next(action->Run(controller));
        EXPECT_EQ(controller.Calls(), c.calls) << c.trace;
        // The built-in QUIT has Number 0, which NumberOf cannot tell from null. REBOOT is
        // therefore checked by kind, and the 0 in its row is not compared.
        if (c.kind == kActionReboot) {
            // The restart is followed by quitting.
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(static_cast<CAction&>(*next).Kind, kActionQuit);
        } else {
            EXPECT_EQ(NumberOf(next.get()), c.returned) << c.trace;
        }
        std::vector<std::string> lines = trace.Messages();
        // Guards front(), which is undefined on an empty vector. Only the first line is compared,
        // so an action may trace more after it.
        ASSERT_FALSE(lines.empty()) << c.trace;
        EXPECT_EQ(lines.front(), c.trace);
    }
}

TEST(ActionRun, DialogShowsAndGivesTheChosenButtonsAction)
{
    CActionDialog dialog;
    dialog.Number = 1201;
    EXPECT_EQ(dialog.IsDialog(), 1);
    scripttest::TraceCapture trace;
    RecordingController controller;
    // Run is called through the base type, the way a caller holds an action returned by GetAction,
    // so the virtual call has to reach the dialog's own version.
    CActionObject& asAction = dialog;
    std::unique_ptr<CActionObject> next(asAction.Run(controller));
    EXPECT_EQ(controller.Calls(), "RunDialog 1201");
    EXPECT_EQ(NumberOf(next.get()), 1970u);
    EXPECT_TRUE(trace.Has("LV2: !ACTION! CActionDialog::Run()"));
}

TEST(ActionRun, Outcomes)
{
    // Covers the branches that EveryKind does not take. A NextAction of kFile alone has number 0
    // and means no action, so GetAction is not even called. A missing 1400 is looked up and gives
    // null. Both end the chain, but only the call log tells them apart.
    const struct {
        const char* name;
        int kind;
        std::function<void(CAction&, RecordingController&)> setUp;
        const char* calls;
        unsigned long returned;
    } cases[] = {
        {"jump that cannot open shows the information-file error", kActionJump,
         [](CAction& a, RecordingController& c) {
             a.InfSection = {"OTHER.OIF", "Gone"};
             c.panelOpens = FALSE;
         },
         "OpenPanel OTHER.OIF,Gone res= rp=0; RunAction 4", 0},
        {"no next action", kActionProceed,
         [](CAction& a, RecordingController&) { a.NextAction = kFile; }, "", 0},
        {"next action that names nothing", kActionProceed,
         [](CAction& a, RecordingController& c) {
             a.NextAction = kFile | 1400;
             c.missing.insert(1400);
         },
         "GetAction 1400", 0},
        {"async exec leaves the busy state alone", kActionExec,
         [](CAction& a, RecordingController&) { a.Async = TRUE; },
         "ReleaseDialogLock; RunPrograms kind 2 async 1; GetAction 1005", 1005},
        {"nothing to copy gives the second action", kActionFileCopyCheck,
         [](CAction& a, RecordingController& c) {
             a.FileCopyAction = {kFile | 1101, kFile | 1102};
             c.filesNeedCopying = FALSE;
         },
         "FilesNeedCopying; GetAction 1102", 1102},
        {"carried-over message stops the chain", kActionMessage,
         [](CAction& a, RecordingController& c) {
             a.MessageValue = 1;
             c.messageGoesOn = FALSE;
         },
         "BroadcastMessage 1", 0},
        {"install without a menu item installs nothing", kActionInstall, nullptr, "", 0},
        {"silent install takes the install button's action", kActionAllInstall,
         [](CAction& a, RecordingController&) {
             static_cast<CActionAllInstall&>(a).SilentInstall = TRUE;
         },
         "InstallButtonAction", 1950},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CAction> action(CreateActionByKind(c.kind));
        // Present in every row unless setUp replaces it. The failed jump, the stopped message and
        // the install without an item thus show that they do not fall through to 1005.
        action->NextAction = kFile | 1005;
        RecordingController controller;
        // setUp receives the controller too, so it has to run before Run, while the answers can
        // still be changed.
        if (c.setUp)
            c.setUp(*action, controller);
        std::unique_ptr<CActionObject> next(action->Run(controller));
        EXPECT_EQ(controller.Calls(), c.calls) << c.name;
        EXPECT_EQ(NumberOf(next.get()), c.returned) << c.name;
    }
}

TEST(ActionRun, SoftwareAsksItsDialogFirst)
{
    // The answer decides only whether the programs run. Refusing leaves out RunPrograms, yet
    // NextAction is still followed, so both passes return 1005.
    for (BOOL answer : {TRUE, FALSE}) {
        CActionSoftware software;
        software.InstallBeforeAction = kFile | 1300;
        software.NextAction = kFile | 1005;
        RecordingController controller;
        controller.confirmed = answer;
        std::unique_ptr<CActionObject> next(software.Run(controller));
        EXPECT_EQ(controller.Calls(),
                  answer ? "ConfirmDialog 1300; RunPrograms kind 11 async 0; GetAction 1005"
                         : "ConfirmDialog 1300; GetAction 1005")
            << answer;
        EXPECT_EQ(NumberOf(next.get()), 1005u);
    }
}

// The once-only mark: programs run on the first run only, and only a run
// whose programs started sets it.
TEST(ActionRun, ExecutedMark)
{
    // One controller serves both kinds, so its marks carry over between runs. The two names differ
    // so that the mark set by EXEC cannot make HIDE skip its programs.
    RecordingController controller;
    for (int kind : {kActionExec, kActionHide}) {
        const std::string name = kind == kActionExec ? "ExecOnce" : "HideOnce";
        std::unique_ptr<CAction> first(CreateActionByKind(kind));
        first->Executed = name;
        first->NextAction = kFile | 1005;

        // Cleared before each run, so the searches below see only the calls of that run and not a
        // RunPrograms left from an earlier one.
        controller.calls.clear();
        controller.programsStart = FALSE;
        std::unique_ptr<CActionObject> next(first->Run(controller));
        EXPECT_EQ(controller.marks.count(name), 0u) << name << ": a failed start must not mark";
        EXPECT_NE(controller.Calls().find("RunPrograms"), std::string::npos) << name;

        controller.calls.clear();
        controller.programsStart = TRUE;
        // The same object is run again after the failed start. It must try its programs once more,
        // which shows that the failure left nothing behind in the action either.
        next.reset(first->Run(controller));
        EXPECT_EQ(controller.marks.count(name), 1u) << name;
        EXPECT_NE(controller.Calls().find("RunPrograms"), std::string::npos) << name;

        controller.calls.clear();
        // A new object with the same name shows that the skip comes from the controller's mark and
        // not from state kept in the first action.
        std::unique_ptr<CAction> again(CreateActionByKind(kind));
        again->Executed = name;
        again->NextAction = kFile | 1005;
        next.reset(again->Run(controller));
        // A marked EXEC still releases the dialog lock, because that step comes before the mark is
        // asked for. A marked HIDE asks first and so never hides the window.
        EXPECT_EQ(controller.Calls(),
                  std::string(kind == kActionExec ? "ReleaseDialogLock; " : "") + "IsExecuted " +
                      name + "; GetAction 1005")
            << name;
        EXPECT_EQ(NumberOf(next.get()), 1005u) << name;
    }
}

TEST(ActionRun, ExecMenuItemRunsTheItemInstead)
{
    // The item is fetched before the mark is set, so a lookup that fails leaves "Once" unmarked
    // and the item can be tried again. That row returns nothing and does not continue with 1005.
    const struct {
        const char* name;
        bool marked;
        bool itemMissing;
        bool itemIsDialog;
        const char* calls;
        unsigned long returned;
    } cases[] = {
        {"item carries next and async", false, false, false,
         "ReleaseDialogLock; IsExecuted Once; GetAction 2003; SetExecuted Once", 2003},
        {"marked: straight to next", true, false, false,
         "ReleaseDialogLock; IsExecuted Once; GetAction 1005", 1005},
        {"item without an action stays unmarked", false, true, false,
         "ReleaseDialogLock; IsExecuted Once; GetAction 2003", 0},
        {"a dialog is returned as it is", false, false, true,
         "ReleaseDialogLock; IsExecuted Once; GetAction 2003; SetExecuted Once", 2003},
    };
    for (const auto& c : cases) {
        CActionExec exec;
        exec.ExecMenuItem = kFile | 2003;
        exec.Executed = "Once";
        exec.NextAction = kFile | 1005;
        exec.Async = TRUE;
        // The action's own program must not start when a menu item is named, and no expected
        // string contains RunPrograms. Without this entry the rows could not show that the item
        // takes precedence.
        exec.Exec.Entries.push_back(CExecEntry{"D:\\OWN.EXE", ""});
        RecordingController controller;
        if (c.marked)
            controller.marks.insert("Once");
        if (c.itemMissing)
            controller.missing.insert(2003);
        if (c.itemIsDialog)
            controller.dialogs.insert(2003);
        std::unique_ptr<CActionObject> next(exec.Run(controller));
        EXPECT_EQ(controller.Calls(), c.calls) << c.name;
        EXPECT_EQ(NumberOf(next.get()), c.returned) << c.name;
        // NextAction and Async are handed only to an item that is a CAction. A dialog must not be
        // cast to CAction, and in the marked row the returned action is 1005 itself, which was
        // given nothing.
        if (next != nullptr && !next->IsDialog() && !c.marked) {
            const CAction& item = static_cast<const CAction&>(*next);
            // An action fresh from the factory has NextAction 0, so this value can only have been
            // copied from the EXEC action.
            EXPECT_EQ(item.NextAction, kFile | 1005) << c.name;
            EXPECT_TRUE(item.Async) << c.name;
        }
    }
}

TEST(ActionRun, DiagnosticResults)
{
    // Required space is a minimum: with 20 required, 19 fails and 20 passes. OSFlag 6 is the bits
    // 2 and 4, so OS number 2 shares a bit and passes, while 8 and 0 share none and fail. An
    // OSFlag that was never set is not the same as 0 and passes even for OS number 0.
    const struct {
        const char* name;
        int kind;
        std::function<void(CAction&, RecordingController&)> setUp;
        // kResultNone means that no verdict was reached, because no library was named or it could
        // not be called. A library that was called but has no success values to match gives
        // kResultFail.
        int result;
    } cases[] = {
        {"resource below required", kActionDiagResource,
         [](CAction& a, RecordingController& c) {
             a.RequiredSpace = 20;
             c.freePercent = 19;
         },
         kResultFail},
        {"resource at required", kActionDiagResource,
         [](CAction& a, RecordingController& c) {
             a.RequiredSpace = 20;
             c.freePercent = 20;
         },
         kResultPass},
        {"os without OSFlag", kActionDiagOS,
         [](CAction&, RecordingController& c) { c.osNumber = 0; }, kResultPass},
        {"os 2 within 6", kActionDiagOS,
         [](CAction& a, RecordingController& c) {
             a.OSFlag = 6;
             c.osNumber = 2;
         },
         kResultPass},
        {"os 8 outside 6", kActionDiagOS,
         [](CAction& a, RecordingController& c) {
             a.OSFlag = 6;
             c.osNumber = 8;
         },
         kResultFail},
        {"os 0 with 6", kActionDiagOS,
         [](CAction& a, RecordingController& c) {
             a.OSFlag = 6;
             c.osNumber = 0;
         },
         kResultFail},
        {"administrator", kActionDiagAdmin, nullptr, kResultPass},
        {"no administrator", kActionDiagAdmin,
         [](CAction&, RecordingController& c) { c.administrator = FALSE; }, kResultFail},
        {"library without success values", kActionDiagOptional,
         [](CAction& a, RecordingController&) { a.DiagLibrary = CDiagLibrary(); }, kResultFail},
        {"library that cannot be called", kActionDiagOptional,
         [](CAction& a, RecordingController& c) {
             a.DiagLibrary = CDiagLibrary();
             a.SuccessValue = CSuccessValueList{"0"};
             c.libraryCalled = FALSE;
         },
         kResultNone},
        {"without a library nothing is called", kActionDiagOptional, nullptr, kResultNone},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CAction> action(CreateActionByKind(c.kind));
        RecordingController controller;
        if (c.setUp)
            c.setUp(*action, controller);
        std::unique_ptr<CActionObject> next(action->Run(controller));
        // A diagnostic reports through its Result field and returns no action, so a caller has to
        // keep the action itself to read the outcome.
        EXPECT_EQ(next, nullptr) << c.name;
        EXPECT_EQ(action->Result, c.result) << c.name;
    }
}

TEST(ActionRun, SuccessValues)
{
    // One matching entry is enough. 5 is accepted by the keyword and 0 at least by the literal
    // "0", while -1 matches neither.
    const CSuccessValueList values = {"%positive_number%", "0"};
    EXPECT_TRUE(DiagResultAccepted(0, values));
    EXPECT_TRUE(DiagResultAccepted(5, values));
    EXPECT_FALSE(DiagResultAccepted(-1, values));
    // The keyword is in capitals here and in small letters above, so its case does not matter. The
    // next check shows that blanks around a number are ignored.
    EXPECT_TRUE(DiagResultAccepted(-3, {"%NEGATIVE_NUMBER%"}));
    EXPECT_TRUE(DiagResultAccepted(-3, {" -3 "}));
    // A text that is no number matches no result, 0 included.
    EXPECT_FALSE(DiagResultAccepted(0, {"abc", "", "1x"}));
    // An empty list accepts nothing, not everything. This is why a library without success values
    // ends in kResultFail.
    EXPECT_FALSE(DiagResultAccepted(0, {}));
}

TEST(ActionKinds, KeywordsAndFactory)
{
    // The position in this table is the kind's number, so the order must follow the kind
    // constants. The two nullptr entries are ITEM and SOFTWARE, 10 and 11, which have no keyword.
    // A new kind needs an entry here, because the loop runs to kActionKindCount and would
    // otherwise read past the end.
    const char* keywords[] = {"JUMP",    "BACK",         "EXEC",          "HIDE",     "QUIT",
                              "OK",      "CANCEL",       "ALLINSTALL",    "INSTALL",  "REBOOT",
                              nullptr,   nullptr,        "FILECOPYCHECK", "FILECOPY", "MESSAGE",
                              "RETRY",   "PROCEED",      "DIAG_RESOURCE", "DIAG_OS",  "DIAG_ADMIN",
                              "STARTUP", "DIAG_OPTIONAL"};
    for (int kind = 0; kind < kActionKindCount; ++kind) {
        std::unique_ptr<CAction> action(CreateActionByKind(kind));
        // A kind without a keyword must be unknown to both directions, the factory and
        // ActionKeyword. The continue also keeps the null pointer away from the string code below.
        if (keywords[kind] == nullptr) {
            EXPECT_EQ(action, nullptr) << kind;
            EXPECT_EQ(ActionKeyword(kind), nullptr) << kind;
            continue;
        }
        EXPECT_EQ(ActionKindFromKeyword(keywords[kind]), kind) << keywords[kind];
        std::string lower = keywords[kind];
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, and a plain char may be negative.
        for (char& ch : lower)
            ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(ActionKindFromKeyword(lower), kind) << lower;
        ASSERT_NE(action, nullptr) << kind;
        EXPECT_EQ(action->Kind, kind);
        // These are the values a script action starts with when its section sets nothing. OSFlag
        // has to start unset, not 0, because the OS check treats the two differently.
        EXPECT_EQ(action->Number, 0u);
        EXPECT_EQ(action->NextAction, 0u);
        EXPECT_EQ(action->MonitorClass.Interval, kDefaultMonitorInterval);
        EXPECT_FALSE(action->OSFlag.has_value());
    }
    // Only whole keywords count: a longer word, an inner blank or an empty string gives
    // kActionNone. ITEM, SOFTWARE and DIALOG name things that exist in the code but cannot be
    // asked for by keyword.
    for (const char* word : {"", "JUMPS", "ITEM", "SOFTWARE", "DIALOG", "FILE COPY"})
        EXPECT_EQ(ActionKindFromKeyword(word), kActionNone) << word;
    // The factory has to give null for numbers outside its range as well as for the two kinds that
    // are built directly.
    for (int kind : {kActionNone, kActionItem, kActionSoftware, kActionKindCount, 1000})
        EXPECT_EQ(std::unique_ptr<CAction>(CreateActionByKind(kind)), nullptr) << kind;
}

TEST(SystemActions, EveryNumber)
{
    // The last two rows carry a file part: 0x10005 is file 1 with number 5 and must give the same
    // dialog as plain 5, and 0x20003 gives the same QUIT as 3. The gaps at 0, 9 and 13 and the
    // larger numbers must be refused.
    const struct {
        unsigned long number;
        int kind;  // -1 for a dialog, -2 for none
        const char* text;
        const char* cancel;
        int icon;
        BOOL alwaysShow;
    } cases[] = {
        {0, -2, "", nullptr, 0, FALSE},
        {1, kActionOK, "", nullptr, 0, FALSE},
        {2, kActionCancel, "", nullptr, 0, FALSE},
        {3, kActionQuit, "", nullptr, 0, FALSE},
        {4, -1, "OXTAN information file error Execution program specified does not exist.", nullptr,
         4, TRUE},
        {5, -1, "Program cannot be executed due to configuration setting problem.", nullptr, 0,
         TRUE},
        {6, -1, "", "Cancel", 0, FALSE},
        {7, kActionAllInstall, "", nullptr, 0, FALSE},
        {8, -1, "", nullptr, 0, FALSE},
        {9, -2, "", nullptr, 0, FALSE},
        {10, kActionReboot, "", nullptr, 0, FALSE},
        {11, -1,
         "Opened Panel is neither 'EasyInstall' nor 'CustomInstall', SilentMode cannot be executed.",
         nullptr, 1, TRUE},
        {12, -1, "File cannot be copied due to configuration setting problem.", nullptr, 0, TRUE},
        {13, -2, "", nullptr, 0, FALSE},
        {500, -2, "", nullptr, 0, FALSE},
        {1000, -2, "", nullptr, 0, FALSE},
        {1001, -2, "", nullptr, 0, FALSE},
        {0x10005, -1, "Program cannot be executed due to configuration setting problem.", nullptr,
         0, TRUE},
        {0x20003, kActionQuit, "", nullptr, 0, FALSE},
    };
    for (const auto& c : cases) {
        CSystemActionParser parser;
        BOOL made = parser.Parse(c.number);
        // Released on failure too, so the test can see that a refused number leaves no half-built
        // action in the parser.
        std::unique_ptr<CActionObject> action(parser.Release());
        if (c.kind == -2) {
            EXPECT_FALSE(made) << c.number;
            EXPECT_EQ(action, nullptr) << c.number;
            continue;
        }
        ASSERT_TRUE(made) << c.number;
        ASSERT_NE(action, nullptr) << c.number;
        // Built-in actions do not carry the number they were asked for by, so callers have to tell
        // them apart by kind or content.
        EXPECT_EQ(action->Number, 0u) << c.number;
        if (c.kind >= 0) {
            ASSERT_EQ(action->IsDialog(), 0) << c.number;
            CAction& plain = static_cast<CAction&>(*action);
            EXPECT_EQ(plain.Kind, c.kind) << c.number;
            if (c.kind == kActionAllInstall) {
                // System action 7 differs from a scripted ALLINSTALL only in this flag, which
                // makes Run take the install button's action instead of calling InstallAll.
                EXPECT_TRUE(static_cast<CActionAllInstall&>(plain).SilentInstall);
            }
            continue;
        }
        ASSERT_EQ(action->IsDialog(), 1) << c.number;
        CActionDialog& dialog = static_cast<CActionDialog&>(*action);
        EXPECT_EQ(dialog.DialogType, kDialogTypeAsk) << c.number;
        EXPECT_EQ(dialog.Message.Text, c.text) << c.number;
        ASSERT_NE(dialog.ButtonOK, nullptr) << c.number;
        EXPECT_EQ(dialog.ButtonOK->Caption, "OK") << c.number;
        EXPECT_EQ(dialog.ButtonOK->Action, kSystemActionOK) << c.number;
        // A null caption in the table means that the button must not exist at all, which is
        // different from a button with an empty caption.
        if (c.cancel == nullptr) {
            EXPECT_EQ(dialog.ButtonCancel, nullptr) << c.number;
        } else {
            ASSERT_NE(dialog.ButtonCancel, nullptr) << c.number;
            EXPECT_EQ(dialog.ButtonCancel->Caption, c.cancel) << c.number;
            EXPECT_EQ(dialog.ButtonCancel->Action, kSystemActionCancel) << c.number;
        }
        EXPECT_EQ(dialog.IconType.Icon, c.icon) << c.number;
        EXPECT_EQ(dialog.AlwaysShow, c.alwaysShow) << c.number;
    }
}

TEST(SystemActions, TextsFromTheLoader)
{
    // The loader knows a single text and answers with an empty string for the others, so one
    // dialog shows both the loaded text and the fallback.
    CSystemActionParser parser(
        [](unsigned id) { return id == kTextOK ? std::string("Ja") : std::string(); });
    ASSERT_TRUE(parser.Parse(kSystemActionFileCopyError));
    // Target lets the dialog be read in place. Nothing is released here, so the reference is used
    // only while the parser is still alive.
    CActionDialog& dialog = static_cast<CActionDialog&>(*parser.Target());
    EXPECT_EQ(dialog.ButtonOK->Caption, "Ja");
    // A text the loader does not have comes from the built-in table.
    EXPECT_EQ(dialog.Message.Text, BuiltInSystemText(kTextFileCopy));
}

}  // namespace
