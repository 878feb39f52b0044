#include "engine/profileaccess.h"

#include <cstdio>
#include <memory>

#include "system/mbcs.h"
#include "system/textformat.h"

long ReadProfileInt(const std::string& file, const char* section, const char* key, long fallback)
{
    return static_cast<long>(
        GetPrivateProfileIntA(section, key, static_cast<INT>(fallback), file.c_str()));
}

BOOL WriteProfileString(const std::string& file, const char* section, const std::string& key,
                        const std::string& value)
{
    return WritePrivateProfileStringA(section, key.c_str(), value.c_str(), file.c_str()) ? TRUE
                                                                                         : FALSE;
}

BOOL WriteProfileInt(const std::string& file, const char* section, const std::string& key,
                     long value)
{
    char text[16];
    sys::FormatText(text, sizeof text, "%ld", value);
    return WriteProfileString(file, section, key, text);
}

BOOL DeleteProfileKey(const std::string& file, const char* section, const std::string& key)
{
    return WritePrivateProfileStringA(section, key.c_str(), nullptr, file.c_str()) ? TRUE : FALSE;
}

CProfileSection ReadProfileSection(const std::string& file, const char* section)
{
    const DWORD kStep = 1024;
    DWORD size = kStep;
    std::unique_ptr<char[]> buffer;
    DWORD count;
    // The system answers size - 2 when the section did not fit.
    for (;;) {
        buffer.reset(new char[size]);
        count = GetPrivateProfileSectionA(section, buffer.get(), size, file.c_str());
        // With 1,024 bytes a cut-off section answers 1,022, so the next round asks again with
        // 2,048. A section that happens to give exactly that count only costs one more round.
        if (count != size - 2)
            break;
        size += kStep;
    }
    CProfileSection entries;
    const char* end = buffer.get() + count;
    for (const char* entry = buffer.get(); entry < end && *entry != '\0';) {
        std::string text(entry);
        entry += text.size() + 1;
        for (size_t i = 0; i < text.size(); i = mbcs::Next(text, i)) {
            if (text[i] == '=') {
                // Later "=" signs belong to the value: "a=b=c" gives "a" and "b=c".
                entries.emplace_back(text.substr(0, i), text.substr(i + 1));
                break;
            }
        }
    }
    return entries;
}

BOOL WriteProfileSection(const std::string& file, const char* section,
                         const CProfileSection& entries)
{
    // The string carries embedded nulls: the one pair 0 and x becomes "0=x" followed by two null
    // characters, which is why data() is passed below.
    std::string block;
    for (const auto& entry : entries) {
        block += entry.first;
        block += '=';
        block += entry.second;
        block += '\0';
    }
    // The list ends with an empty entry; an empty list is the empty entry alone.
    block += '\0';
    if (entries.empty())
        block += '\0';
    return WritePrivateProfileSectionA(section, block.data(), file.c_str()) ? TRUE : FALSE;
}

BOOL ClearProfileSection(const std::string& file, const char* section)
{
    return WritePrivateProfileStringA(section, nullptr, nullptr, file.c_str()) ? TRUE : FALSE;
}

void FlushProfileFile(const std::string& file)
{
    // Always answers FALSE, whether or not there was anything to write.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
}
