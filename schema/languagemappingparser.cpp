/*
 * Collects the LanguagesMapping entries in file order, then lets MapLanguage choose the code for
 * the current language. The whole table is read first because a later entry can change the choice.
 * Without the section the list is empty, so the code is 0 and Parse still returns TRUE.
 */
#include "schema/languagemappingparser.h"

#include <string>
#include <vector>

#include "schema/languagemapping.h"
#include "schema/valueforms.h"
#include "script/infwalkinfo.h"
#include "system/tracelog.h"

BOOL CLanguageMappingSectionParser::Parse(CInfWalkInfo& walker)
{
    unsigned long& code = MakeTarget();
    code = 0;
    std::vector<CLanguageMappingEntry> entries;
    {
        CSavedPosition saved(&walker);
        if (walker.FindKey("LanguagesMapping", "")) {
            do {
                CLanguageMappingEntry entry;
                std::string field;
                walker.GetField(0, field);
                entry.Code = ParseNumber(field);
                unsigned count = walker.GetFieldCount();
                for (unsigned i = 1; i <= count; ++i) {
                    walker.GetField(static_cast<int>(i), field);
                    CLanguageMappingItem item;
                    // The word is tested before any number is read; a default item keeps Language
                    // at 0.
                    item.Default = IsDefaultLanguageWord(field);
                    if (!item.Default)
                        item.Language = ParseNumber(field);
                    entry.Items.push_back(item);
                }
                // An entry without items is kept too, since its code alone can match.
                entries.push_back(entry);
            } while (walker.NextLine());
        }
    }
    code = MapLanguage(entries, currentLanguage_);
    TraceLV4("%s %s Language=%lu LanguageCode=%lu", "CLanguageMappingSectionParser::Parse()",
             walker.FileName().c_str(), currentLanguage_, code);
    return TRUE;
}
