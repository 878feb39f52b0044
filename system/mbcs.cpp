/*
 * Walks ANSI text from its start, one or two bytes at a time, because a byte seen alone does not
 * tell whether it is a trail byte. The searches and the upper-casing share one stepping function
 * and so agree on character boundaries. Trimming does its own stepping.
 */
#include "system/mbcs.h"

#include <cstring>

namespace mbcs {

size_t Next(const std::string& s, size_t i)
{
    if (i >= s.size())
        return s.size();
    if (sys::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size())
        return i + 2;
    return i + 1;
}

size_t FindLastOf(const std::string& s, const char* chars)
{
    size_t found = std::string::npos;
    for (size_t i = 0; i < s.size(); i = Next(s, i)) {
        bool single = Next(s, i) == i + 1;
        // strchr also finds the NUL that ends chars, so a NUL inside s is ruled out separately.
        if (single && std::strchr(chars, s[i]) != nullptr && s[i] != '\0')
            found = i;
    }
    return found;
}

bool EndsWithChar(const std::string& s, char c)
{
    size_t last = std::string::npos;
    for (size_t i = 0; i < s.size(); i = Next(s, i))
        last = i;
    return last != std::string::npos && last + 1 == s.size() && s[last] == c;
}

void TrimPartialChar(std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        // Next would count a dangling lead byte as a whole character, so the test is made here.
        bool lead = sys::IsLeadByte(static_cast<unsigned char>(s[i]));
        if (lead && i + 1 >= s.size()) {
            s.resize(i);
            return;
        }
        i += lead ? 2 : 1;
    }
}

void UpperCase(std::string& s)
{
    for (size_t i = 0; i < s.size(); i = Next(s, i))
        if (Next(s, i) == i + 1 && s[i] >= 'a' && s[i] <= 'z')
            s[i] = static_cast<char>(s[i] - ('a' - 'A'));
}

}  // namespace mbcs
