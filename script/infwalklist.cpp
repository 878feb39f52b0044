/*
 * Keeps the open main scripts as a stack and routes each panel request to the script it concerns.
 * Opening a named panel searches the open scripts first and creates a script only when none has
 * that path. Going back removes panels inside a script's own panel stack; a script dropped on the
 * way moves to closed_ and is destroyed later, by DeleteTrashDialog or the destructor. Lookups
 * walk from the top or from the bottom, and the direction decides which script wins when several
 * match.
 */
#include "script/infwalklist.h"

#include "script/panelhost.h"
#include "script/programpath.h"
#include "system/platform.h"
#include "system/tracelog.h"

namespace {

bool SameName(const std::string& a, const std::string& b)
{
    return sys::CompareNoCase(a.c_str(), b.c_str()) == 0;
}

}  // namespace

// A script's path as it would be opened now: completed from the setup base
// (the program's folder, or BASEPATH:), as every open script's path was.
std::string CInfWalkList::ScriptPath(const std::string& file) const
{
    std::string path = file;
    if (CInfWalkInfo* top = Top())
        top->ResolvePath(path, 0);
    else
        MakeProgramRelativePath(path);
    return path;
}

// Pops from the top so that no script outlives one below it; a vector's own destructor promises no
// such order. Retired scripts go last.
CInfWalkList::~CInfWalkList()
{
    while (!scripts_.empty())
        scripts_.pop_back();
    closed_.clear();
}

BOOL CInfWalkList::OpenNewScript(const std::string& file, const std::string& resource,
                                 const std::string& section, ActionID* preselected)
{
    std::unique_ptr<CInfWalkInfo> script(new CInfWalkInfo());
    script->Panels().SetHost(host_);
    // On the stack while it opens: its panels ask the stack below.
    scripts_.push_back(std::move(script));
    // On failure the script is destroyed at once instead of being retired, and preselected is left
    // untouched.
    if (!scripts_.back()->OpenInfFile(file, resource, section, scriptHost_)) {
        scripts_.pop_back();
        return FALSE;
    }
    if (preselected != nullptr) {
        CDialogEntry* top = scripts_.back()->Panels().Top();
        *preselected = top != nullptr ? top->Preselected : 0;
    }
    return TRUE;
}

// An empty file means the top script. A file without a section always opens a new script, even if
// that path is already open.
BOOL CInfWalkList::OpenInfFile(const std::string& file, const std::string& resource,
                               const std::string& section, ActionID* preselected)
{
    TraceLV2("%s", kTraceSeparator);
    TraceLV2("%s File:%s Section:%s", "CInfWalkList::OpenInfFile()", file.c_str(), section.c_str());
    if (file.empty()) {
        CInfWalkInfo* top = Top();
        if (section.empty() || top == nullptr)
            return FALSE;
        if (top->Panels().IsOpen(section))
            return top->Panels().DeleteDialog(section);
        return top->Panels().OpenDialog(section);
    }
    if (section.empty())
        return OpenNewScript(file, resource, section, preselected);

    std::string path = ScriptPath(file);
    size_t lowest = scripts_.size();
    // Searches from the top for a script with both the path and the open panel; without one,
    // lowest ends as the lowest script with the path. With A, B, A on the stack and the panel open
    // nowhere, lowest is 0; it stays 3, the stack size, when no path matches.
    for (size_t i = scripts_.size(); i-- > 0;) {
        if (!SameName(scripts_[i]->ResolvedPath(), path))
            continue;
        if (scripts_[i]->Panels().IsOpen(section)) {
            CloseAbove(i);
            scripts_[i]->Panels().DeleteDialog(section);
            return TRUE;
        }
        lowest = i;
    }
    if (lowest < scripts_.size())
        return scripts_[lowest]->Panels().OpenDialog(section);
    return OpenNewScript(file, resource, section, preselected);
}

// Needs a non-empty stack, as back() is undefined on an empty vector. Panels are taken down one by
// one until DeleteDialog reports FALSE, then the script leaves the stack.
void CInfWalkList::CloseTop()
{
    CInfWalkInfo& script = *scripts_.back();
    while (script.Panels().DeleteDialog()) {
    }
    Retire();
}

