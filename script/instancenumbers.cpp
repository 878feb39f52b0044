/*
 * Hands out script file numbers from one ordered, process-wide set.
 */
#include "script/instancenumbers.h"

#include <set>

static std::set<unsigned short>& NumbersInUse()
{
    static std::set<unsigned short> numbers;
    return numbers;
}

unsigned short TakeInstanceNumber()
{
    std::set<unsigned short>& used = NumbersInUse();
    unsigned number = 1;
    // The set is sorted, so the first mismatch marks the lowest gap: with 1, 2 and 4 held, 3 is
    // taken.
    for (unsigned short held : used) {
        if (held != number)
            break;
        ++number;
    }
    if (number > 0xFFFF)
        return 0;
    used.insert(static_cast<unsigned short>(number));
    return static_cast<unsigned short>(number);
}

void ReleaseInstanceNumber(unsigned short number)
{
    if (number != 0)
        NumbersInUse().erase(number);
}
