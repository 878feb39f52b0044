// The process command line: arbitrary bytes (after the first, which
// chooses the code page) as the text GetCommandLine gives. The arguments
// the program takes must be those a literal transcription of the C
// runtime's rule for WinMain's command line gives; the same arguments
// behind a quoted program name must give the same; the option words are
// then parsed from them, alone and as a panel's options over them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "schema/commandoption.h"
#include "system/platform.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The C runtime's start-up code, step by step: a program name that starts
// with a double quote runs to the next double quote (a lead byte takes the
// byte after it along, unless that is the end) and that quote is skipped;
// any other runs to the first byte at or below the blank. Then every byte
// at or below the blank is skipped. What is left is lpCmdLine.
std::string ReferenceArguments(const std::string& line)
{
    size_t i = 0;
    const size_t n = line.size();
    auto byte = [&](size_t at) { return static_cast<unsigned char>(line[at]); };
    if (n > 0 && line[0] == '"') {
        i = 1;
        while (i < n && line[i] != '"') {
            if (sys::IsLeadByte(byte(i)) && i + 1 < n)
                i += 2;
            else
                i += 1;
        }
        if (i < n && line[i] == '"')
            i += 1;
    } else {
        while (i < n && byte(i) > ' ')
            i += 1;
    }
    while (i < n && byte(i) <= ' ')
        i += 1;
    return line.substr(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    sys::SetNativeCodePage((data[0] & 1) ? 932 : 1252);
    // E: looks its program up: on a medium of one file, never on the disk.
    static sys::MemoryMedium medium{"M:\\SETUP.EXE", {{"M:\\TOOL.EXE", "MZ"}}};
    sys::UseMemoryMedium(&medium);
    // A command line is a C string: it ends at the first zero.
    std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
    line = line.substr(0, line.find('\0'));

    std::string arguments = CommandLineArguments(line.c_str());
    Check(arguments == ReferenceArguments(line));

    // The same arguments behind a program name with and without quotes.
    std::string quoted = CommandLineArguments(("\"M:\\CD ROM\\SETUP.EXE\" " + arguments).c_str());
    std::string bare = CommandLineArguments(("M:\\SETUP.EXE\t" + arguments).c_str());
    Check(quoted == arguments && bare == arguments);

    std::unique_ptr<CCommandOptionInfo> options = ParseCommandLine(line.c_str());
    Check(options != nullptr);
    std::unique_ptr<CCommandOptionInfo> panel = BuildPanelOptions(*options, arguments);
    Check((panel == nullptr) == (options->ExclusiveOptions != FALSE));
    return 0;
}
