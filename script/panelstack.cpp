/*
 * Opens and closes the panels of a script and tells the host about it. OpenDialog pushes a new
 * entry, fills it from its section, then drops it, keeps it or hands it to RunDiagnosis, which
 * opens the diagnostic panel through OpenDialog in turn. The DeleteDialog overloads and
 * DeleteToReturnPoint close panels through PopToTrash, so pointers to those panels stay usable
 * until DeleteTrashDialog or Clear runs.
 */
#include "script/panelstack.h"

#include "script/infwalkinfo.h"
#include "script/panelhost.h"
#include "script/scriptschema.h"
#include "system/platform.h"
#include "system/tracelog.h"

BOOL CPanelStack::SectionHasEntries(const std::string& section)
{
    if (section.empty())
        return FALSE;
    script_.SavePosition(TRUE);
    BOOL found = script_.FindKey(section.c_str(), "");
    script_.SavePosition(FALSE);
    return found;
}

void CPanelStack::Push(std::unique_ptr<CDialogEntry> entry) { panels_.push_back(std::move(entry)); }

// The stack must not be empty, as back() and pop_back() on an empty vector are undefined; callers
// test for that or have pushed a panel first.
std::unique_ptr<CDialogEntry> CPanelStack::TakeTop()
{
    std::unique_ptr<CDialogEntry> top = std::move(panels_.back());
    panels_.pop_back();
    return top;
}

// The panel moves to the trash before the notices, so during PanelClosed it is already off the
// stack but still alive. Closing the last panel gives no PanelChanged.
void CPanelStack::PopToTrash()
{
    trash_.push_back(TakeTop());
    if (host_ == nullptr)
        return;
    host_->PanelClosed(*trash_.back());
    if (!panels_.empty())
        host_->PanelChanged(*Top());
}

void CPanelStack::ReadOptions(CDialogEntry& entry, const std::string& section,
                              const CDialogEntry* base)
{
    const CCommandOptionInfo* options = nullptr;
    // A base entry counts only when it has options; otherwise the host's program options apply, or
    // without a host the script's effective ones.
    if (base != nullptr && base->Options() != nullptr)
        options = base->Options();
    else if (host_ != nullptr)
        options = host_->ProgramOptions();
    else
        options = script_.EffectiveOptions();
    entry.ReadOptions(script_, section, options);
}

BOOL CPanelStack::OpenDialog(const std::string& section)
{
    IScriptSchema* schema = script_.Schema();
    if (schema == nullptr || !SectionHasEntries(section))
        return FALSE;
    TraceLV2("%s", kTraceSeparator);
    TraceLV2("%s %s", "CInfWalkInfo::OpenDialog()", section.c_str());

    // Growing the vector moves the owning pointers, not the entries, so previous and the entry
    // reference below stay valid after Push.
    CDialogEntry* previous = Top();
    std::unique_ptr<CDialogEntry> made(schema->NewDialogEntry(section));
    if (!made)
        return FALSE;
    Push(std::move(made));
    CDialogEntry& entry = *Top();
    ReadOptions(entry, section, nullptr);
    if (host_ != nullptr && host_->IsInDiag())
        entry.Diagnostic = TRUE;
    // Only the first panel does this, and only once it is on the stack with its options read,
    // because the schema's readers consult the options in effect, which are the top panel's.
    if (previous == nullptr)
        script_.ReadSystemSections();

    std::string name = section;
    if (IsMenuPanelType(entry.PanelType)) {
        unsigned long language = script_.GetLanguageCode();
        if (language == 0 && host_ != nullptr)
            language = host_->UserDefaultLanguage();
        std::vector<ActionID> preselect;
        if (entry.ReadMenuItems(script_, section, language, preselect) == 0) {
            // Nothing to offer: the panel's NoItem variant stands in for it.
            name = section + ".NoItem";
            ReadOptions(entry, name, nullptr);
            script_.ReadSystemSections();
        } else {
            // The last action wins: 3 followed by 5 leaves 5 preselected.
            for (ActionID action : preselect)
                entry.Preselected = action;
        }
    } else if (IsProgressPanelType(entry.PanelType) && previous != nullptr) {
        // A progress panel reads its options a second time, now based on those of the panel below
        // it.
        ReadOptions(entry, section, previous);
    }

    if (!entry.ReadDescription(script_, name)) {
        // Never shown, so never announced: the stack is as it was.
        panels_.pop_back();
        return FALSE;
    }
    entry.Name = name;
    // FALSE leaves the panel on the stack without a preselected action and skips the diagnosis.
    if (host_ != nullptr && !host_->ExecuteFirst()) {
        entry.Preselected = 0;
    } else if (host_ != nullptr && host_->StateMode() != kStateModeRestoring &&
               !(host_->StateMode() == kStateModeFirstScript && host_->HasSavedPanelHistory()) &&
               SectionHasEntries(name + ".Diag")) {
        RunDiagnosis(TakeTop(), name + ".Diag");
    }
    // Top is looked up afresh, since a diagnosis may have left its own panel there instead of
    // entry.
    if (host_ != nullptr && !panels_.empty())
        host_->PanelChanged(*Top());
    return TRUE;
}

