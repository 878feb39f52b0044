#include "schema/actionparsers.h"

#include <memory>

#include "schema/actiondialog.h"
#include "schema/uiinfo.h"
#include "schema/valueforms.h"
#include "script/infwalkinfo.h"
#include "system/environment.h"
#include "system/tracelog.h"

namespace {

// Drops GetField's result; callers that care test the string for being empty.
std::string Field(CInfWalkInfo& walker, int index)
{
    std::string field;
    walker.GetField(index, field);
    return field;
}

std::string StrippedField(CInfWalkInfo& walker, int index)
{
    std::string field = Field(walker, index);
    StripQuotes(field);
    return field;
}

// Quotes stripped, then substituted.
std::string SubstitutedField(CInfWalkInfo& walker, int index)
{
    std::string field = StrippedField(walker, index);
    walker.SubstituteStrings(field);
    return field;
}

// The OptionSpec value that a non-empty name gives; empty for a name no
// OptionSpec entry defines.
std::string OptionSpecValue(CInfWalkInfo& walker, const std::string& name)
{
    std::string value;
    if (!name.empty() && !walker.GetOptionSpec(name, value))
        value.clear();
    return value;
}

enum FieldRole { kProgramField, kArgumentField, kIgnoredField };

// Which part of a program entry field position (from 1) holds.
FieldRole RoleOf(int mode, unsigned position)
{
    // With EasyInstall or DriverInstall, fields 1, 2, 3 are program, argument, ignored, and field
    // 4 starts the next program. CustomInstall swaps the last two: 1 program, 2 ignored, 3
    // argument. Any other mode reads plain pairs, so field 3 is already the second program.
    switch (mode) {
    case kPanelEasyInstall:
    case kPanelDriverInstall:
        return position % 3 == 1   ? kProgramField
               : position % 3 == 2 ? kArgumentField
                                   : kIgnoredField;
    case kPanelCustomInstall:
        return position % 3 == 1   ? kProgramField
               : position % 3 == 0 ? kArgumentField
                                   : kIgnoredField;
    default: return position % 2 == 1 ? kProgramField : kArgumentField;
    }
}

// Puts the walker on the entry for key in "<panel>.<name>" or, when that
// has none and the common section counts, in "<name>".
bool FindEntry(CInfWalkInfo& walker, const std::string& panel, const char* name,
               const std::string& key, bool common)
{
    std::string section = panel + "." + name;
    return walker.FindKey(section.c_str(), key.c_str()) ||
           (common && walker.FindKey(name, key.c_str()));
}

// Field 1 of the walker's entry as an action reference; 0 when it is empty.
ActionID ActionHere(CInfWalkInfo& walker)
{
    std::string reference = Field(walker, 1);
    return reference.empty() ? 0 : ParseActionReference(walker, reference);
}

// A FileCopy path: substituted, then environment variables expanded.
bool ExpandFileCopyPath(CInfWalkInfo& walker, std::string& path)
{
    walker.SubstituteStrings(path);
    sys::ExpandEnvironment(path);
    // Measured after both expansions, because a short text in the script can grow past the limit.
    return path.size() <= kMaxFileCopyPath;
}

// Parsers given a member's address write straight into it, so a second Exec or Monitor line adds
// to the same list. Keys that match no branch are ignored.
void ApplyActionKey(CInfWalkInfo& walker, const std::string& key, CAction& action)
{
    if (IsKeyword(key, "InfSection")) {
        CInfSectionParser(&action.InfSection).Parse(walker);
    } else if (IsKeyword(key, "ResInf")) {
        action.ResInf = SubstitutedField(walker, 1);
    } else if (IsKeyword(key, "CloseMessage")) {
        action.CloseMessage = Field(walker, 1);
        ParseText(walker, action.CloseMessage, kTextDecodeLineBreaks);
    } else if (IsKeyword(key, "Exec")) {
        CExecListParser(0, &action.Exec).Parse(walker);
    } else if (IsKeyword(key, "MonitorClass")) {
        CMonitorListParser(&action.MonitorClass).Parse(walker);
    } else if (IsKeyword(key, "MonitorWindow")) {
        CMonitorListParser(&action.MonitorWindow).Parse(walker);
    } else if (IsKeyword(key, "MonitorModule")) {
        CMonitorListParser(&action.MonitorModule).Parse(walker);
    } else if (IsKeyword(key, "ExecMenuItem")) {
        CExecMenuItemParser(&action.ExecMenuItem).Parse(walker);
    } else if (IsKeyword(key, "FileCopyAction")) {
        CFileCopyActionParser(&action.FileCopyAction).Parse(walker);
    } else if (IsKeyword(key, "NextAction")) {
        action.NextAction = ParseActionReference(walker, Field(walker, 1));
    } else if (IsKeyword(key, "Async")) {
        action.Async = ParseYesFlag(Field(walker, 1));
    } else if (IsKeyword(key, "Executed")) {
        action.Executed = Field(walker, 1);
        ParseText(walker, action.Executed, kTextStripQuotes);
    } else if (IsKeyword(key, "MessageValue")) {
        action.MessageValue = ParseSignedNumber(Field(walker, 1));
    } else if (IsKeyword(key, "Skip")) {
        action.Skip = ParseYesFlag(Field(walker, 1));
    } else if (IsKeyword(key, "ControlFlag")) {
        // Launch options belong to the program actions only.
        if (action.Kind == kActionExec || action.Kind == kActionHide)
            action.ControlFlag = ParseNumber(Field(walker, 1));
    } else if (IsKeyword(key, "RequiredSpace")) {
        action.RequiredSpace = ParseSignedNumber(Field(walker, 1));
    } else if (IsKeyword(key, "OSFlag")) {
        std::string flag = StrippedField(walker, 1);
        // An empty value unsets the flag, which is not the same as setting it to 0.
        if (flag.empty())
            action.OSFlag.reset();
        else
            action.OSFlag = ParseNumber(flag);
    } else if (IsKeyword(key, "DiagLibrary")) {
        // Parsed into a fresh record and then assigned whole, so a repeated key replaces the
        // earlier one and no old library name is left behind.
        CDiagLibrary library;
        CDiagLibraryParser(&library).Parse(walker);
        action.DiagLibrary = library;
    } else if (IsKeyword(key, "SuccessValue")) {
        CSuccessValueList values;
        CSuccessValueListParser(&values).Parse(walker);
        action.SuccessValue = values;
    }
}

bool IsSoftwarePanel(const std::string& panelSection)
{
    return IsKeyword(panelSection, "EasyInstall") || IsKeyword(panelSection, "CustomInstall") ||
           IsKeyword(panelSection, "DriverInstall");
}

}  // namespace

