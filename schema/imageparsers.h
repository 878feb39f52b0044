// Parsers of the picture elements of a panel, each reading the walker's
// current line: AddImage (CAddImageParser), MovieArea (CMovieAreaInfoParser)
// and ProgressBar (CProgressBarInfoParser). Without a target each creates
// one; Parse is TRUE when a target exists afterwards.
#pragma once

#include "schema/parser.h"
#include "schema/uiinfo.h"

class CInfWalkInfo;

// Fields in pairs: a picture file (substituted, completed with the image
// folder), then its position when given.
class CAddImageParser : public CKeyParser<CAddImage> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// 1 animation file (substituted, completed from the setup base whether or
// not it exists), 2 position.
class CMovieAreaInfoParser : public CKeyParser<CMovieAreaInfo> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// 1 to 3 picture files (background, current segment, done part),
// 4 rectangle, 5 timer period in milliseconds (default 20).
class CProgressBarInfoParser : public CKeyParser<CProgressBarInfo> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};
