// The pure rules of the controller's %name% variables: how a name becomes a
// key, how a cooperating program's shared-memory block splits into
// name=value strings, and how the keys of a list are replaced in a text.
// The list that holds the entries, with its lock, is the controller's.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace variables {

typedef std::map<std::string, std::string> EntryMap;  // key -> value, in byte order
typedef std::vector<std::pair<std::string, std::string>> NameValueList;

// The stored key of a name: upper-cased and wrapped in percent signs
// ("app_ver" -> "%APP_VER%"). Empty for an empty name.
std::string MakeKey(const std::string& name);

// Splits a shared-memory block: zero-terminated "name=value" strings ended
// by one more zero byte. A zero directly after a double-byte lead byte is
// that character's trail byte. An empty string before the end is skipped;
// a string without "=" has an empty value. No byte at or past
// data + size is read: when the region ends before the end marker, the
// strings that were complete take effect, a string cut by the region's end
// does not, and the result is false.
bool SplitValueBlock(const char* data, size_t size, NameValueList& strings);

// Replaces every key of entries that occurs in text by its value. Keys
// match without regard to case (the text is compared upper-cased). Entries
// are applied in key order, each in one pass over the text: a value is not
// searched again for its own key, so the expansion always ends, but a later
// key that a value writes in upper case is replaced too.
void Expand(const EntryMap& entries, std::string& text);

}  // namespace variables