BOOL CInfSectionParser::Parse(CInfWalkInfo& walker)
{
    CInfSection& target = MakeTarget();
    target.File = SubstitutedField(walker, 1);
    // Unlike the file name, the section name keeps its quotes; it is only substituted.
    target.Section = Field(walker, 2);
    walker.SubstituteStrings(target.Section);
    return TRUE;
}

// Programs are taken all or none. One that cannot be found empties the list, including programs
// added by earlier lines into the same target, and the result is still TRUE. Callers tell this
// from a key given without fields by GivenEmpty, which is set only for the latter. In a mode that
// reads pairs, "a.exe,OPT,b.exe" gives a.exe with the value of OPT and b.exe without arguments.
BOOL CExecListParser::Parse(CInfWalkInfo& walker)
{
    CExecList& list = MakeTarget();
    const unsigned count = walker.GetFieldCount();
    if (count == 0) {
        list.GivenEmpty = TRUE;
        return TRUE;
    }
    // The entry that argument fields fill: the last program of this key.
    CExecEntry* current = nullptr;
    for (unsigned position = 1; position <= count; ++position) {
        FieldRole role = RoleOf(mode_, position);
        if (role == kIgnoredField)
            continue;
        std::string field = Field(walker, static_cast<int>(position));
        if (role == kArgumentField) {
            // The field is the name of an OptionSpec entry, not the arguments themselves; an
            // undefined name gives empty arguments.
            if (current != nullptr && !field.empty())
                current->Arguments = OptionSpecValue(walker, field);
            continue;
        }
        // An empty program field names nothing; its arguments go nowhere.
        StripQuotes(field);
        if (field.empty()) {
            current = nullptr;
            continue;
        }
        if (!ParseProgramFile(walker, field)) {
            TraceLV3("%s program not found, no programs: '%s'", "CExecListParser::Parse()",
                     field.c_str());
            list.Entries.clear();
            return TRUE;
        }
        list.Entries.push_back(CExecEntry{field, std::string()});
        // Taken anew after each push_back, so it never points to where an entry stood before the
        // list grew.
        current = &list.Entries.back();
    }
    return TRUE;
}