void CInfWalkList::Retire()
{
    // Moving leaves a null pointer in the slot, so pop_back destroys nothing and the script's
    // address stays valid.
    closed_.push_back(std::move(scripts_.back()));
    scripts_.pop_back();
}

void CInfWalkList::CloseAbove(size_t index)
{
    while (scripts_.size() > index + 1)
        CloseTop();
}

// The count runs over the whole stack, so a script with a single panel can be left as long as a
// panel is open below it.
BOOL CInfWalkList::BackDialog()
{
    if (GetDialogCount() < 2)
        return FALSE;
    CPanelStack& panels = Top()->Panels();
    BOOL result = panels.DeleteDialog();
    if (panels.Count() > 0 && IsProgressPanelType(panels.Top()->PanelType))
        result = panels.DeleteDialog();
    // A script without panels shows nothing: the one below is on top.
    if (panels.Count() == 0)
        Retire();
    return result;
}

BOOL CInfWalkList::CloseAllFiles()
{
    BOOL result = FALSE;
    while (!scripts_.empty()) {
        CInfWalkInfo& script = *scripts_.back();
        while (script.Panels().Count() > 0)
            result = script.Panels().DeleteDialog();
        Retire();
    }
    return result;
}

// The holder is found before anything is closed, so FALSE leaves every script in place.
BOOL CInfWalkList::ReturnToDialog(const CDialogEntry* entry)
{
    for (size_t i = scripts_.size(); i-- > 0;) {
        if (scripts_[i]->Panels().IsOpen(entry)) {
            CloseAbove(i);
            return scripts_[i]->Panels().DeleteDialog(entry);
        }
    }
    return FALSE;
}

BOOL CInfWalkList::BackToReturnPoint()
{
    for (size_t i = scripts_.size(); i-- > 0;) {
        if (scripts_[i]->Panels().HasReturnPoint()) {
            CloseAbove(i);
            return scripts_[i]->Panels().DeleteToReturnPoint();
        }
    }
    return FALSE;
}

void CInfWalkList::DeleteTrashDialog()
{
    closed_.clear();
    for (size_t i = scripts_.size(); i-- > 0;)
        scripts_[i]->Panels().DeleteTrashDialog();
}

void CInfWalkList::CloseTmpInfWalkInfo()
{
    for (size_t i = scripts_.size(); i-- > 0;)
        scripts_[i]->CloseTmpInfWalkInfo();
}

CDialogEntry* CInfWalkList::FindDialog(const std::string& file, const std::string& section) const
{
    if (file.empty()) {
        CInfWalkInfo* top = Top();
        return top != nullptr ? top->Panels().Find(section) : nullptr;
    }
    std::string path = ScriptPath(file);
    for (const auto& script : scripts_)
        if (SameName(script->ResolvedPath(), path))
            return script->Panels().Find(section);
    return nullptr;
}

int CInfWalkList::GetDialogIndex(const CDialogEntry* entry) const
{
    // Panels of the scripts below are added to the index: with two in the bottom script, the first
    // of the next one gets 2 + 0 = 2.
    int before = 0;
    for (const auto& script : scripts_) {
        int index = script->Panels().IndexOf(entry);
        if (index >= 0)
            return before + index;
        before += static_cast<int>(script->Panels().Count());
    }
    return -1;
}

// A positive result for two open panels puts b above a: indexes 1 and 3 give 2. A closed a alone
// gives -1, a closed b alone 1, and both closed 1 as well, so swapping the arguments does not flip
// the sign then.
int CInfWalkList::CompareDialogOrder(const CDialogEntry* a, const CDialogEntry* b) const
{
    if (a == nullptr || b == nullptr)
        return 0;
    int ia = GetDialogIndex(a);
    int ib = GetDialogIndex(b);
    if (ia < 0)
        return ib < 0 ? 1 : -1;
    if (ib < 0)
        return 1;
    return ib - ia;
}

int CInfWalkList::GetDialogCount() const
{
    int count = 0;
    for (const auto& script : scripts_)
        count += static_cast<int>(script->Panels().Count());
    return count;
}

