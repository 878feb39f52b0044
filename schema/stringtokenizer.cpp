/*
 * Splits a text once, in the constructor, into pieces that are stored in order; "a,,b," split at
 * "," gives "a", "", "b" and "".
 */
#include "schema/stringtokenizer.h"

CStringTokenizer::CStringTokenizer(const std::string& text, const std::string& delimiter)
{
    if (text.empty())
        return;
    // An empty delimiter would be found at start every time, and the loop below would never end.
    if (delimiter.empty()) {
        pieces_.push_back(text);
        return;
    }
    size_t start = 0;
    for (;;) {
        size_t at = text.find(delimiter, start);
        if (at == std::string::npos) {
            pieces_.push_back(text.substr(start));
            return;
        }
        pieces_.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
}
