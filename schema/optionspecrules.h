// The text rules of OptionSpec entries (program arguments): single quotes
// stand for double quotes, and the window markers get the main window's
// handle.
#pragma once

#include <string>

// "OptionSpec." followed by the OPTSPECEX: value.
std::string ExtendedOptionSpecSection(const std::string& extension);

// Every single quote becomes a double quote, so a script can put double
// quotes into an argument string that the field reader would remove.
void SingleQuotesToDouble(std::string& text);

// Each "/W32", "-W32", "/W16" and "-W16" (in this order, matched with
// case) is followed by ":" and the handle as an unsigned decimal number.
void InsertWindowHandle(std::string& text, unsigned long handle);
