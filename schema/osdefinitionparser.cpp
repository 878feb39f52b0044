/*
 * Reduces the section to one number by reading line after line into an entry and testing it with
 * OSDefineMatches, stopping at the first match.
 */
#include "schema/osdefinitionparser.h"

#include <string>

#include "schema/valueforms.h"
#include "script/infwalkinfo.h"
#include "system/tracelog.h"

BOOL COSDefineParser::Parse(CInfWalkInfo& walker)
{
    COSDefine& entry = MakeTarget();
    std::string field;
    walker.GetField(1, field);
    entry.Machine = MachineFromKeyword(field);
    // A field that is not given leaves the entry's default, which for the versions means no limit
    // on that side.
    if (walker.GetField(2, field))
        entry.Platform = ParseNumber(field);
    if (walker.GetField(3, field))
        entry.MinVersion = ParseDottedVersion(field, 0);
    if (walker.GetField(4, field))
        entry.MaxVersion = ParseDottedVersion(field, 0xFFFFFFFFul);
    if (walker.GetField(5, field))
        entry.ArchMask = ParseNumber(field);
    return TRUE;
}

BOOL COSDefineSectionParser::Parse(CInfWalkInfo& walker)
{
    unsigned long& number = MakeTarget();
    number = 0;
    CSavedPosition saved(&walker);
    // A missing section is no failure: the caller gets TRUE and 0, the same as when no entry
    // matches.
    if (!walker.FindKey("os.definition", ""))
        return TRUE;
    do {
        // Made anew for each line, since the parser sets only the fields given and values of the
        // line before would otherwise remain.
        COSDefine entry;
        COSDefineParser parser(&entry);
        parser.Parse(walker);
        if (OSDefineMatches(entry, machine_)) {
            std::string key;
            walker.GetField(0, key);
            number = ParseNumber(key);
            break;
        }
    } while (walker.NextLine());
    TraceLV4("%s %s OSDefinition=%lu", "COSDefineSectionParser::Parse()", walker.FileName().c_str(),
             number);
    return TRUE;
}
