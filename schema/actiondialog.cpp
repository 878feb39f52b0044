/*
 * Fills a message dialog record from the lines of one script section. The section parser settles
 * the dialog's kind from Type first, sets the defaults, then walks the section and lets ApplyEntry
 * pass each line to the parser for its key. Those parsers read whatever line the walker stands on,
 * so they must run before it moves on. Defaults go in before the walk, so a line in the section
 * can override them.
 */
#include "schema/actiondialog.h"

#include "schema/panelparsers.h"
#include "schema/commandoption.h"
#include "schema/valueforms.h"
#include "script/infwalkinfo.h"

int DialogTypeFromKeyword(const std::string& keyword)
{
    static const struct {
        const char* word;
        int type;
    } kTypes[] = {{"ASK", kDialogTypeAsk},
                  {"INFO", kDialogTypeInfo},
                  {"LA", kDialogTypeLicence},
                  {"ABOUT", kDialogTypeAbout}};
    for (const auto& t : kTypes)
        if (IsKeyword(keyword, t.word))
            return t.type;
    return 0;
}

// The font is looked at early only when the file field is missing: either one is enough to create
// the record. With neither, nothing is made and the result just tells whether a target was passed
// in.
BOOL CLASpecParser::Parse(CInfWalkInfo& walker)
{
    std::string file;
    std::string font;
    BOOL hasFile = walker.GetField(1, file);
    if (!hasFile && !walker.GetField(2, font))
        return HasTarget();
    CLASpec& spec = MakeTarget();
    ParseText(walker, file, kTextStripQuotes);
    // Completed whether or not the file exists.
    walker.ResolvePath(file, 0);
    spec.File = file;
    // Read again because the test above skips field 2 whenever field 1 was there.
    walker.GetField(2, font);
    spec.Font = ParseFontSpecReference(walker, font);
    return TRUE;
}

BOOL CAboutStringParser::Parse(CInfWalkInfo& walker)
{
    CAboutString& about = MakeTarget();
    walker.GetField(1, about.Text1);
    ParseText(walker, about.Text1, kTextDecodeLineBreaks);
    walker.GetField(2, about.Text2);
    ParseText(walker, about.Text2, kTextDecodeLineBreaks);
    std::string font;
    // A line without a font field sets null, so the dialog falls back to its own font.
    about.Font = walker.GetField(3, font) ? ParseFontSpecReference(walker, font) : nullptr;
    return TRUE;
}

BOOL CIconTypeParser::Parse(CInfWalkInfo& walker)
{
    CIconType& icon = MakeTarget();
    std::string field;
    walker.GetField(1, field);
    StripQuotes(field);
    // An empty number field leaves Icon as it was, so the 5 preset for an ABOUT dialog survives a
    // line that names only a picture.
    if (!field.empty())
        icon.Icon = static_cast<int>(ParseSignedNumber(field));
    if (walker.GetField(2, field)) {
        ParseImageFile(walker, field);
        icon.IconFile = field;
    }
    return TRUE;
}

namespace {

std::unique_ptr<CButtonInfo> ParseButton(CInfWalkInfo& walker)
{
    CButtonInfoParser parser;
    parser.Parse(&walker);
    return std::unique_ptr<CButtonInfo>(parser.Release());
}

// Keys that match no branch are ignored, Type among them, which the caller has already read.
void ApplyEntry(CInfWalkInfo& walker, const std::string& key, CActionDialog& dialog)
{
    if (IsKeyword(key, "Message")) {
        CTextInfoParser(&dialog.Message).Parse(&walker);
    } else if (IsKeyword(key, "ButtonOK")) {
        dialog.ButtonOK = ParseButton(walker);
    } else if (IsKeyword(key, "ButtonCancel")) {
        dialog.ButtonCancel = ParseButton(walker);
    } else if (IsKeyword(key, "LASpec")) {
        // Parsed without a target so that a line giving neither file nor font leaves dialog.LASpec
        // as it was, null if no earlier line set it.
        CLASpecParser parser;
        if (parser.Parse(walker))
            dialog.LASpec.reset(parser.Release());
    } else if (IsKeyword(key, "AboutString")) {
        CAboutStringParser(&dialog.AboutString).Parse(walker);
    } else if (IsKeyword(key, "IconType")) {
        CIconTypeParser(&dialog.IconType).Parse(walker);
    } else if (IsKeyword(key, "DialogSelected")) {
        std::string name;
        walker.GetField(1, name);
        ParseText(walker, name, kTextStripQuotes);
        dialog.DialogSelected = name;
    } else if (IsKeyword(key, "Style")) {
        std::string name;
        walker.GetField(1, name);
        StripQuotes(name);
        dialog.Style = ParseDialogSpecReference(walker, name);
    }
}

}  // namespace

BOOL CActionDialogSectionParser::Parse(CInfWalkInfo& walker, const std::string& dialogSection)
{
    CSavedPosition saved(&walker);
    std::string type;
    if (!walker.FindKey(dialogSection.c_str(), "Type") || !walker.GetField(1, type))
        return HasTarget();
    int dialogType = DialogTypeFromKeyword(type);
    if (dialogType == 0)
        return HasTarget();
    // Reached only with a known Type, so a section that fails the checks above never creates or
    // changes a dialog.
    CActionDialog& dialog = MakeTarget();
    dialog.DialogType = dialogType;
    dialog.AlwaysShow = FALSE;
    dialog.DefaultButton = options_ != nullptr && options_->DefaultLicenceButton
                               ? static_cast<int>(*options_->DefaultLicenceButton)
                               : 0;
    if (dialogType == kDialogTypeAbout)
        dialog.IconType.Icon = 5;
    walker.FindKey(dialogSection.c_str(), "");
    // The body runs before NextLine, so the line that FindKey reached is applied too.
    do {
        std::string key;
        walker.GetField(0, key);
        ApplyEntry(walker, key, dialog);
    } while (walker.NextLine());
    return TRUE;
}
