#include "schema/cdnames.h"

#include <vector>

#include "system/mbcs.h"

namespace {

std::vector<std::string> Components(const std::string& path)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < path.size();) {
        size_t next = mbcs::Next(path, i);
        if (next - i == 1 && (path[i] == '\\' || path[i] == '/')) {
            if (!parts.back().empty())
                parts.emplace_back();
        } else {
            parts.back().append(path, i, next - i);
        }
        i = next;
    }
    if (parts.back().empty())
        parts.pop_back();
    return parts;
}

size_t Characters(const std::string& name)
{
    size_t count = 0;
    for (size_t i = 0; i < name.size(); i = mbcs::Next(name, i))
        ++count;
    return count;
}

// The first character of name that a Joliet name cannot hold: the control
// characters and * / : ; ? \.
std::string BadCharacter(const std::string& name)
{
    for (size_t i = 0; i < name.size();) {
        size_t next = mbcs::Next(name, i);
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (next - i == 1 && (c < 0x20 || c == '*' || c == ':' || c == ';' || c == '?'))
            return c < 0x20 ? "a control character" : "'" + std::string(1, name[i]) + "'";
        i = next;
    }
    return std::string();
}

}  // namespace

std::string CdNameProblem(const std::string& path, bool folder)
{
    std::vector<std::string> parts = Components(path);
    for (const std::string& part : parts) {
        if (Characters(part) > kJolietNameLength)
            return "the name '" + part + "' is longer than " + std::to_string(kJolietNameLength) +
                   " characters: the CD image cuts it (Joliet names, as Windows 95 reads a CD)";
        std::string bad = BadCharacter(part);
        if (!bad.empty())
            return "the name '" + part + "' holds " + bad +
                   ", which a CD's Joliet names cannot hold: the CD image changes it";
    }
    // The root is level 1; a file's folders are the parts before its name.
    size_t folders = folder ? parts.size() : (parts.empty() ? 0 : parts.size() - 1);
    if (folders + 1 > kIsoFolderLevels)
        return "the path lies " + std::to_string(folders + 1) +
               " folder levels deep (the root the " + "first), deeper than the " +
               std::to_string(kIsoFolderLevels) +
               " a CD's file system holds: the CD image moves it";
    return std::string();
}
