// The shared-memory value block, the least trusted input of the program:
// any local process can create the mapping and fill it. Arbitrary bytes
// (after the first, which chooses the code page) are split as the block
// is, in a buffer of exactly their size (a read past it is a finding);
// the strings taken are written back as a block of the documented form,
// which must split into the same strings and be complete. Their values
// are then expanded into the block's text as scripts see them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/variablerules.h"
#include "system/platform.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// "name=value", each ended by a zero, and one more zero after the last.
std::string Block(const variables::NameValueList& strings)
{
    std::string block;
    for (const auto& s : strings)
        block += s.first + "=" + s.second + '\0';
    return block + (strings.empty() ? std::string(2, '\0') : std::string(1, '\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    sys::SetNativeCodePage((data[0] & 1) ? 932 : 1252);
    const char* block = reinterpret_cast<const char*>(data + 1);
    variables::NameValueList strings;
    variables::SplitValueBlock(block, size - 1, strings);

    std::string again = Block(strings);
    variables::NameValueList reread;
    Check(variables::SplitValueBlock(again.data(), again.size(), reread));
    Check(reread == strings);

    variables::EntryMap entries;
    for (const auto& s : strings) {
        std::string key = variables::MakeKey(s.first);
        Check(key.empty() == s.first.empty());
        if (!key.empty() && entries.size() < 16)
            entries[key] = s.second.substr(0, 256);
    }
    std::string text(block, size - 1 < 4096 ? size - 1 : 4096);
    variables::Expand(entries, text);
    return 0;
}
