/*
 * Compares two records field by field, most significant first. The first field that differs
 * decides, and equal records give false in both directions.
 */
#include "system/filecompare.h"

namespace filecompare {

bool IsNewerVersion(const FileVersion& source, const FileVersion& destination)
{
    const unsigned a[] = {source.Major, source.Minor, source.Build, source.Revision};
    const unsigned b[] = {destination.Major, destination.Minor, destination.Build,
                          destination.Revision};
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] > b[i];
    return false;
}

bool IsLaterTime(const FileTimeStamp& source, const FileTimeStamp& destination)
{
    // The order of both lists is the order of weight, so they must match each other.
    const int a[] = {source.Year,   source.Month,  source.Day,         source.Hour,
                     source.Minute, source.Second, source.Milliseconds};
    const int b[] = {destination.Year,        destination.Month,  destination.Day,
                     destination.Hour,        destination.Minute, destination.Second,
                     destination.Milliseconds};
    for (int i = 0; i < 7; ++i)
        if (a[i] != b[i])
            return a[i] > b[i];
    return false;
}

}  // namespace filecompare
