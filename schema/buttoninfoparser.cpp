/*
 * Fills a CButtonInfo from the walker's current line; the style and the action are assigned on
 * every call, while the other members change only when their field supplies a value.
 */
#include "schema/buttoninfoparser.h"

#include "schema/panelfields.h"

using namespace panelfields;

BOOL CButtonInfoParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    CButtonInfo& button = MakeTarget();
    std::string caption;
    if (walker->GetField(1, caption)) {
        ParseText(*walker, caption, 0);
        button.Caption = caption;
    }
    button.ButtonSpec = ParseButtonSpecReference(*walker, Field(*walker, 2));
    // An empty reference still registers: its number 0 names no action.
    button.Action = ParseActionReference(*walker, Field(*walker, 3));
    TryPointField(*walker, 4, button.Position);
    std::string image;
    if (TryImageField(*walker, 5, image))
        button.ImageFile = image;
    TryNumberField(*walker, 6, button.Type);
    std::string key = Field(*walker, 7);
    // ParseKeyCode is skipped for an empty field so that the default key survives.
    if (!key.empty())
        button.DefaultKey = ParseKeyCode(key);
    return TRUE;
}
