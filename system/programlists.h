// The program lists an action carries for the launcher: the programs to
// start with their arguments, and the names whose windows or processes the
// start must wait out.
#pragma once

#include <string>
#include <vector>

// One program of an action's list: the program text (a path or a bare
// name) and its arguments, kept apart until they reach the system.
struct CExecEntry {
    std::string Program;
    std::string Arguments;
};

// Window classes, window titles or module names, and how often (in
// milliseconds) they are looked for while a wait lasts.
const int kDefaultMonitorInterval = 2000;

struct CMonitorList {
    std::vector<std::string> Names;
    int Interval = kDefaultMonitorInterval;
};