// Field 1 is the polling interval in milliseconds and the rest are names: "500,A,B" polls every
// 500 ms for A and B. "0,A" or ",A" still adds A but keeps the interval the list had. Names are
// appended, not replaced.
BOOL CMonitorListParser::Parse(CInfWalkInfo& walker)
{
    CMonitorList& list = MakeTarget();
    std::string interval = Field(walker, 1);
    if (!interval.empty()) {
        // Zero or less would poll without pause: the interval stays.
        long value = ParseSignedNumber(interval);
        if (value > 0)
            list.Interval = static_cast<int>(value);
        else
            TraceLV3("%s interval %ld ignored, polling every %d ms", "CMonitorListParser::Parse()",
                     value, list.Interval);
    }
    const unsigned count = walker.GetFieldCount();
    for (unsigned position = 2; position <= count; ++position)
        list.Names.push_back(SubstitutedField(walker, static_cast<int>(position)));
    return TRUE;
}

BOOL CExecMenuItemParser::Parse(CInfWalkInfo& walker)
{
    unsigned long& target = MakeTarget();
    std::string panel = Field(walker, 1);
    std::string item = Field(walker, 2);
    // The panel and item are registered with the walker, and only the number it returns is kept in
    // the record.
    target = walker.RegisterAction(panel, item, std::string());
    return TRUE;
}

BOOL CFileCopyActionParser::Parse(CInfWalkInfo& walker)
{
    CFileCopyAction& target = MakeTarget();
    target.First = ParseActionReference(walker, StrippedField(walker, 1));
    target.Second = ParseActionReference(walker, StrippedField(walker, 2));
    return TRUE;
}

BOOL CDiagLibraryParser::Parse(CInfWalkInfo& walker)
{
    CDiagLibrary& target = MakeTarget();
    std::string library = SubstitutedField(walker, 1);
    // An empty field leaves Library unchanged and skips the path lookup.
    if (!library.empty()) {
        // Stored whether or not the file exists: loading it is the test.
        walker.ResolvePath(library, 0);
        target.Library = library;
    }
    target.Export = SubstitutedField(walker, 2);
    target.Argument = OptionSpecValue(walker, StrippedField(walker, 3));
    return TRUE;
}

BOOL CSuccessValueListParser::Parse(CInfWalkInfo& walker)
{
    CSuccessValueList& target = MakeTarget();
    // Cleared first, so the list holds the values of this line only, even in a target that was
    // used before.
    target.clear();
    // The whole list sits in field 1 and is split here: a field reading 0,3010 gives the two
    // values "0" and "3010". They stay text; nothing is converted to numbers.
    for (std::string piece : SplitCommaList(Field(walker, 1))) {
        StripQuotes(piece);
        target.push_back(piece);
    }
    return TRUE;
}

