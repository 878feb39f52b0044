// Comparison of names and keywords without regard to case: ASCII letters
// fold, double-byte characters are compared whole, so a trail byte that
// happens to be a letter never folds.
#pragma once

#include <string>

bool EqualsNoCase(const std::string& a, const std::string& b);
