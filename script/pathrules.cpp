/*
 * Tests, joins and shortens paths by their text. CombinePath resolves leading dot parts through
 * RemoveLastPathComponent before it appends the rest; SetupBaseFolder builds on CombinePath, and
 * ScriptFolder trims what DriveAndDirectory returns. The functions share no state and change only
 * the strings passed to them.
 */
#include "script/pathrules.h"

#include <vector>

#include "system/mbcs.h"
#include "system/platform.h"

namespace {

inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Start index of every character of s.
std::vector<size_t> CharStarts(const std::string& s)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); i = mbcs::Next(s, i))
        starts.push_back(i);
    return starts;
}

bool IsSingle(const std::string& s, size_t i) { return mbcs::Next(s, i) == i + 1; }

// TRUE when the last character of s is one of chars (single-byte).
bool EndsWithOneOf(const std::string& s, const char* chars)
{
    for (const char* c = chars; *c != '\0'; ++c)
        if (mbcs::EndsWithChar(s, *c))
            return true;
    return false;
}

}  // namespace

bool IsAbsolutePath(const std::string& path)
{
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\')
        return true;
    // IsSingle keeps the trail byte of a double-byte first character from passing for the colon.
    if (path.size() >= 2 && IsSingle(path, 0) && path[1] == ':')
        return true;
    return sys::IsNativeAbsolutePath(path.c_str());
}

void RemoveLastPathComponent(std::string& path)
{
    std::vector<size_t> starts = CharStarts(path);
    size_t n = starts.size();
    if (n >= 2) {
        size_t last = starts[n - 1];
        size_t before = starts[n - 2];
        if (IsSingle(path, last) && IsSeparator(path[last]) &&
            !(IsSingle(path, before) && path[before] == ':')) {
            path.erase(last);
            // starts still holds the erased position, so n shrinks to keep the scan below it.
            --n;
        }
    }
    // A path with no separator or colon comes out of this loop unchanged.
    for (size_t k = n; k-- > 0;) {
        size_t at = starts[k];
        if (!IsSingle(path, at) || !(IsSeparator(path[at]) || path[at] == ':'))
            continue;
        bool afterColon = k > 0 && IsSingle(path, starts[k - 1]) && path[starts[k - 1]] == ':';
        if (IsSeparator(path[at]) && k > 0 && !afterColon)
            path.erase(at);
        else
            path.erase(at + 1);
        return;
    }
}

bool CombinePath(std::string& base, const std::string& relative)
{
    size_t r = 0;
    if (relative.size() >= 2 && IsSingle(relative, 0) && relative[1] == ':')
        r = 2;
    std::string result = base;
    // Base C:\A\B with ..\X\F loses B, leaves X\F as the rest and gives C:\A\X\F. A final .. with
    // no separator after it is not resolved but appended as text.
    while (r < relative.size() && relative[r] == '.') {
        if (r + 2 < relative.size() && relative[r + 1] == '.' && IsSeparator(relative[r + 2])) {
            RemoveLastPathComponent(result);
            r += 3;
        } else if (r + 1 < relative.size() && IsSeparator(relative[r + 1])) {
            r += 2;
        } else {
            break;
        }
    }
    std::string rest = relative.substr(r);
    if (!(rest.empty() || rest == ".")) {
        if (result.empty() || EndsWithOneOf(result, "\\/:")) {
            result += rest;
        } else if (IsSeparator(rest[0]) && !(rest.size() >= 2 && IsSeparator(rest[1]))) {
            result += rest;
        } else {
            result += '\\';
            result += rest;
        }
    }
    // The length counts bytes: 259 passes, 260 is refused.
    if (result.size() > kMaxPathLength) {
        base.clear();
        return false;
    }
    base.swap(result);
    return true;
}

std::string DriveAndDirectory(const std::string& path)
{
    // C:\A\F gives C:\A\, C:F gives C:, and a bare F gives an empty string.
    size_t sep = mbcs::FindLastOf(path, "\\/");
    if (sep != std::string::npos)
        return path.substr(0, sep + 1);
    if (path.size() >= 2 && IsSingle(path, 0) && path[1] == ':')
        return path.substr(0, 2);
    return std::string();
}

std::string ScriptFolder(const std::string& scriptPath)
{
    std::string folder = DriveAndDirectory(scriptPath);
    // The size test keeps a lone backslash, which would otherwise become an empty folder; a
    // trailing forward slash also stays.
    if (folder.size() > 1 && mbcs::EndsWithChar(folder, '\\') &&
        !mbcs::EndsWithChar(folder.substr(0, folder.size() - 1), ':'))
        folder.pop_back();
    return folder;
}

bool SetupBaseFolder(const std::string& programDirectory, const std::string& basePath,
                     std::string& folder)
{
    if (!basePath.empty() && IsAbsolutePath(basePath)) {
        folder = basePath;
        return true;
    }
    folder = programDirectory;
    // An empty basePath skips the combination, which works in folder itself and so empties it on
    // failure.
    return basePath.empty() || CombinePath(folder, basePath);
}
