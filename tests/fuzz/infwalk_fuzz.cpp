// Opens arbitrary bytes as a script and runs every query on what it finds,
// then substitutes the input through a script file of those bytes and runs
// the path rules on it. The first byte chooses the code page (single-byte
// or 932) and blank mode.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/infwalk.h"
#include "script/infwalkinfo.h"
#include "script/pathrules.h"
#include "system/platform.h"

namespace {

// The names of every section head in the normalised text.
std::vector<std::string> SectionNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t line = 0;
    while (line < text.size() && names.size() < 64) {
        size_t end = text.find('\0', line);
        if (end == std::string::npos)
            break;
        if (text[line] == '[') {
            size_t close = text.find(']', line);
            names.push_back(text.substr(line + 1, (close < end ? close : end) - line - 1));
        }
        line = end + 1;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    sys::SetNativeCodePage((data[0] & 1) ? 932 : 1252);
    BOOL keepBlanks = (data[0] & 2) ? TRUE : FALSE;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    CInfWalk walk;
    if (!walk.OpenFromMemory(bytes, keepBlanks))
        return 0;
    std::vector<std::string> sections = SectionNames(walk.NormalisedText());
    sections.push_back("Strings");
    int budget = 2000;
    for (const std::string& section : sections) {
        walk.SavePosition(TRUE);
        std::vector<std::string> keys;
        if (walk.FindKey(section.c_str(), "")) {
            do {
                unsigned count = walk.GetFieldCount();
                std::string field;
                for (unsigned i = 0; i <= count + 1 && i < 16; ++i) {
                    walk.GetField(static_cast<int>(i), field);
                    std::string expanded = field;
                    walk.ExpandStrings(expanded, section.c_str());
                    walk.ExpandStrings(expanded, "Strings");
                }
                if (walk.GetField(0, field))
                    keys.push_back(field);
            } while (walk.NextLine() && --budget > 0);
        }
        for (const std::string& key : keys) {
            walk.FindKey(section.c_str(), key.c_str());
            std::string value;
            walk.GetField(1, value);
            walk.CountLineFields(value.c_str());
            if (--budget <= 0)
                break;
        }
        walk.SavePosition(FALSE);
        walk.SavePosition(FALSE);
    }
    std::string all = bytes.substr(0, 256);
    walk.ExpandStrings(all, "Strings");
    walk.Close();

    CInfWalkInfo info;
    if (info.OpenFromMemory(bytes, keepBlanks)) {
        std::string text = bytes.substr(0, 4096);
        info.SubstituteStrings(text);
    }

    // Base and relative path: the input split at its first NUL.
    size_t split = bytes.find('\0');
    std::string base = bytes.substr(0, split).substr(0, 600);
    std::string relative = split == std::string::npos ? std::string() : bytes.substr(split + 1, 600);
    std::string combined = base;
    if (CombinePath(combined, relative) && combined.size() > kMaxPathLength)
        __builtin_trap();
    RemoveLastPathComponent(base);
    ScriptFolder(relative);
    return 0;
}
