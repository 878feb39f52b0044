#include "script/variablerules.h"

#include "system/mbcs.h"
#include "system/platform.h"

namespace variables {

std::string MakeKey(const std::string& name)
{
    if (name.empty())
        return std::string();
    std::string key = name;
    mbcs::UpperCase(key);
    return "%" + key + "%";
}

// Index of the first single-byte '=' of s, or npos; a trail byte never counts.
static size_t FindSeparator(const std::string& s)
{
    for (size_t i = 0; i < s.size(); i = mbcs::Next(s, i))
        if (s[i] == '=' && mbcs::Next(s, i) == i + 1)
            return i;
    return std::string::npos;
}

bool SplitValueBlock(const char* data, size_t size, NameValueList& strings)
{
    size_t start = 0;
    while (start < size) {
        // Find this string's terminator; a lead byte takes its trail byte
        // with it, even a zero one.
        size_t i = start;
        while (i < size && data[i] != '\0')
            i += (sys::IsLeadByte(static_cast<unsigned char>(data[i])) && i + 1 < size) ? 2 : 1;
        if (i >= size)
            return false;  // cut by the end of the region: dropped
        std::string text(data + start, i - start);
        if (!text.empty()) {
            size_t eq = FindSeparator(text);
            if (eq == std::string::npos)
                strings.emplace_back(text, std::string());
            else
                strings.emplace_back(text.substr(0, eq), text.substr(eq + 1));
        }
        // The block ends at a terminator directly followed by a second zero.
        if (i + 1 < size && data[i + 1] == '\0')
            return true;
        start = i + 1;
    }
    return false;
}

void Expand(const EntryMap& entries, std::string& text)
{
    // Every key holds a percent sign: a text without one has nothing to replace.
    if (entries.empty() || text.find('%') == std::string::npos)
        return;
    std::string upper = text;
    mbcs::UpperCase(upper);
    // upper and text have the same length and character boundaries
    // throughout: upper-casing keeps every byte in place, and each
    // replacement puts the same value at the same place in both.
    std::string nextUpper, nextText;
    for (const auto& entry : entries) {
        const std::string& key = entry.first;
        if (key.empty() || upper.find(key) == std::string::npos)
            continue;
        nextUpper.clear();
        nextText.clear();
        size_t i = 0;
        while (i < upper.size()) {
            if (upper[i] == key[0] && upper.compare(i, key.size(), key) == 0) {
                nextUpper += entry.second;
                nextText += entry.second;
                i += key.size();  // the inserted value is not searched again
                continue;
            }
            size_t next = mbcs::Next(upper, i);
            nextUpper.append(upper, i, next - i);
            nextText.append(text, i, next - i);
            i = next;
        }
        upper.swap(nextUpper);
        text.swap(nextText);
    }
}

}  // namespace variables
