/*
 * Turns one raw script field into a value by combining text helpers with calls on the walker,
 * rewriting texts and paths in the caller's string and returning references as an ID or a pointer.
 */
#include "schema/scriptvalues.h"

#include <vector>

#include "schema/valueforms.h"
#include "script/infwalkinfo.h"

void ParseText(CInfWalkInfo& walker, std::string& text, unsigned options)
{
    walker.SubstituteStrings(text);
    // Must follow the substitution, so that quotes a %name% replacement brings to either end of
    // the text are stripped too.
    if (options & kTextStripQuotes)
        StripQuotes(text);
    if (options & kTextDecodeLineBreaks)
        DecodeLineBreaks(text);
}

ActionID ParseActionReference(CInfWalkInfo& walker, const std::string& field)
{
    std::vector<std::string> parts = SplitCommaList(field);
    // The size checks cover a field with fewer than two parts: "Install" gives the section Install
    // and an empty script name. The section is passed on without substitution.
    std::string section = parts.size() >= 1 ? parts[0] : std::string();
    std::string script = parts.size() >= 2 ? parts[1] : std::string();
    walker.SubstituteStrings(script);
    return walker.RegisterAction(section, std::string(), script);
}

CFontSpec* ParseFontSpecReference(CInfWalkInfo& walker, const std::string& field)
{
    return walker.GetFontSpec(field);
}

CButtonSpec* ParseButtonSpecReference(CInfWalkInfo& walker, const std::string& field)
{
    return walker.GetButtonSpec(field);
}

CScrollBoxAreaSpec* ParseScrollBoxAreaSpecReference(CInfWalkInfo& walker, const std::string& field)
{
    return walker.GetScrollBoxAreaSpec(field);
}

CDialogSpec* ParseDialogSpecReference(CInfWalkInfo& walker, const std::string& field)
{
    return walker.GetDialogSpec(field);
}

void ParseImageFile(CInfWalkInfo& walker, std::string& field)
{
    walker.SubstituteStrings(field);
    walker.GetImageFilePath(field);
}

BOOL ParseProgramFile(CInfWalkInfo& walker, std::string& field)
{
    StripQuotes(field);
    walker.SubstituteStrings(field);
    return walker.ResolvePath(field, 0);
}
