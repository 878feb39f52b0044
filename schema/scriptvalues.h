// The value forms that need the script file: texts with %name% references,
// action and spec references, picture and program files. Each takes one
// field as the field reader returned it.
#pragma once

#include <string>

#include "system/types.h"

class CButtonSpec;
class CDialogSpec;
class CFontSpec;
class CInfWalkInfo;
class CScrollBoxAreaSpec;

const unsigned kTextStripQuotes = 1;       // leading and trailing quotes go after substitution
const unsigned kTextDecodeLineBreaks = 2;  // backslash-n becomes a line feed

// Substitutes the text, then applies the options given.
void ParseText(CInfWalkInfo& walker, std::string& text, unsigned options);

// "Section" or "Section,Script" (a third part is ignored): the script name
// is substituted and (Section, no item key, Script) registered with the
// walker's own action map. The ActionID; its lower half is 0 for an empty
// reference.
ActionID ParseActionReference(CInfWalkInfo& walker, const std::string& field);

// The spec of that name through the walker's files; for font, button and
// scroll-box area specs a main script gives the system default when no
// file defines the name.
CFontSpec* ParseFontSpecReference(CInfWalkInfo& walker, const std::string& field);
CButtonSpec* ParseButtonSpecReference(CInfWalkInfo& walker, const std::string& field);
CScrollBoxAreaSpec* ParseScrollBoxAreaSpecReference(CInfWalkInfo& walker, const std::string& field);
CDialogSpec* ParseDialogSpecReference(CInfWalkInfo& walker, const std::string& field);

// A picture: substituted, then completed with the image folder.
void ParseImageFile(CInfWalkInfo& walker, std::string& field);

// A program: quotes stripped, substituted, completed from the setup base.
// TRUE when the program file exists.
BOOL ParseProgramFile(CInfWalkInfo& walker, std::string& field);
