/*
 * Builds the description of a panel from the lines of its script section. The section parser walks
 * the entries in order, and ApplyEntry decides by field 0, the key, which element parser reads the
 * rest of that line. The walker's current line is the state they share, so the parsers here that
 * look up a section of their own save the walker's position first. Many elements are parsed into a
 * fresh object that replaces the earlier one; a few parsers are handed the existing part and
 * change or extend it in place. The two software lookups at the end start from an item key instead
 * of a current line.
 */
#include "schema/panelparsers.h"

#include "schema/menulist.h"
#include "system/tracelog.h"

using namespace panelfields;

namespace {

const char kTextAreaPrefix[] = "TEXTAREA";
// sizeof counts the terminating zero, so 9 - 1 gives the 8 letters.
const size_t kTextAreaPrefixLength = sizeof(kTextAreaPrefix) - 1;

// "TEXTAREA" and at least one more character, in any case. A double-byte
// character cannot match: its lead byte is no letter.
bool IsTextAreaKey(const std::string& key)
{
    // The size must exceed 8, so a bare "TEXTAREA" is refused while "TextArea1" with its 9
    // characters passes.
    return key.size() > kTextAreaPrefixLength &&
           IsKeyword(key.substr(0, kTextAreaPrefixLength), kTextAreaPrefix);
}

// The button a key names: 0 to 4 for Button1 to Button5, else -1.
int ButtonIndex(const std::string& key)
{
    static const char* const kButtons[kPanelButtonCount] = {"Button1", "Button2", "Button3",
                                                            "Button4", "Button5"};
    for (int i = 0; i < kPanelButtonCount; ++i)
        if (IsKeyword(key, kButtons[i]))
            return i;
    // ApplyEntry tests for >= 0, so -1 lets the key go on to the remaining comparisons.
    return -1;
}

// Parses the line into an object of its own and swaps it in whole, so nothing of an earlier entry
// for the same key survives, not even fields the later line leaves out. Release has to hand the
// object over before the parser goes out of scope, because the parser deletes what it still owns.
template <class Parser, class Part>
void Replace(CInfWalkInfo& walker, std::unique_ptr<Part>& part)
{
    Parser parser;
    if (parser.Parse(&walker))
        part.reset(parser.Release());
}

void ApplyEntry(CInfWalkInfo& walker, const std::string& key, CDialogInfo& info)
{
    // Set inside the condition of the button branch below and used only there.
    int button;
    if (IsKeyword(key, "TitleString")) {
        Replace<CTextInfoParser>(walker, info.Title);
    } else if (IsKeyword(key, "Message")) {
        Replace<CTextInfoParser>(walker, info.Message);
    } else if (IsKeyword(key, "ScreenImage")) {
        std::string image = Field(walker, 1);
        // An empty field keeps the picture an earlier ScreenImage line gave.
        if (!image.empty()) {
            ParseImageFile(walker, image);
            info.ScreenImage = image;
        }
    } else if (IsKeyword(key, "AddImage")) {
        Replace<CAddImageParser>(walker, info.AddImages);
    } else if (IsKeyword(key, "ScreenColor")) {
        // Present once the key is, even when the value is no colour.
        info.ScreenColor = ParseColor(Field(walker, 1));
    } else if ((button = ButtonIndex(key)) >= 0) {
        Replace<CButtonInfoParser>(walker, info.Buttons[static_cast<size_t>(button)]);
    } else if (IsKeyword(key, "MenuList")) {
        // Works on the panel's own MenuList instead of a fresh object, so fields left out of a
        // second line keep what the first one set.
        CMenuListParser(&info.MenuList).Parse(&walker);
    } else if (IsKeyword(key, "DiskSpace")) {
        Replace<CTextInfoParser>(walker, info.DiskSpace);
    } else if (IsKeyword(key, "StatusPosition")) {
        CStatusPositionParser(&info.StatusPosition).Parse(&walker);
    } else if (IsKeyword(key, "InstallingTitlePosition")) {
        TryPointField(walker, 1, info.InstallingTitlePosition);
    } else if (IsKeyword(key, "SavePoint")) {
        std::string mode = Field(walker, 1);
        StripQuotes(mode);
        info.SavePoint = ParseSavePoint(mode, info.SavePointName);
    } else if (IsKeyword(key, "ScrollBoxArea")) {
        Replace<CScrollBoxAreaInfoParser>(walker, info.ScrollBoxArea);
    } else if (IsKeyword(key, "MovieArea")) {
        Replace<CMovieAreaInfoParser>(walker, info.MovieArea);
    } else if (IsKeyword(key, "ProgressBar")) {
        Replace<CProgressBarInfoParser>(walker, info.ProgressBar);
    } else if (IsTextAreaKey(key)) {
        // The list parser gets the panel's list as its target and appends to it, so two such lines
        // give two areas.
        CTextAreaInfoListParser(&info.TextAreas).Parse(&walker);
    }
}

}  // namespace

