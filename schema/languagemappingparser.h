// The [LanguagesMapping] section of a script file: entries
// Code=lcid,lcid,... (numbers, or the word "default") map the current
// language to the file's language code (the rules of languagemapping.h).
#pragma once

#include "schema/parser.h"

class CInfWalkInfo;

class CLanguageMappingSectionParser : public CSectionParser<unsigned long> {
public:
    CLanguageMappingSectionParser(unsigned long* target, unsigned long currentLanguage)
        : CSectionParser<unsigned long>(target), currentLanguage_(currentLanguage)
    {
    }
    // The code goes to the target (created when none was passed); 0 when
    // the section maps nothing.
    BOOL Parse(CInfWalkInfo& walker);

private:
    unsigned long currentLanguage_;
};
