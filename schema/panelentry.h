// CPanelEntry: an open panel as the schema reads it: its description, its
// options and, for a diagnostic panel, its check items. The panel stack
// (script/panelstack.h) holds it as a CDialogEntry; the controller and the
// panel dialog reach the parts through PanelEntry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schema/commandoption.h"
#include "schema/menulist.h"
#include "schema/uiinfo.h"
#include "script/dialogentry.h"

class CPanelEntry : public CDialogEntry {
public:
    explicit CPanelEntry(const std::string& section);

    void ReadOptions(CInfWalkInfo& script, const std::string& section,
                     const CCommandOptionInfo* base) override;
    const CCommandOptionInfo* Options() const override { return options_.get(); }
    unsigned long LanguageOption() const override;
    int ReadMenuItems(CInfWalkInfo& script, const std::string& section, unsigned long language,
                      std::vector<ActionID>& preselect) override;
    BOOL ReadDescription(CInfWalkInfo& script, const std::string& section) override;
    void ReadCheckItems(CInfWalkInfo& script, const std::string& section) override;

    // The options in effect while this panel is on top: its own record,
    // else the base it was read over.
    const CCommandOptionInfo* EffectiveOptions() const
    {
        return options_ ? options_.get() : base_.get();
    }
    const CDialogInfo* Description() const { return description_.get(); }
    CDialogInfo* Description() { return description_.get(); }
    const CCheckItemList& CheckItems() const { return checkItems_; }

private:
    std::unique_ptr<CCommandOptionInfo> options_;
    std::unique_ptr<CCommandOptionInfo> base_;
    std::unique_ptr<CDialogInfo> description_;
    CCheckItemList checkItems_;
};

// The schema's parts of an entry the schema made; none for none.
inline CPanelEntry* PanelEntry(CDialogEntry* entry) { return static_cast<CPanelEntry*>(entry); }
inline const CPanelEntry* PanelEntry(const CDialogEntry* entry)
{
    return static_cast<const CPanelEntry*>(entry);
}
