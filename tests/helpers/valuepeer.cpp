// A cooperating installer, as far as the value feed goes: creates the
// shared-memory value block, fills it in a chosen way and then either waits
// for the test to read it or sends WM_SETUP_SETVALUE to a window itself.
//
//   valuepeer MODE wait READY-EVENT DONE-EVENT   set READY, wait for DONE
//   valuepeer MODE send HWND                     exit code = the window's answer
//   valuepeer appver OUT-FILE                    writes "Version %app_ver%" expanded
//
// MODE: wellformed, dbcs (Shift-JIS bytes in names and values),
// unterminated (a 100-byte mapping whose whole region holds no end marker)
// or huge (a reserved mapping of almost 2 GB, which no 32-bit reader can map
// whole: its MapViewOfFile fails with ERROR_NOT_ENOUGH_MEMORY).
// Exit codes: 0 or the answer; 10 bad arguments, 11 mapping failed,
// 12 the test never said done, 13 the message could not be sent.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/installermessages.h"
#include "system/setupmessages.h"

#define BYTES(literal) std::string(literal, sizeof(literal) - 1)

static int WriteAppVersion(const char* outFile)
{
    CKeyValueList list;
    std::string text = "Version %app_ver%";
    list.SubstituteValues(text);
    FILE* file = std::fopen(outFile, "wb");
    if (file == nullptr)
        return 10;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "appver") == 0)
        return WriteAppVersion(argv[2]);
    if (argc < 4)
        return 10;
    std::string mode = argv[1];
    std::string block;
    DWORD mappingSize = 0;
    if (mode == "wellformed") {
        // A leading empty string, an empty value, a string without "=", a
        // name in lower case for the built-in entry, blanks and backslashes.
        block = BYTES("\0A=1\0B=\0C\0app_ver=9.8.7.6\0Dir=C:\\Program Files\\Vendor\0\0");
    } else if (mode == "dbcs") {
        // Shift-JIS text as a value (trail bytes 0x5C, 't', 'g') and as a
        // name (trail bytes 0x5C only, so the name reads alike in every code page).
        block = BYTES("NAME=\x83\x5C\x83\x74\x83\x67\0\x95\x5C\x83\x5C=jp\0\0");
    } else if (mode != "unterminated" && mode != "huge") {
        return 10;
    }
    mappingSize = mode == "unterminated" ? 100 : static_cast<DWORD>(block.size());
    DWORD protection = PAGE_READWRITE;
    if (mode == "huge") {
        mappingSize = 0x7F000000u;
        protection |= SEC_RESERVE;
    }

    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, protection, 0, mappingSize,
                                        kValueBlockMappingName);
    if (mapping == nullptr || GetLastError() == ERROR_ALREADY_EXISTS)
        return 11;
    char* view = nullptr;
    if (mode != "huge") {
        view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
        if (view == nullptr)
            return 11;
    }
    if (mode == "huge") {
        // Nothing is written: the reader cannot map the block.
    } else if (mode == "unterminated") {
        // One complete string, then the whole rest of the mapped region
        // (a page, not just the 100 bytes asked for) without a zero byte.
        MEMORY_BASIC_INFORMATION info;
        if (VirtualQuery(view, &info, sizeof info) < sizeof info || info.RegionSize < 100)
            return 11;
        std::memset(view, 'X', info.RegionSize);
        std::memcpy(view, "A=1\0Z=", 6);
    } else {
        std::memcpy(view, block.data(), block.size());
    }

    int result = 0;
    if (std::strcmp(argv[2], "wait") == 0 && argc == 5) {
        HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
        HANDLE done = OpenEventA(SYNCHRONIZE, FALSE, argv[4]);
        if (ready == nullptr || done == nullptr)
            return 10;
        SetEvent(ready);
        result = WaitForSingleObject(done, 60000) == WAIT_OBJECT_0 ? 0 : 12;
    } else if (std::strcmp(argv[2], "send") == 0 && argc == 4) {
        ULONG_PTR handle = std::strtoul(argv[3], nullptr, 10);
        HWND window = reinterpret_cast<HWND>(handle);
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutA(window, WM_SETUP_SETVALUE, GetCurrentProcessId(), 0,
                                 SMTO_ABORTIFHUNG, 60000, &answer))
            result = 13;
        else
            result = static_cast<int>(answer);
    } else {
        return 10;
    }
    if (view != nullptr)
        UnmapViewOfFile(view);
    CloseHandle(mapping);
    return result;
}
