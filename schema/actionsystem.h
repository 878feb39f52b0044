// The built-in system actions, made from their number alone: the OK and
// Cancel answers, quitting, the silent installation, restarting, and the
// program's own error and message dialogs.
#pragma once

#include <functional>
#include <string>

#include "schema/parser.h"
#include "system/types.h"

class CActionObject;

// The texts of the program's string table that the dialogs show.
const unsigned kTextNoProgram = 1;
const unsigned kTextOK = 2;
const unsigned kTextCancel = 3;
const unsigned kTextConfiguration = 4;
const unsigned kTextNotSilentPanel = 10;
const unsigned kTextFileCopy = 11;

// The string table's English texts, for a build without the resources.
std::string BuiltInSystemText(unsigned id);

class CSystemActionParser : public CSectionParser<CActionObject> {
public:
    // texts gives the string of a string-table number (the program's
    // resources); without it the built-in English texts.
    typedef std::function<std::string(unsigned id)> TextLoader;
    explicit CSystemActionParser(TextLoader texts = nullptr) : texts_(std::move(texts)) {}

    // Makes the system action of the ActionID's low 16 bits. FALSE, and no
    // action, for 0, 9, 13 to 1000 and every script action number.
    BOOL Parse(ActionID action);

private:
    std::string Text(unsigned id) const;

    TextLoader texts_;
};
