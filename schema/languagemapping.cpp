/*
 * Chooses the current language and looks up the code a mapping table gives for it. Both functions
 * work on plain values and treat 0 as no code.
 */
#include "schema/languagemapping.h"

#include "schema/valueforms.h"

bool IsDefaultLanguageWord(const std::string& field) { return IsKeyword(field, "default") != FALSE; }

unsigned long SelectCurrentLanguage(unsigned long openScriptsLanguage,
                                    std::optional<unsigned long> languageOption,
                                    unsigned long userDefaultLocale)
{
    if (openScriptsLanguage != 0)
        return openScriptsLanguage;
    // The test is for presence, so an option given as 0 still beats the user's locale.
    return languageOption ? *languageOption : userDefaultLocale;
}

unsigned long MapLanguage(const std::vector<CLanguageMappingEntry>& entries,
                          unsigned long currentLanguage)
{
    unsigned long result = 0;
    unsigned long fallback = 0;
    for (const CLanguageMappingEntry& entry : entries) {
        if (entry.Code == currentLanguage) {
            result = entry.Code;
            break;
        }
        for (const CLanguageMappingItem& item : entry.Items) {
            if (item.Default) {
                fallback = entry.Code;
            } else if (item.Language == currentLanguage) {
                // The break leaves only the item loop. With current language 1041, an entry 9
                // listing 1041 sets 9, and a later entry with code 1041 replaces it.
                result = entry.Code;
                break;
            }
        }
    }
    return result != 0 ? result : fallback;
}
