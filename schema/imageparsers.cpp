/*
 * Reads the picture entries of a panel from the walker's current line into the parser's target,
 * making one when the caller gave none. With a null walker nothing is read or made, and the result
 * only tells whether a target was passed.
 */
#include "schema/imageparsers.h"

#include "schema/panelfields.h"

using namespace panelfields;

BOOL CAddImageParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    CAddImage& images = MakeTarget();
    unsigned count = walker->GetFieldCount();
    // Fields go in pairs: with 3 fields, the first entry takes 1 and 2, and the second takes 3 and
    // asks for a field 4 that is absent, so its position keeps its default.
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
        // Substitution comes before path completion, because a variable may supply part of the
        // path.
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
    TryImageField(*walker, 1, bar.BackImage);
    TryImageField(*walker, 2, bar.SegmentImage);
    TryImageField(*walker, 3, bar.DoneImage);
    TryRectField(*walker, 4, bar.Rect);
    TryNumberField(*walker, 5, bar.Period);
    return TRUE;
}