int ParseSavePoint(const std::string& value, std::string& name)
{
    // Cleared before the mode is decided, so a name left by an earlier SavePoint line does not
    // outlive a later "Yes" or "No".
    name.clear();
    if (value.empty() || IsKeyword(value, "No"))
        return kSavePointNo;
    if (IsKeyword(value, "Yes"))
        return kSavePointYes;
    if (IsKeyword(value, "Clear"))
        return kSavePointClear;
    name = value;
    return kSavePointNamed;
}

BOOL CStatusPositionParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    CStatusPosition& status = MakeTarget();
    TryPointField(*walker, 1, status.Position);
    std::string upper = Field(*walker, 2);
    StripQuotes(upper);
    // A given field other than "UPPER" sets 0, which undoes an earlier "UPPER"; an empty field
    // leaves the flag alone.
    if (!upper.empty())
        status.Upper = IsKeyword(upper, "UPPER") ? 1 : 0;
    return TRUE;
}

BOOL CDialogInfoSectionParser::Parse(CInfWalkInfo* walker, const std::string& panelSection)
{
    if (walker == nullptr)
        return FALSE;
    CSavedPosition saved(walker);
    // Tested before any target is made: a section without entries returns FALSE and creates no
    // description.
    if (panelSection.empty() || !walker->FindKey(panelSection.c_str(), ""))
        return FALSE;
    // Only a description made here is typed by the section name; one passed in keeps the PanelType
    // its caller set.
    if (Target() == nullptr)
        MakeTarget().PanelType = PanelTypeFromSectionName(panelSection);
    CDialogInfo& info = *Target();
    // FindKey has already placed the walker on the first entry, so the body runs before the first
    // NextLine.
    do {
        ApplyEntry(*walker, Field(*walker, 0), info);
    } while (walker->NextLine());

    // Reads the menu lines once the panel's own entries are done. They go into the same
    // description and are read by its PanelType, which must be set by now.
    CMenuListLineListParser lines(&info.MenuList.Lines, options_);
    lines.Parse(walker, panelSection, info.PanelType, TRUE);
    TraceLV4("%s %s type=%d lines=%lu", "CDialogInfoSectionParser::Parse()", panelSection.c_str(),
             info.PanelType, static_cast<unsigned long>(info.MenuList.Lines.size()));
    return TRUE;
}

BOOL CButtonInfoParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    CButtonInfo& button = MakeTarget();
    std::string caption;
    // When the field cannot be read the caption keeps its default; the later fields are read all
    // the same.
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
    // ParseCode is skipped for an empty field, so DefaultKey keeps its default.
    if (!key.empty())
        button.DefaultKey = ParseKeyCode(key);
    return TRUE;
}

BOOL CTextInfoParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    CTextInfo& text = MakeTarget();
    std::string field;
    if (walker->GetField(1, field)) {
        // Without kTextStripQuotes, unlike the text area and the scroll box, so quotes that
        // substitution brings in stay in the text.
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
    area.Align = IsKeyword(align, "RIGHT")    ? kAlignRight
                 : IsKeyword(align, "CENTER") ? kAlignCenter
                                              : kAlignLeft;
    area.Free = IsKeyword(Field(*walker, 5), "FREE") ? 1 : 0;
    return TRUE;
}

BOOL CTextAreaInfoListParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    CTextAreaInfoList& list = MakeTarget();
    CTextAreaInfoParser parser;
    // Having no target, the inner parser makes a new area for each line; Release passes that area
    // to the list.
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

BOOL CAddImageParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    CAddImage& images = MakeTarget();
    unsigned count = walker->GetFieldCount();
    // Field 1 is a picture, field 2 its position, field 3 the next picture. With three fields the
    // loop runs for 1 and 3, and the second picture keeps its default position because field 4 is
    // empty. An empty picture field still adds an entry, so picture i stays tied to field 2 * i +
    // 1.
    for (unsigned index = 1; index <= count; index += 2) {
        CAddImageEntry entry;
        entry.File = Field(*walker, static_cast<int>(index));
        StripQuotes(entry.File);
        ParseImageFile(*walker, entry.File);
        TryPointField(*walker, static_cast<int>(index + 1), entry.Position);
        images.Images.push_back(std::move(entry));
    }
    return TRUE;
}

