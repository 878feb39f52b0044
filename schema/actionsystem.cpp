/*
 * Builds an action object from a system action number alone, with no script section to read. Parse
 * reduces the ActionID to its number, then makes either a plain answer action or a dialog
 * described by one row of a local table, and passes the object to the parser base as its target.
 * The dialog and button texts go through Text, which asks the loader given at construction first
 * and falls back to the built-in English.
 */
#include "schema/actionsystem.h"

#include <memory>

#include "schema/actiondialog.h"
#include "schema/actions.h"

namespace {

std::unique_ptr<CButtonInfo> SystemButton(const std::string& caption, unsigned long action)
{
    std::unique_ptr<CButtonInfo> button(new CButtonInfo());
    button->Caption = caption;
    button->Action = action;
    return button;
}

}  // namespace

std::string BuiltInSystemText(unsigned id)
{
    switch (id) {
    case kTextNoProgram:
        return "OXTAN information file error Execution program specified does not exist.";
    case kTextOK: return "OK";
    case kTextCancel: return "Cancel";
    case kTextConfiguration: return "Program cannot be executed due to configuration setting problem.";
    case kTextNotSilentPanel:
        return "Opened Panel is neither 'EasyInstall' nor 'CustomInstall', SilentMode cannot be executed.";
    case kTextFileCopy: return "File cannot be copied due to configuration setting problem.";
    default: return std::string();
    }
}

std::string CSystemActionParser::Text(unsigned id) const
{
    // An empty std::function throws when called, so it is tested first.
    std::string text = texts_ ? texts_(id) : std::string();
    // An empty string from the loader counts as a missing text. A number that the built-in texts
    // do not know either gives an empty result.
    return text.empty() ? BuiltInSystemText(id) : text;
}

BOOL CSystemActionParser::Parse(ActionID action)
{
    const unsigned long number = ActionNumber(action);
    CActionObject* made = nullptr;
    // The message dialogs: the text (none: the caller fills it in), Cancel
    // or not, the picture, and whether silent mode still shows it.
    struct DialogRow {
        unsigned long number;
        unsigned text;
        bool cancel;
        int icon;
        bool alwaysShow;
    };
    static const DialogRow kDialogs[] = {
        {kSystemActionFileError, kTextNoProgram, false, 4, true},
        {kSystemActionConfigError, kTextConfiguration, false, 0, true},
        {kSystemActionConfirm, 0, true, 0, false},
        {kSystemActionCloseMessage, 0, false, 0, false},
        {kSystemActionNotSilentPanel, kTextNotSilentPanel, false, 1, true},
        {kSystemActionFileCopyError, kTextFileCopy, false, 0, true},
    };
    switch (number) {
    case kSystemActionOK: made = CreateActionByKind(kActionOK); break;
    case kSystemActionCancel: made = CreateActionByKind(kActionCancel); break;
    case kSystemActionQuit: made = CreateActionByKind(kActionQuit); break;
    case kSystemActionSilentInstall: {
        CActionAllInstall* install = new CActionAllInstall();
        install->SilentInstall = TRUE;
        made = install;
        break;
    }
    case kSystemActionReboot: made = CreateActionByKind(kActionReboot); break;
    default:
        // The loop does not stop at a match, so the numbers in kDialogs must stay unique: a second
        // match would overwrite made and lose the first dialog.
        for (const DialogRow& row : kDialogs) {
            if (row.number != number)
                continue;
            CActionDialog* dialog = new CActionDialog();
            dialog->DialogType = kDialogTypeAsk;
            if (row.text != 0)
                dialog->Message.Text = Text(row.text);
            // The button's action is itself a built-in number, one that this same method turns
            // into kActionOK.
            dialog->ButtonOK = SystemButton(Text(kTextOK), kSystemActionOK);
            if (row.cancel)
                dialog->ButtonCancel = SystemButton(Text(kTextCancel), kSystemActionCancel);
            dialog->IconType.Icon = row.icon;
            dialog->AlwaysShow = row.alwaysShow ? TRUE : FALSE;
            made = dialog;
        }
        break;
    }
    // Nothing was made, so a target held from before is left alone and decides the result.
    if (made == nullptr)
        return HasTarget();
    AdoptTarget(made);
    return TRUE;
}