// Each file takes three fields: source, destination and the ALWAYS mark. Six fields give two
// files, starting at fields 1 and 4. A file with a path that is too long is skipped while the
// others are kept, so the result can be TRUE with an empty list.
BOOL CFileCopyParser::Parse(CInfWalkInfo& walker, const std::string& itemKey)
{
    CSavedPosition saved(&walker);
    if (itemKey.empty() || !walker.FindKey("FileCopy", itemKey.c_str()))
        return HasTarget();
    CFileCopyList& list = MakeTarget();
    const unsigned count = walker.GetFieldCount();
    for (unsigned first = 1; first <= count; first += 3) {
        CFileCopy file;
        file.Source = StrippedField(walker, static_cast<int>(first));
        file.Destination = StrippedField(walker, static_cast<int>(first + 1));
        file.Always = IsKeyword(StrippedField(walker, static_cast<int>(first + 2)), "ALWAYS");
        bool sourceFits = ExpandFileCopyPath(walker, file.Source);
        bool destinationFits = ExpandFileCopyPath(walker, file.Destination);
        // A cut path would name another file: leave the copy out.
        if (!sourceFits || !destinationFits) {
            // Logs the path that was too long, or the source when both were.
            TraceLV1("%s [%s] path longer than %u characters, file left out: '%s'",
                     "CFileCopyParser::Parse()", itemKey.c_str(),
                     static_cast<unsigned>(kMaxFileCopyPath),
                     (sourceFits ? file.Destination : file.Source).c_str());
            continue;
        }
        list.push_back(file);
    }
    return TRUE;
}

// The kind must be known before any other key is read, since it decides the class to create and
// ApplyActionKey checks it for ControlFlag. An absent or unknown ActionMode therefore ends the
// parse before anything is adopted.
BOOL CActionSectionParser::Parse(CInfWalkInfo& walker, const std::string& section)
{
    CSavedPosition saved(&walker);
    std::string mode;
    if (!walker.FindKey(section.c_str(), "ActionMode"))
        return HasTarget();
    walker.GetField(1, mode);
    CAction* action = CreateActionByKind(ActionKindFromKeyword(mode));
    if (action == nullptr)
        return HasTarget();
    AdoptTarget(action);
    // Starts over from the section's first line, so keys written above ActionMode are applied as
    // well; ActionMode itself is skipped in the loop.
    walker.FindKey(section.c_str(), "");
    do {
        std::string key;
        if (walker.GetField(0, key) && !IsKeyword(key, "ActionMode"))
            ApplyActionKey(walker, key, *action);
    } while (walker.NextLine());
    return TRUE;
}

BOOL CMenuItemActionSectionKeyParser::Parse(CInfWalkInfo& walker, const std::string& panelSection,
                                            const std::string& itemKey)
{
    if (itemKey.empty())
        return HasTarget();
    const bool software = IsSoftwarePanel(panelSection);
    const char* category = software ? "InstallableSoftware" : "ClickableItem";
    const std::string& p = panelSection;
    const char* key = itemKey.c_str();
    std::unique_ptr<CAction> action;
    {
        CSavedPosition saved(&walker);
        if (!FindEntry(walker, p, category, itemKey, true))
            return HasTarget();
        CExecList programs;
        CExecListParser(panelType_, &programs).Parse(walker);
        // Programs were named but one of them does not exist.
        if (programs.Entries.empty() && !programs.GivenEmpty)
            return HasTarget();
        if (software)
            action.reset(new CActionSoftware());
        else
            action.reset(new CActionItem());
        action->Exec = programs;

        CMonitorList* lists[] = {&action->MonitorClass, &action->MonitorWindow,
                                 &action->MonitorModule};
        const char* names[] = {"MonitorClass", "MonitorWindow", "MonitorModule"};
        for (int i = 0; i < 3; ++i)
            if (FindEntry(walker, p, names[i], itemKey, true))
                CMonitorListParser(lists[i]).Parse(walker);
    }
    if (software) {
        CSavedPosition saved(&walker);
        CActionSoftware& entry = static_cast<CActionSoftware&>(*action);
        // The panel's own entry under either name first, then the common one.
        entry.InstallBeforeAction =
            FindEntry(walker, p, "InstallBeforeAction", itemKey, false) ||
                    FindEntry(walker, p, "BeforeInstallAction", itemKey, false) ||
                    walker.FindKey("InstallBeforeAction", key) ||
                    walker.FindKey("BeforeInstallAction", key)
                ? ActionHere(walker)
                : 0;
        entry.DiskChange =
            FindEntry(walker, p, "DiskChange", itemKey, true) ? ActionHere(walker) : 0;
        entry.InstallingPanelAction =
            walker.FindKey("InstallingPanelAction", key) ? ActionHere(walker) : 0;
        entry.TimeoutAction = walker.FindKey("TimeoutAction", key) ? ActionHere(walker) : 0;
        entry.ConnectedPanelAction =
            walker.FindKey("ConnectedPanelAction", key) ? ActionHere(walker) : 0;
    }
    AdoptTarget(action.release());
    return TRUE;
}

