// Synthetic script files for the benchmarks.
#pragma once

#include <string>

namespace benchscripts {

// A script of about `bytes` bytes: a [Big] section of `bigEntries` keys
// K0..K<n-1>, then panel-like sections Section0, Section1, ... with a few
// keys, comments and quoted values each, until the size is reached.
std::string MakeScript(size_t bytes, int bigEntries, int* sectionCount);

// Writes text to a file in the temporary folder and returns its path.
std::string WriteTemp(const std::string& name, const std::string& text);

}  // namespace benchscripts
