/*
 * Expands variables in one pass from left to right, building the result apart from text. Inserted
 * values are not scanned again, so a percent sign inside a value stays literal.
 */
#include "system/environment.h"

#include <cstdlib>

namespace sys {

bool ExpandEnvironment(std::string& text)
{
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t open = text.find('%', at);
        if (open == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, open - at);
        size_t close = text.find('%', open + 1);
        if (close == std::string::npos) {
            out.append(text, open, std::string::npos);
            break;
        }
        std::string name = text.substr(open + 1, close - open - 1);
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value != nullptr) {
            out += value;
            at = close + 1;
        } else {
            // Not a variable: the percent sign stays and the next one may
            // open a name.
            out += '%';
            // In "100% of %HOME%" the name " of " is undefined, so the scan resumes after the
            // first sign and still finds HOME.
            at = open + 1;
        }
    }
    text.swap(out);
    return true;
}

}  // namespace sys
