/*
 * Reads and writes registry values through handles that are opened for a single call and closed on
 * return. ReadRegistryString sizes its buffer around ReadRegistryValue and turns the bytes into a
 * terminated, expanded text, while WriteRegistryString passes its text to WriteRegistryValue.
 * ReadRegistryKeyValues keeps one key open, enumerates its values and wraps each in a CReg object
 * chosen by type. The single-value functions answer registry error codes; the key reader answers a
 * null pointer when the key does not open.
 */
#include "system/registry_win32.h"

#include <vector>

#include "system/handles_win32.h"

namespace CProcessUtil {

namespace {

// A REG_EXPAND_SZ text with its %variables% expanded; the room grows to
// what the system asks for, so nothing is cut.
std::string ExpandEnvironment(const std::string& text)
{
    std::vector<char> out(MAX_PATH);
    // The size needed can change between calls if the environment does, so the growth is retried,
    // but at most four times; after that the text is returned unexpanded.
    for (int tries = 0; tries < 4; ++tries) {
        DWORD n =
            ExpandEnvironmentStringsA(text.c_str(), out.data(), static_cast<DWORD>(out.size()));
        if (n == 0)
            return text;
        if (n <= out.size())
            return std::string(out.data());
        // The returned count includes the NUL. A result needing 300 bytes fails in the first 260,
        // the buffer becomes 301, and the second call fits.
        out.resize(n + 1);
    }
    return text;
}

}  // namespace

LONG ReadRegistryValue(HKEY root, const char* subKey, const char* valueName, BYTE* data,
                       DWORD* size, DWORD* type)
{
    HKEY opened = nullptr;
    LONG result = RegOpenKeyExA(root, subKey, 0, KEY_READ, &opened);
    if (result != ERROR_SUCCESS)
        return result;
    // Wrapped only after a successful open, so the wrapper never holds a handle that was not
    // opened.
    sys::RegKeyHandle key(opened);
    return RegQueryValueExA(key.Get(), valueName, nullptr, type, data, size);
}

LONG WriteRegistryValue(HKEY root, const char* subKey, const char* valueName, const BYTE* data,
                        DWORD size, DWORD type)
{
    HKEY opened = nullptr;
    LONG result = RegCreateKeyExA(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                  nullptr, &opened, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    sys::RegKeyHandle key(opened);
    return RegSetValueExA(key.Get(), valueName, 0, type, data, size);
}

LONG ReadRegistryString(HKEY root, const char* subKey, const char* valueName,
                        const char* defaultText, std::string& text, DWORD* type)
{
    DWORD kind = REG_NONE;
    // Room for one NUL beyond what the system reports: a text stored
    // without its NUL comes back unterminated on Windows.
    std::vector<BYTE> buffer(1024 + 1, 0);
    // One byte less than the buffer holds, which keeps the last byte free for the NUL written
    // below.
    DWORD size = 1024;
    LONG result;
    if (root == HKEY_PERFORMANCE_DATA) {
        // The performance data reports no size: grow until it fits.
        for (;;) {
            // The size is set again on every round because the call may have overwritten it. The
            // room offered goes 1024, 2048, 3072 and so on, until the data fits or the buffer has
            // passed 64 MB.
            size = static_cast<DWORD>(buffer.size() - 1);
            result = ReadRegistryValue(root, subKey, valueName, buffer.data(), &size, &kind);
            if (result != ERROR_MORE_DATA || buffer.size() > 64u * 1024 * 1024)
                break;
            buffer.assign(buffer.size() + 1024, 0);
        }
    } else {
        result = ReadRegistryValue(root, subKey, valueName, buffer.data(), &size, &kind);
        // The failed call has left the needed size in size. A value of 3000 bytes gets a buffer of
        // 3001 and is read again with room for 3000. If it grew in between, the second read fails
        // and the default text is used.
        if (result == ERROR_MORE_DATA) {
            buffer.assign(size + 1, 0);
            result = ReadRegistryValue(root, subKey, valueName, buffer.data(), &size, &kind);
        }
    }
    // Set on failure too; it stays REG_NONE when the key could not be opened.
    if (type != nullptr)
        *type = kind;
    if (result != ERROR_SUCCESS) {
        text = defaultText != nullptr ? defaultText : "";
        return result;
    }
    // Keeps the index of the NUL inside the buffer whatever size was reported.
    if (size >= buffer.size())
        size = static_cast<DWORD>(buffer.size() - 1);
    buffer[size] = 0;
    // Copying stops at the first NUL, so a stored terminator does not become part of the text.
    text.assign(reinterpret_cast<const char*>(buffer.data()));
    if (kind == REG_EXPAND_SZ)
        text = ExpandEnvironment(text);
    return result;
}

LONG WriteRegistryString(HKEY root, const char* subKey, const char* valueName, const char* text)
{
    // The registry counts the NUL in a text's size: "abc" is stored as 4 bytes.
    return WriteRegistryValue(root, subKey, valueName, reinterpret_cast<const BYTE*>(text),
                              static_cast<DWORD>(lstrlenA(text) + 1), REG_SZ);
}

std::unique_ptr<CRegKeyValues> ReadRegistryKeyValues(HKEY root, const char* subKey)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return nullptr;
    sys::RegKeyHandle key(opened);
    std::unique_ptr<CRegKeyValues> list(new CRegKeyValues);
    list->Root = root;
    list->SubKey = subKey;
    DWORD longestName = 0;
    if (RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &longestName, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        longestName = 0;
    // The reported longest name leaves out the NUL, hence the extra one: 300 gives 301 bytes,
    // while 20 or a failed query gives the minimum of 256.
    std::vector<char> name(longestName + 1 < 256 ? 256 : longestName + 1);
    for (DWORD index = 0;; ++index) {
        // The call replaces the room with the name's length, so it must be reset for each value or
        // a longer name after a short one would not fit.
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD type = 0, size = 0;
        LONG result =
            RegEnumValueA(key.Get(), index, name.data(), &nameSize, nullptr, &type, nullptr, &size);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS)
            continue;
        std::string valueName(name.data(), nameSize);
        switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
        case REG_MULTI_SZ: {
            // One more zero byte than reported, so the text always ends.
            char* data = new char[size + 1]();
            DWORD read = size;
            // The data is fetched in a second call, so the value may have changed since its size
            // was reported. If it no longer fits, it is left out; the break leaves only the switch
            // and the enumeration goes on.
            if (RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(data), &read) != ERROR_SUCCESS ||
                read > size) {
                delete[] data;
                break;
            }
            // The object takes over the array and frees it with delete[]; its size is what was
            // read, without the extra zero byte.
            list->Values.emplace_back(new CRegBaseAutoDelete<char*>(valueName, type, data, read));
            break;
        }
        case REG_DWORD:
        case REG_DWORD_BIG_ENDIAN: {
            DWORD value = 0, read = sizeof value;
            // The size is checked first so that a number stored with fewer bytes is not taken for
            // a whole one.
            if (size == 4 &&
                RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(&value), &read) == ERROR_SUCCESS)
                list->Values.emplace_back(new CRegBase<unsigned long>(valueName, type, value));
            break;
        }
        case REG_QWORD: {
            unsigned long long value = 0;
            DWORD read = sizeof value;
            if (size == 8 &&
                RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(&value), &read) == ERROR_SUCCESS)
                list->Values.emplace_back(new CRegBase<unsigned long long>(valueName, type, value));
            break;
        }
        default: {
            // An empty value still gets a one-byte array, but its recorded size stays 0.
            unsigned char* data = new unsigned char[size > 0 ? size : 1]();
            DWORD read = size;
            if (RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, nullptr, data, &read) !=
                    ERROR_SUCCESS ||
                read > size) {
                delete[] data;
                break;
            }
            list->Values.emplace_back(
                new CRegBaseAutoDelete<unsigned char*>(valueName, type, data, read));
            break;
        }
        }
    }
    return list;
}

}  // namespace CProcessUtil
