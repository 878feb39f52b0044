// std::string's members for SETUP.EXE, instantiated here rather than taken
// from libstdc++. The library's copy is one object of every member,
// compiled without a section per function, so the program carried all of
// them (about 33 KB with their unwind tables); compiled with the program's
// own size flags, the linker keeps only the members the program calls.
#include <string>

template class std::basic_string<char>;
