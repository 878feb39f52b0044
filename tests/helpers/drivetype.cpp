// Prints how Windows sees a drive and a file on it: the drive's type
// (GetDriveType: 5 is a CD-ROM drive, 3 a hard disk) and whether the file
// has the read-only attribute.
//
//   drivetype D:\ D:\FILE
//
// Prints "TYPE readonly" or "TYPE writable"; exit code 1 when the file
// has no attributes (missing), 10 on bad arguments.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 10;
    UINT type = GetDriveTypeA(argv[1]);
    DWORD attributes = GetFileAttributesA(argv[2]);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        std::printf("%u missing\n", type);
        return 1;
    }
    std::printf("%u %s\n", type, (attributes & FILE_ATTRIBUTE_READONLY) ? "readonly" : "writable");
    return 0;
}
