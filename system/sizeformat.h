// Sizes shown on panels: a size in kilobytes as a whole number of KB, MB,
// GB or TB.
#pragma once

#include <string>

namespace sizeformat {

// The string-table identifiers of the units (the .rc file holds the texts).
const unsigned kUnitKB = 6;
const unsigned kUnitTB = 9;

// Divides by 1,024 while the value is above 1,023 and rounds up: 1,536 KB
// gives "2" with kUnitKB + 1 (MB). 0 gives "0" KB. Sizes of 1,024 TB and
// more stay in TB (the table has no larger unit); negative sizes count as 0.
std::string FormatSize(double kilobytes, unsigned& unitTextId);

}  // namespace sizeformat
