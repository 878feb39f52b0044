// Starting a program and going on at once, as QUIT starts the programs
// named for the end: through the launcher, which keeps the program and its
// arguments apart.
#pragma once

#include <string>

// FALSE, with an LV1 line under the caller's name, when it did not start.
bool StartWithoutWaiting(const char* caller, const std::string& program,
                         const std::string& arguments);
