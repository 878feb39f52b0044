/*
 * Fills the parts of an open panel by running the matching parser over its script section.
 * ReadOptions must come before ReadMenuItems and ReadDescription, because both read under
 * EffectiveOptions.
 */
#include "schema/panelentry.h"

#include "schema/panelparsers.h"
#include "script/infwalkinfo.h"

CPanelEntry::CPanelEntry(const std::string& section)
    : CDialogEntry(PanelTypeFromSectionName(section))
{
}

void CPanelEntry::ReadOptions(CInfWalkInfo& script, const std::string& section,
                              const CCommandOptionInfo* base)
{
    COptionsParser parser;
    parser.Parse(&script, section, base);
    // Release gives null when no record was made, which is what the choice of the base below
    // relies on.
    options_.reset(parser.Release());
    // Without a record of its own the base applies; it is kept as a copy,
    // as the panel it came from may go first.
    base_.reset(!options_ && base != nullptr ? new CCommandOptionInfo(*base) : nullptr);
}

unsigned long CPanelEntry::LanguageOption() const
{
    return options_ && options_->LanguageId ? *options_->LanguageId : 0;
}

// Returns -1 when the panel has no menu items section, else the number of items left, which may be
// 0. The lines are dropped on return; only the action of a line whose number equals language is
// appended to preselect, and language 0 selects nothing.
int CPanelEntry::ReadMenuItems(CInfWalkInfo& script, const std::string& section,
                               unsigned long language, std::vector<ActionID>& preselect)
{
    CMenuListLineListParser parser(nullptr, EffectiveOptions());
    if (!parser.Parse(&script, section, PanelType, FALSE))
        return -1;
    std::unique_ptr<CMenuListLines> lines(parser.Release());
    for (const auto& line : *lines)
        if (language != 0 && static_cast<unsigned long>(line->LineNumber) == language)
            preselect.push_back(line->LineAction);
    return static_cast<int>(lines->size());
}

BOOL CPanelEntry::ReadDescription(CInfWalkInfo& script, const std::string& section)
{
    // Parsed into a new object, so a failed read keeps the former description.
    std::unique_ptr<CDialogInfo> description(new CDialogInfo(PanelType));
    CDialogInfoSectionParser parser(description.get(), EffectiveOptions());
    if (!parser.Parse(&script, section))
        return FALSE;
    description_ = std::move(description);
    return TRUE;
}

void CPanelEntry::ReadCheckItems(CInfWalkInfo& script, const std::string& section)
{
    checkItems_.clear();
    CCheckItemListParser parser(&checkItems_);
    parser.Parse(script, section);
}