// Runs the full parse and keeps only its result, so the answer agrees with what building the
// action would give: an item with a program that cannot be found counts as having none.
BOOL MenuItemHasAction(CInfWalkInfo& walker, const std::string& panelSection,
                       const std::string& itemKey, int panelType)
{
    CMenuItemActionSectionKeyParser parser(panelType);
    return parser.Parse(walker, panelSection, itemKey);
}

namespace {

std::unique_ptr<CButtonInfo> SystemButton(const std::string& caption, unsigned long action)
{
    std::unique_ptr<CButtonInfo> button(new CButtonInfo());
    button->Caption = caption;
    button->Action = action;
    return button;
}

}  // namespace

// The English fallback for the texts below; an unknown id gives an empty string.
std::string BuiltInSystemText(unsigned id)
{
    switch (id) {
    case kTextNoProgram:
        return "OXTAN information file error Execution program specified does not exist.";
    case kTextOK: return "OK";
    case kTextCancel: return "Cancel";
    case kTextConfiguration:
        return "Program cannot be executed due to configuration setting problem.";
    case kTextNotSilentPanel:
        return "Opened Panel is neither 'EasyInstall' nor 'CustomInstall', SilentMode cannot be executed.";
    case kTextFileCopy: return "File cannot be copied due to configuration setting problem.";
    default: return std::string();
    }
}

// A text from the callback wins. With no callback, or when it returns an empty string, the
// built-in text is used, so a button or message with a known id is never blank.
std::string CSystemActionParser::Text(unsigned id) const
{
    std::string text = texts_ ? texts_(id) : std::string();
    return text.empty() ? BuiltInSystemText(id) : text;
}

// Plain actions are created by the switch; numbers it does not know are looked up in the dialog
// table. A number found in neither creates nothing, and the result is then HasTarget().
BOOL CSystemActionParser::Parse(ActionID action)
{
    const unsigned long number = ActionNumber(action);
    CActionObject* made = nullptr;
    // The message dialogs: the text (none: the caller fills it in), Cancel
    // or not, the picture, and whether silent mode still shows it.
    struct DialogRow {
        // For example, the kSystemActionFileError row gives a dialog with the kTextNoProgram text,
        // an OK button but no Cancel, picture 4, and AlwaysShow set.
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
        // Created directly rather than by kind, because SilentInstall has to be set through the
        // concrete type before the object is held as a CActionObject.
        CActionAllInstall* install = new CActionAllInstall();
        install->SilentInstall = TRUE;
        made = install;
        break;
    }
    case kSystemActionReboot: made = CreateActionByKind(kActionReboot); break;
    default:
        for (const DialogRow& row : kDialogs) {
            if (row.number != number)
                continue;
            CActionDialog* dialog = new CActionDialog();
            dialog->DialogType = kDialogTypeAsk;
            // A row with text 0 leaves the message empty; the caller must set it before the dialog
            // is shown.
            if (row.text != 0)
                dialog->Message.Text = Text(row.text);
            // The buttons carry system action numbers themselves, so answering the dialog leads
            // back to the OK and Cancel cases above.
            dialog->ButtonOK = SystemButton(Text(kTextOK), kSystemActionOK);
            if (row.cancel)
                dialog->ButtonCancel = SystemButton(Text(kTextCancel), kSystemActionCancel);
            dialog->IconType.Icon = row.icon;
            dialog->AlwaysShow = row.alwaysShow ? TRUE : FALSE;
            made = dialog;
        }
        break;
    }
    if (made == nullptr)
        return HasTarget();
    AdoptTarget(made);
    return TRUE;
}
