// Builders of os.definition entries and versions for the tests.
#pragma once

#include <optional>

#include "schema/systemsections.h"

namespace osdefinitiontest {

inline CDottedVersion V(unsigned long major, unsigned long minor, unsigned long build)
{
    CDottedVersion v;
    v.Major = major;
    v.Minor = minor;
    v.Build = build;
    return v;
}

// Leave archMask out for no architecture limit; passing 0 sets a mask that is present and matches
// no machine. Swapping min and max still compiles, but gives a range that admits nothing unless
// they are equal.
inline COSDefine Entry(int machine, unsigned long platform, CDottedVersion min, CDottedVersion max,
                       std::optional<unsigned long> archMask = {})
{
    COSDefine entry;
    entry.Machine = machine;
    entry.Platform = platform;
    entry.MinVersion = min;
    entry.MaxVersion = max;
    entry.ArchMask = archMask;
    return entry;
}

}  // namespace osdefinitiontest
