/*
 * Converts the panel history and the mark names between their stored text and the form the program
 * works with. ReadHistory walks a block of zero-terminated "key=value" strings and hands each
 * value to HistoryEntry, whose counterpart for writing is HistoryValue; HistoryToSave decides
 * beforehand what is to be written. FindMark passes a name through MarkKey before comparing, so
 * stored marks must carry keys made by the same rule.
 */
#include "schema/installstate.h"

#include <cstdlib>
#include <cstring>

#include "schema/valueforms.h"
#include "system/mbcs.h"
#include "system/platform.h"

namespace installstate {

namespace {

// Position matters: a blank needs escaping only at either end of the name, '[' and ';' only at its
// start.
bool NeedsEscape(unsigned char c, bool first, bool last)
{
    if (c == '=' || c < 0x20)
        return true;
    if ((first || last) && (c == ' ' || c == '\t'))
        return true;
    return first && (c == '[' || c == ';');
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A "%" at i followed by two hex digits (no hex digit is a lead byte).
bool IsEscapeAt(const std::string& name, size_t i)
{
    return name[i] == '%' && i + 2 < name.size() && IsHexDigit(name[i + 1]) &&
           IsHexDigit(name[i + 2]);
}

}  // namespace

CPanelHistoryEntry HistoryEntry(const std::string& value)
{
    CStringTokenizer tokens(value, ",");
    CPanelHistoryEntry entry;
    if (tokens.Count() > 0) {
        entry.File = tokens[0];
        StripQuotes(entry.File);
    }
    if (tokens.Count() > 1) {
        entry.Resource = tokens[1];
        StripQuotes(entry.Resource);
    }
    // Panel is not stripped because HistoryValue writes it without quotes. Missing parts leave
    // their fields empty.
    if (tokens.Count() > 2)
        entry.Panel = tokens[2];
    return entry;
}

std::string HistoryValue(const CPanelHistoryEntry& entry)
{
    return "\"" + entry.File + "\",\"" + entry.Resource + "\"," + entry.Panel;
}

bool ReadHistory(const char* data, size_t size, bool cut, CPanelHistory& history)
{
    history.clear();
    const char* end = data + size;
    for (const char* entry = data; entry < end && *entry != '\0';) {
        const void* zero = std::memchr(entry, '\0', static_cast<size_t>(end - entry));
        if (zero == nullptr)
            break;  // no end within size: cut off
        const char* stop = static_cast<const char*>(zero);
        // The bounds test comes first so that stop[1] is not read past the block. When cut is set
        // the last entry may be incomplete and is dropped: of "a=1", "b=2" only the first is kept.
        bool last = stop + 1 >= end || stop[1] == '\0';
        if (cut && last)
            break;
        std::string text(entry, stop);
        entry = stop + 1;
        for (size_t i = 0; i < text.size(); i = mbcs::Next(text, i)) {
            if (text[i] == '=') {
                // Too many entries is the only case that returns false; history then still holds
                // the first kMaxPanelHistory. Entries without '=' are skipped and do not count.
                if (history.size() == kMaxPanelHistory)
                    return false;
                history.push_back(HistoryEntry(text.substr(i + 1)));
                break;
            }
        }
    }
    return true;
}

CPanelHistory HistoryToSave(const CPanelHistory& history, bool installed, bool resume)
{
    CPanelHistory written = history;
    const CPanelHistoryEntry* easy = nullptr;
    const CPanelHistoryEntry* driver = nullptr;
    for (const CPanelHistoryEntry& entry : history) {
        // The latest entry of each name wins, but EasyInstall goes before DriverInstall even when
        // it is older. The pointers refer to history, not to written, so push_back cannot
        // invalidate them.
        if (sys::CompareNoCase(entry.Panel.c_str(), "EasyInstall") == 0)
            easy = &entry;
        if (sys::CompareNoCase(entry.Panel.c_str(), "DriverInstall") == 0)
            driver = &entry;
    }
    const CPanelHistoryEntry* resumeFrom = easy != nullptr ? easy : driver;
    if (!installed && resume && resumeFrom != nullptr)
        written.push_back(
            CPanelHistoryEntry{resumeFrom->File, resumeFrom->Resource, "CustomInstall"});
    return written;
}

// A lone '%' does not trigger escaping, but once something does, each one-byte '%' is escaped too.
// "50%" stays as it is, "a=b" becomes "a%3Db", and a name that already reads "a%3Db" becomes
// "a%253Db", which keeps the two apart.
std::string MarkKey(const std::string& name)
{
    bool escape = false;
    for (size_t i = 0; i < name.size() && !escape; i = mbcs::Next(name, i)) {
        size_t next = mbcs::Next(name, i);
        escape = next == i + 1 &&
                 (NeedsEscape(name[i], i == 0, next == name.size()) || IsEscapeAt(name, i));
    }
    if (!escape)
        return name;
    std::string key;
    for (size_t i = 0; i < name.size();) {
        size_t next = mbcs::Next(name, i);
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (next == i + 1 && (c == '%' || NeedsEscape(c, i == 0, next == name.size()))) {
            static const char kHex[] = "0123456789ABCDEF";
            key += '%';
            key += kHex[c >> 4];
            key += kHex[c & 15];
        } else {
            key.append(name, i, next - i);
        }
        i = next;
    }
    return key;
}

long FindMark(const MarkList& marks, const std::string& name)
{
    if (name.empty())
        return 0;
    std::string key = MarkKey(name);
    // The first match counts, ignoring case. A result of 0 can mean no such mark, a stored 0 or a
    // value that is not a number.
    for (const auto& mark : marks)
        if (sys::CompareNoCase(mark.first.c_str(), key.c_str()) == 0)
            return std::atol(mark.second.c_str());
    return 0;
}

}  // namespace installstate