// The examined panel is held here, off the stack, while its diagnostic panel is open. Repeat opens
// a fresh diagnostic entry and proceed puts the examined panel back. Abandon leaves the diagnostic
// panel open, and the examined one is destroyed on return without passing through the trash.
void CPanelStack::RunDiagnosis(std::unique_ptr<CDialogEntry> entry,
                               const std::string& diagnosticSection)
{
    host_->SetIsInDiag(TRUE);
    for (;;) {
        if (!OpenDialog(diagnosticSection)) {
            // A diagnostic panel that cannot be read checks nothing.
            Push(std::move(entry));
            break;
        }
        CDialogEntry* diagnostic = Top();
        diagnostic->ReadCheckItems(script_, diagnosticSection);
        unsigned long status = host_->CheckDiag(*diagnostic, entry->Name);
        if (status == kDiagRepeat) {
            // The first call pops whatever was opened above the diagnostic panel, the second pops
            // that panel itself.
            DeleteDialog(diagnostic);
            DeleteDialog();
            host_->Refresh();
            continue;
        }
        if (status == kDiagProceed) {
            DeleteDialog(diagnostic);
            DeleteDialog();
            Push(std::move(entry));
        } else if (status != kDiagAbandon) {
            TraceLV2("%s status = %lu flow is wrong.", "CInfWalkInfo::OpenDialog()", status);
        }
        break;
    }
    host_->SetIsInDiag(FALSE);
}

BOOL CPanelStack::DeleteDialog(const std::string& name)
{
    TraceLV2("%s", kTraceSeparator);
    TraceLV2("%s %s", "CInfWalkInfo::DeleteDialog()", name.c_str());
    if (name.empty())
        return FALSE;
    while (!panels_.empty()) {
        if (sys::CompareNoCase(Top()->Name.c_str(), name.c_str()) == 0)
            return TRUE;
        PopToTrash();
    }
    return FALSE;
}

BOOL CPanelStack::DeleteDialog(const CDialogEntry* entry)
{
    TraceLV2("%s", kTraceSeparator);
    while (!panels_.empty()) {
        if (Top() == entry)
            return TRUE;
        PopToTrash();
    }
    return FALSE;
}

BOOL CPanelStack::DeleteDialog()
{
    TraceLV2("%s", kTraceSeparator);
    TraceLV2("%s", "CInfWalkInfo::DeleteDialog()");
    if (panels_.empty())
        return FALSE;
    PopToTrash();
    return TRUE;
}

BOOL CPanelStack::DeleteToReturnPoint()
{
    while (!panels_.empty()) {
        // Read before the pop, after which Top() is a different panel. Without a return point the
        // whole stack is closed.
        BOOL returnPoint = Top()->ReturnPoint;
        PopToTrash();
        if (returnPoint)
            return TRUE;
    }
    return FALSE;
}

void CPanelStack::DeleteTrashDialog()
{
    TraceLV2("%s", "CInfWalkInfo::DeleteTrashDialog()");
    // Destroys the most recently closed panel first, an order that clear() does not promise.
    while (!trash_.empty())
        trash_.pop_back();
}

void CPanelStack::Clear()
{
    while (!panels_.empty())
        panels_.pop_back();
    trash_.clear();
}

void CPanelStack::SetPreselectedValue(ActionID action)
{
    if (CDialogEntry* top = Top())
        top->Preselected = action;
}

BOOL CPanelStack::IsOpen(const std::string& name) const
{
    for (size_t i = panels_.size(); i-- > 0;)
        if (sys::CompareNoCase(panels_[i]->Name.c_str(), name.c_str()) == 0)
            return TRUE;
    return FALSE;
}

int CPanelStack::IndexOf(const CDialogEntry* entry) const
{
    for (size_t i = 0; i < panels_.size(); ++i)
        if (panels_[i].get() == entry)
            return static_cast<int>(i);
    return -1;
}

// With two open panels of the same name this gives the lower one, while DeleteDialog(name) stops
// at the upper one.
CDialogEntry* CPanelStack::Find(const std::string& name) const
{
    for (const auto& panel : panels_)
        if (sys::CompareNoCase(panel->Name.c_str(), name.c_str()) == 0)
            return panel.get();
    return nullptr;
}

BOOL CPanelStack::HasReturnPoint() const
{
    for (const auto& panel : panels_)
        if (panel->ReturnPoint)
            return TRUE;
    return FALSE;
}

void CPanelStack::CollectPanels(CPanelHistory& history) const
{
    for (const auto& panel : panels_)
        if (!panel->Diagnostic)
            history.push_back(
                CPanelHistoryEntry{script_.FileName(), script_.ResourceName(), panel->Name});
}
