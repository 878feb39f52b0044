/*
 * Turns a panel section into a CDialogInfo, one entry at a time. The section parser finds the
 * first entry and steps through the rest, while ApplyEntry chooses the part by the key in field 0
 * and lets a smaller parser read the remaining fields. They all work on the walker's current line,
 * so an entry must be fully read before the walker moves on. The menu lines follow in a second
 * pass, which needs the panel type settled in the first.
 */
#include "schema/dialoginfoparser.h"

#include "schema/buttoninfoparser.h"
#include "schema/imageparsers.h"
#include "schema/menulistparser.h"
#include "schema/panelfields.h"
#include "schema/textinfoparser.h"
#include "system/tracelog.h"

using namespace panelfields;

namespace {

const char kTextAreaPrefix[] = "TEXTAREA";
// The terminating zero is not counted, so the length is 8: TEXTAREA alone is refused and
// TextArea1, with 9 characters, is accepted.
const size_t kTextAreaPrefixLength = sizeof(kTextAreaPrefix) - 1;

// "TEXTAREA" and at least one more character, in any case. A double-byte
// character cannot match: its lead byte is no letter.
bool IsTextAreaKey(const std::string& key)
{
    return key.size() > kTextAreaPrefixLength &&
           IsKeyword(key.substr(0, kTextAreaPrefixLength), kTextAreaPrefix);
}

// The button a key names: 0 to 4 for Button1 to Button5, else -1.
int ButtonIndex(const std::string& key)
{
    static const char* const kButtons[kPanelButtonCount] = {"Button1", "Button2", "Button3", "Button4",
                                                            "Button5"};
    for (int i = 0; i < kPanelButtonCount; ++i)
        if (IsKeyword(key, kButtons[i]))
            return i;
    return -1;
}

// The parser starts without a target and so makes a new part, whose ownership Release passes to
// the pointer. The old part is freed only when Parse gives TRUE; after a failure it stays.
template <class Parser, class Part>
void Replace(CInfWalkInfo& walker, std::unique_ptr<Part>& part)
{
    Parser parser;
    if (parser.Parse(&walker))
        part.reset(parser.Release());
}

void ApplyEntry(CInfWalkInfo& walker, const std::string& key, CDialogInfo& info)
{
    int button;
    if (IsKeyword(key, "TitleString")) {
        Replace<CTextInfoParser>(walker, info.Title);
    } else if (IsKeyword(key, "Message")) {
        Replace<CTextInfoParser>(walker, info.Message);
    } else if (IsKeyword(key, "ScreenImage")) {
        std::string image = Field(walker, 1);
        // An empty field keeps the picture of an earlier entry.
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
        // button was set by the condition above, which lies in 0 to 4 here.
        Replace<CButtonInfoParser>(walker, info.Buttons[static_cast<size_t>(button)]);
    } else if (IsKeyword(key, "MenuList")) {
        // Parsed straight into the existing record instead of through Replace, so what an earlier
        // entry set is not thrown away.
        CMenuListParser(&info.MenuList).Parse(&walker);
    } else if (IsKeyword(key, "DiskSpace")) {
        Replace<CTextInfoParser>(walker, info.DiskSpace);
    } else if (IsKeyword(key, "StatusPosition")) {
        CStatusPositionParser(&info.StatusPosition).Parse(&walker);
    } else if (IsKeyword(key, "InstallingTitlePosition")) {
        TryPointField(walker, 1, info.InstallingTitlePosition);
    } else if (IsKeyword(key, "SavePoint")) {
        std::string mode = Field(walker, 1);
        // The quotes come off first, so that a quoted Yes still matches the keyword and a mark
        // name is kept without them.
        StripQuotes(mode);
        info.SavePoint = ParseSavePoint(mode, info.SavePointName);
    } else if (IsKeyword(key, "ScrollBoxArea")) {
        Replace<CScrollBoxAreaInfoParser>(walker, info.ScrollBoxArea);
    } else if (IsKeyword(key, "MovieArea")) {
        Replace<CMovieAreaInfoParser>(walker, info.MovieArea);
    } else if (IsKeyword(key, "ProgressBar")) {
        Replace<CProgressBarInfoParser>(walker, info.ProgressBar);
    } else if (IsTextAreaKey(key)) {
        CTextAreaInfoListParser(&info.TextAreas).Parse(&walker);
    }
}

}  // namespace

// value and name must be different strings, because name is emptied before value is read. Clearing
// it first also drops the mark name of an earlier entry: after "Step2" gave kSavePointNamed, a
// later "No" leaves name empty.
int ParseSavePoint(const std::string& value, std::string& name)
{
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
    // With no line to read, the answer only tells whether the caller passed a target.
    if (walker == nullptr)
        return HasTarget();
    CStatusPosition& status = MakeTarget();
    TryPointField(*walker, 1, status.Position);
    std::string upper = Field(*walker, 2);
    StripQuotes(upper);
    // An empty field 2 leaves Upper as it was; a word other than UPPER sets it to 0.
    if (!upper.empty())
        status.Upper = IsKeyword(upper, "UPPER") ? 1 : 0;
    return TRUE;
}

BOOL CDialogInfoSectionParser::Parse(CInfWalkInfo* walker, const std::string& panelSection)
{
    if (walker == nullptr)
        return FALSE;
    CSavedPosition saved(walker);
    // The empty key stands for the section's first entry. Leaving here, before MakeTarget, means
    // that a section without entries creates no description.
    if (panelSection.empty() || !walker->FindKey(panelSection.c_str(), ""))
        return FALSE;
    // A description passed in keeps its own PanelType; only one made here is typed by the section
    // name.
    if (Target() == nullptr)
        MakeTarget().PanelType = PanelTypeFromSectionName(panelSection);
    CDialogInfo& info = *Target();
    do {
        ApplyEntry(*walker, Field(*walker, 0), info);
    } while (walker->NextLine());

    // The result is not checked, so a panel without menu lines still counts as parsed.
    CMenuListLineListParser lines(&info.MenuList.Lines, options_);
    lines.Parse(walker, panelSection, info.PanelType, TRUE);
    TraceLV4("%s %s type=%d lines=%lu", "CDialogInfoSectionParser::Parse()", panelSection.c_str(),
             info.PanelType, static_cast<unsigned long>(info.MenuList.Lines.size()));
    return TRUE;
}
