// The [Main] section of a main script: image folders, install-state name,
// default panel, caption, the about item of the system menu and the action
// run before the first panel. Include is read by the script file set on
// its own.
#pragma once

#include "schema/parser.h"
#include "script/mainsection.h"

class CInfWalkInfo;

// Every entry of [Main] in order; an empty field is not given and keeps
// the earlier value, unlisted keys are ignored. The walker's position is
// the same afterwards.
class CMainSectionParser : public CSectionParser<CMain> {
public:
    explicit CMainSectionParser(CMain* target = nullptr) : CSectionParser<CMain>(target) {}
    // TRUE when [Main] has entries (the target is created only then).
    BOOL Parse(CInfWalkInfo& walker);
};

// Menubar=caption,action on the walker's current line: the caption
// substituted, the action a reference of the file. The record is created
// only when the line gives a caption or an action.
class CMenubarParser : public CKeyParser<CMenubar> {
public:
    explicit CMenubarParser(CMenubar* target = nullptr) : CKeyParser<CMenubar>(target) {}
    BOOL Parse(CInfWalkInfo& walker);
};
