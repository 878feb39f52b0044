/*
 * Turns the walker's current line into descriptions of text elements. Given a walker, each parser
 * obtains its target first and then reads the fields by number, so even a line with empty fields
 * produces an element. With a null walker nothing is read, and the result only tells whether a
 * target already exists.
 */
#include "schema/textinfoparser.h"

#include "schema/panelfields.h"

using namespace panelfields;

BOOL CTextInfoParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    CTextInfo& text = MakeTarget();
    std::string field;
    // An empty field leaves the text of a passed-in target alone, whereas the font below is
    // assigned in any case.
    if (walker->GetField(1, field)) {
        ParseText(*walker, field, kTextDecodeLineBreaks);
        text.Text = field;
    }
    text.Font = ParseFontSpecReference(*walker, Field(*walker, 2));
    TryPointField(*walker, 3, text.Position);
    return TRUE;
}

BOOL CTextAreaInfoParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    CTextAreaInfo& area = MakeTarget();
    std::string text;
    if (walker->GetField(1, text)) {
        ParseText(*walker, text, kTextStripQuotes | kTextDecodeLineBreaks);
        area.Text = text;
    }
    area.Font = ParseFontSpecReference(*walker, Field(*walker, 2));
    TryRectField(*walker, 3, area.Rect);
    std::string align = Field(*walker, 4);
    area.Align = IsKeyword(align, "RIGHT") ? kAlignRight : IsKeyword(align, "CENTER") ? kAlignCenter : kAlignLeft;
    area.Free = IsKeyword(Field(*walker, 5), "FREE") ? 1 : 0;
    return TRUE;
}

BOOL CTextAreaInfoListParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    CTextAreaInfoList& list = MakeTarget();
    // A parser without a target creates a new area on each call; Release then hands it to the
    // list, whose unique_ptr owns it from there on.
    CTextAreaInfoParser parser;
    if (parser.Parse(walker))
        list.emplace_back(parser.Release());
    return TRUE;
}

BOOL CScrollBoxAreaInfoParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    CScrollBoxAreaInfo& area = MakeTarget();
    std::string text;
    if (walker->GetField(1, text)) {
        ParseText(*walker, text, kTextStripQuotes | kTextDecodeLineBreaks);
        area.Text = text;
    }
    area.Spec = ParseScrollBoxAreaSpecReference(*walker, Field(*walker, 2));
    TryRectField(*walker, 3, area.Rect);
    return TRUE;
}
