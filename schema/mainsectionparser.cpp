/*
 * Reads the Main section into a CMain, one entry at a time. The section parser steps through the
 * lines, and ApplyEntry sets the member that the key names from field 1 of the current line. A
 * Menubar entry goes to CMenubarParser, which reads the same line again for its two fields.
 */
#include "schema/mainsectionparser.h"

#include <memory>
#include <string>

#include "schema/scriptvalues.h"
#include "schema/valueforms.h"
#include "script/infwalkinfo.h"

namespace {

void ApplyEntry(CInfWalkInfo& walker, const std::string& key, CMain& main)
{
    std::string value;
    BOOL given = walker.GetField(1, value);
    if (IsKeyword(key, "Menubar")) {
        CMenubarParser parser;
        if (parser.Parse(walker))
            main.Menubar.reset(parser.Release());
    } else if (IsKeyword(key, "ExecuteFirst")) {
        // An empty reference still registers: its number is 0.
        main.ExecuteFirst = ParseActionReference(walker, value);
    } else if (!given) {
        // The order of the tests matters: the two keys above act even without a field 1, while
        // those below need one and otherwise keep their earlier value.
        return;
    } else if (IsKeyword(key, "DirImage")) {
        ParseText(walker, value, 0);
        walker.ResolvePath(value, 0);
        main.DirImage = value;
    } else if (IsKeyword(key, "CurrentDirImage")) {
        ParseText(walker, value, 0);
        walker.ResolvePath(value, 1);
        main.CurrentDirImage = value;
    } else if (IsKeyword(key, "InstallationFlag")) {
        ParseText(walker, value, 0);
        main.InstallationFlag = value;
    } else if (IsKeyword(key, "FirstEasyOnly")) {
        main.FirstEasyOnly = ParseYesFlag(value);
    } else if (IsKeyword(key, "DefPanelSection")) {
        // Stored as read, without the ParseText step that the caption gets.
        main.DefPanelSection = value;
    } else if (IsKeyword(key, "WindowCaption")) {
        ParseText(walker, value, 0);
        main.WindowCaption = value;
    }
}

}  // namespace

BOOL CMainSectionParser::Parse(CInfWalkInfo& walker)
{
    CSavedPosition saved(&walker);
    if (!walker.FindKey("Main", ""))
        return FALSE;
    // Made only once the section is found, so a missing section creates nothing.
    CMain& main = MakeTarget();
    do {
        std::string key;
        walker.GetField(0, key);
        ApplyEntry(walker, key, main);
    } while (walker.NextLine());
    return TRUE;
}

BOOL CMenubarParser::Parse(CInfWalkInfo& walker)
{
    std::string caption;
    std::string action;
    BOOL hasCaption = walker.GetField(1, caption);
    BOOL hasAction = walker.GetField(2, action);
    // One of the two fields is enough. With neither, a parser without a target returns FALSE, and
    // ApplyEntry keeps the menubar it had.
    if (!hasCaption && !hasAction)
        return HasTarget();
    CMenubar& menubar = MakeTarget();
    ParseText(walker, caption, 0);
    menubar.Caption = caption;
    menubar.Action = ParseActionReference(walker, action);
    return TRUE;
}