BOOL CMovieAreaInfoParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    CMovieAreaInfo& movie = MakeTarget();
    std::string file = Field(*walker, 1);
    StripQuotes(file);
    if (!file.empty()) {
        // Names are substituted first, because the path can be completed only from the final text.
        walker->SubstituteStrings(file);
        // The animation control reports a missing file itself.
        walker->ResolvePath(file, 0);
        movie.File = file;
    }
    TryPointField(*walker, 2, movie.Position);
    return TRUE;
}

BOOL CProgressBarInfoParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    CProgressBarInfo& bar = MakeTarget();
    // Each field is optional by itself: an empty one leaves its default and does not stop the ones
    // after it.
    TryImageField(*walker, 1, bar.BackImage);
    TryImageField(*walker, 2, bar.SegmentImage);
    TryImageField(*walker, 3, bar.DoneImage);
    TryRectField(*walker, 4, bar.Rect);
    TryNumberField(*walker, 5, bar.Period);
    return TRUE;
}

BOOL CSoftwareOrderParser::Parse(CInfWalkInfo* walker)
{
    // Stricter than the other parsers: the panel and the item key are input from the target, so
    // none can be created here.
    if (walker == nullptr || Target() == nullptr)
        return FALSE;
    CInstallResult& result = *Target();
    CSavedPosition saved(walker);
    std::string panelSpecific = CompanionSection(result.PanelSection, "InstallableSoftware");
    // The common section is tried only if the panel's own one has no entries. An item missing from
    // an existing panel section is not looked up in the common one.
    if (!walker->FindKey(panelSpecific.c_str(), "") && !walker->FindKey("InstallableSoftware", ""))
        return FALSE;
    int position = 0;
    do {
        // Counts every entry passed, matching or not: for the keys A, B, C the item "b" gets Order
        // 2.
        ++position;
        std::string key;
        walker->GetField(0, key);
        StripQuotes(key);
        if (IsKeyword(key, result.ItemKey.c_str())) {
            result.Order = position;
            return TRUE;
        }
    } while (walker->NextLine());
    return FALSE;
}

namespace {

// Reads one field of the current line and replaces the string names in it; quotes and line breaks
// are left as they are.
std::string Substituted(CInfWalkInfo& walker, int index)
{
    std::string text = Field(walker, index);
    ParseText(walker, text, 0);
    return text;
}

// Every "%1" becomes value; the inserted text is not searched again. "%"
// and "1" are never trail bytes, so a byte search is safe.
void ReplaceFirstText(std::string& text, const std::string& value)
{
    // The search resumes behind the inserted value, so a value that itself holds "%1" cannot loop
    // for ever: "a%1b" with "x%1" becomes "ax%1b" and stops.
    for (size_t at = text.find("%1"); at != std::string::npos;
         at = text.find("%1", at + value.size())) {
        text.replace(at, 2, value);
    }
}

}  // namespace

BOOL CStatusWindowSoftwareParser::Parse(CInfWalkInfo* walker, const std::string& itemKey)
{
    // Without an entry the result depends on the caller: TRUE with its target untouched if it
    // passed one, else FALSE.
    if (walker == nullptr || itemKey.empty())
        return HasTarget();
    CSavedPosition saved(walker);
    if (!walker->FindKey("StatusWindowSoftware", itemKey.c_str()))
        return HasTarget();
    CStatusWindowSoftware& software = MakeTarget();
    software.Text1 = Substituted(*walker, 1);
    software.Text2 = Substituted(*walker, 2);
    software.Text3 = Substituted(*walker, 3);
    // Must follow the reading of Text1, whose substituted form is what gets inserted.
    ReplaceFirstText(software.Text3, software.Text1);
    software.Font1 = ParseFontSpecReference(*walker, Field(*walker, 4));
    software.Font2 = ParseFontSpecReference(*walker, Field(*walker, 5));
    software.Font3 = ParseFontSpecReference(*walker, Field(*walker, 6));
    software.Font4 = ParseFontSpecReference(*walker, Field(*walker, 7));
    return TRUE;
}
