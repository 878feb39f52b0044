// The rules of the LanguagesMapping table, which maps the current language
// to the language code of a script file, and of the current language
// itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

// One field of an entry: the word "default", or a language id.
struct CLanguageMappingItem {
    bool Default = false;
    unsigned long Language = 0;
};

// Code=lcid,lcid,... with its key read as a number.
struct CLanguageMappingEntry {
    unsigned long Code = 0;
    std::vector<CLanguageMappingItem> Items;
};

// The word "default" in any case.
bool IsDefaultLanguageWord(const std::string& field);

// The language of an open script file when one has a non-zero code, else
// the N: option when given, else the user's default locale id.
unsigned long SelectCurrentLanguage(unsigned long openScriptsLanguage,
                                    std::optional<unsigned long> languageOption,
                                    unsigned long userDefaultLocale);

// The entries in order: an entry whose code is the current language gives
// that code at once; otherwise an entry listing the current language gives
// its code (a later entry may still change it), and a "default" item makes
// its code the fallback. No code found gives the fallback, else 0.
unsigned long MapLanguage(const std::vector<CLanguageMappingEntry>& entries,
                          unsigned long currentLanguage);
