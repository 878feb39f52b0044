// Environment variables in texts, as the system expands them: every
// %NAME% of a defined variable is replaced by its value; other percent
// signs stay as they are.
#pragma once

#include <string>

namespace sys {

// Expands text in place. FALSE (text unchanged) when the system could not
// expand it.
bool ExpandEnvironment(std::string& text);

}  // namespace sys
