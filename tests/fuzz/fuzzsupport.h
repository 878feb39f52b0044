// Shared by the fuzz targets.
#pragma once

#include <string>
#include <vector>

namespace fuzzsupport {

// The names of the section heads of a normalised text, at most limit.
inline std::vector<std::string> SectionNames(const std::string& text, size_t limit)
{
    std::vector<std::string> names;
    size_t line = 0;
    while (line < text.size() && names.size() < limit) {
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

}  // namespace fuzzsupport
