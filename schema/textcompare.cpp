/*
 * Compares two strings of equal byte length by stepping through the characters of a; b is read at
 * the same offsets, and the first difference ends the walk.
 */
#include "schema/textcompare.h"

#include "system/mbcs.h"

static char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size();) {
        size_t next = mbcs::Next(a, i);
        if (next == i + 1) {
            if (FoldAscii(a[i]) != FoldAscii(b[i]))
                return false;
        } else if (a.compare(i, next - i, b, i, next - i) != 0) {
            return false;
        }
        i = next;
    }
    return true;
}
