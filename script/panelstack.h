// CPanelStack: the open panels of one main script, bottom first, and the
// trash of panels closed but not yet destroyed. A popped panel stays alive
// in the trash until DeleteTrashDialog, so a control that made it close
// can finish its message with its panel still there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "script/dialogentry.h"
#include "script/panelhistory.h"

class CInfWalkInfo;
class IPanelHost;

class CPanelStack {
public:
    explicit CPanelStack(CInfWalkInfo& script) : script_(script) {}
    CPanelStack(const CPanelStack&) = delete;
    CPanelStack& operator=(const CPanelStack&) = delete;

    void SetHost(IPanelHost* host) { host_ = host; }
    IPanelHost* Host() const { return host_; }

    // Opens the panel section: TRUE when its description was read (also
    // when a diagnosis then kept it closed).
    BOOL OpenDialog(const std::string& section);
    // Pops until the top panel is named name (which stays open): TRUE; or
    // every panel and FALSE when none has that name; FALSE at once for an
    // empty name.
    BOOL DeleteDialog(const std::string& name);
    // Pops until the top panel is entry.
    BOOL DeleteDialog(const CDialogEntry* entry);
    // Pops the top panel; FALSE when none is open.
    BOOL DeleteDialog();
    void DeleteTrashDialog();
    // Pops the top panel until a popped one was a return point.
    BOOL DeleteToReturnPoint();
    // Every panel and the trash go, without notices (the script is going).
    void Clear();

    void SetPreselectedValue(ActionID action);

    CDialogEntry* Top() const { return panels_.empty() ? nullptr : panels_.back().get(); }
    size_t Count() const { return panels_.size(); }
    CDialogEntry* At(size_t index) const { return panels_[index].get(); }
    BOOL IsOpen(const std::string& name) const;
    BOOL IsOpen(const CDialogEntry* entry) const { return IndexOf(entry) >= 0; }
    // Counted from the bottom; -1 when not open.
    int IndexOf(const CDialogEntry* entry) const;
    // The lowest open panel of that name.
    CDialogEntry* Find(const std::string& name) const;
    BOOL HasReturnPoint() const;
    size_t TrashCount() const { return trash_.size(); }
    // Appends a history entry for every open panel that is not diagnostic.
    void CollectPanels(CPanelHistory& history) const;

private:
    void Push(std::unique_ptr<CDialogEntry> entry);
    std::unique_ptr<CDialogEntry> TakeTop();
    // To the trash, with the notices of a closed panel and the new top.
    void PopToTrash();
    void ReadOptions(CDialogEntry& entry, const std::string& section, const CDialogEntry* base);
    void RunDiagnosis(std::unique_ptr<CDialogEntry> entry, const std::string& diagnosticSection);
    BOOL SectionHasEntries(const std::string& section);

    CInfWalkInfo& script_;
    IPanelHost* host_ = nullptr;
    std::vector<std::unique_ptr<CDialogEntry>> panels_;
    std::vector<std::unique_ptr<CDialogEntry>> trash_;
};