void CInfWalkList::CollectPanelHistory(CPanelHistory& history, const std::string& section) const
{
    history.clear();
    for (const auto& script : scripts_)
        script->Panels().CollectPanels(history);
    CInfWalkInfo* top = Top();
    if (top == nullptr || top->FileName().empty() || section.empty())
        return;
    // FindKey moves the walker, so the probe is bracketed by the two SavePosition calls, which
    // must stay paired.
    top->SavePosition(TRUE);
    BOOL exists = top->FindKey(section.c_str(), "");
    top->SavePosition(FALSE);
    if (!exists)
        return;
    CPanelHistoryEntry wanted{top->FileName(), top->ResourceName(), section};
    // Only the newest run of entries from this script is searched. Panels P1, P2, P3 with section
    // P2 shrink to P1, P2; an entry of another script met first ends the search, and P2 is
    // appended.
    for (size_t i = history.size(); i-- > 0;) {
        const CPanelHistoryEntry& entry = history[i];
        if (!SameName(entry.File, wanted.File) || !SameName(entry.Resource, wanted.Resource))
            break;
        if (SameName(entry.Panel, wanted.Panel)) {
            history.resize(i + 1);
            return;
        }
    }
    history.push_back(wanted);
}

CActionObject* CInfWalkList::FindAction(ActionID action) const
{
    // For example, 0x000203E9 splits into script 2 and number 0x3E9 = 1001, the first number above
    // the system actions.
    if ((action & 0xFFFF) <= kFileActionBase)
        return nullptr;
    unsigned short fileId = static_cast<unsigned short>(action >> 16);
    for (size_t i = scripts_.size(); i-- > 0;)
        if (scripts_[i]->FileID() == fileId)
            return scripts_[i]->FindAction(action);
    return nullptr;
}

// Numbers up to kFileActionLast belong to the script, so panel is ignored for them; a higher
// number is looked up in panel's own map, provided that panel is open in the top script.
CActionObject* CInfWalkList::FindActionInTop(ActionID action, CDialogEntry* panel) const
{
    CInfWalkInfo* top = Top();
    unsigned long number = action & 0xFFFF;
    if (top == nullptr || number <= kFileActionBase || (action >> 16) != top->FileID())
        return nullptr;
    if (number <= kFileActionLast || panel == nullptr)
        return top->FindAction(action);
    if (!top->Panels().IsOpen(panel))
        return nullptr;
    return panel->Actions.Find(top, number);
}

CDialogEntry* CInfWalkList::TopPanel() const
{
    CInfWalkInfo* top = Top();
    return top != nullptr ? top->Panels().Top() : nullptr;
}

CDialogEntry* CInfWalkList::TopmostPanel() const
{
    // Scripts without panels are passed over, where TopPanel would return none.
    for (size_t i = scripts_.size(); i-- > 0;)
        if (CDialogEntry* panel = scripts_[i]->Panels().Top())
            return panel;
    return nullptr;
}

std::string CInfWalkList::RootDirImage() const
{
    return scripts_.empty() ? std::string() : Bottom()->Main().DirImage;
}

std::string CInfWalkList::InstallationFlag() const
{
    return scripts_.empty() ? std::string() : Bottom()->Main().InstallationFlag;
}

BOOL CInfWalkList::FirstEasyOnly() const
{
    return scripts_.empty() ? FALSE : Bottom()->Main().FirstEasyOnly;
}

ActionID CInfWalkList::ExecuteFirst() const
{
    return scripts_.empty() ? 0 : Bottom()->Main().ExecuteFirst;
}

std::string CInfWalkList::WindowCaption() const
{
    for (size_t i = scripts_.size(); i-- > 0;)
        if (!scripts_[i]->Main().WindowCaption.empty())
            return scripts_[i]->Main().WindowCaption;
    return std::string();
}

const CMenubar* CInfWalkList::Menubar() const
{
    for (size_t i = scripts_.size(); i-- > 0;)
        if (scripts_[i]->Main().Menubar)
            return scripts_[i]->Main().Menubar.get();
    return nullptr;
}

unsigned long CInfWalkList::GetLanguageCode() const
{
    CInfWalkInfo* top = Top();
    return top != nullptr ? top->GetLanguageCode() : 0;
}
