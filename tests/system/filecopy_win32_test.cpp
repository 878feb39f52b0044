// Copy and compare with real files: the shell's copy, read-only
// destinations, a copy that fails, version resources patched into real
// program files, write times set to the millisecond, and a destination held
// open by another program.
#include "system/filecopy_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/filetime_win32.h"
#include "support/testsupport.h"
#include "system/tracelog.h"

namespace {

using testsupport::TempDir;

std::string ReadText(const std::string& path)
{
    std::string text;
    testsupport::ReadFile(path, text);
    return text;
}

// A copy of SETUP.EXE whose fixed file information says the given version.
bool WriteVersionedFile(const std::string& path, WORD a, WORD b, WORD c, WORD d)
{
    std::string bytes;
    if (!testsupport::ReadFile(testsupport::BinPath("SETUP.EXE"), bytes))
        return false;
    // The signature that opens the fixed file information; its bytes in memory have the same
    // little-endian order as in the file, so they can be searched for directly.
    const DWORD signature = 0xFEEF04BD;
    // The resource section comes last; code bytes may hold the same pattern.
    size_t at = bytes.rfind(std::string(reinterpret_cast<const char*>(&signature), 4));
    if (at == std::string::npos)
        return false;
    // dwSignature, dwStrucVersion, dwFileVersionMS, dwFileVersionLS.
    DWORD ms = MAKELONG(b, a), ls = MAKELONG(d, c);
    std::memcpy(&bytes[at + 8], &ms, 4);
    std::memcpy(&bytes[at + 12], &ls, 4);
    return testsupport::WriteFile(path, bytes);
}

TEST(FileCopy, CopiesAndLeavesTheDestinationWritable)
{
    TempDir dir;
    std::string source = dir.File("new.txt");
    std::string destination = dir.File("old.txt");
    ASSERT_TRUE(testsupport::WriteFile(source, "new contents"));
    ASSERT_TRUE(testsupport::WriteFile(destination, "old"));
    // The existing destination is read-only, so the copy has to get past the attribute and must
    // not leave it set.
    SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(CProcessUtil::CopyFile(source.c_str(), destination.c_str()));
    EXPECT_EQ("new contents", ReadText(destination));
    // A missing file fails this check as well, since the error value of GetFileAttributesA has all
    // bits set.
    EXPECT_EQ(0u, GetFileAttributesA(destination.c_str()) & FILE_ATTRIBUTE_READONLY);

    // A fresh destination in a folder that does not exist yet.
    std::string nested = dir.File("made") + "\\copy.txt";
    EXPECT_TRUE(CProcessUtil::CopyFile(source.c_str(), nested.c_str()));
    EXPECT_EQ("new contents", ReadText(nested));
    // The folder made by the copy is removed by hand, file first, because RemoveDirectoryA takes
    // just an empty folder.
    DeleteFileA(nested.c_str());
    RemoveDirectoryA(dir.File("made").c_str());
}

// A file copied from a CD is read-only there, and a plain copy keeps the
// attribute: the copy on the hard disk must be writable all the same.
TEST(FileCopy, CopyOfAReadOnlySourceIsWritable)
{
    TempDir dir;
    std::string source = dir.File("fromcd.txt");
    std::string destination = dir.File("copied.txt");
    ASSERT_TRUE(testsupport::WriteFile(source, "pressed"));
    ASSERT_TRUE(SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(CProcessUtil::CopyFile(source.c_str(), destination.c_str()));
    EXPECT_EQ("pressed", ReadText(destination));
    DWORD attributes = GetFileAttributesA(destination.c_str());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, attributes);
    EXPECT_EQ(0u, attributes & FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The shell refusing the copy is a failure, even though the old
// destination's attribute could still be cleared.
TEST(FileCopy, FailedCopyIsNoSuccess)
{
    TempDir dir;
    std::string destination = dir.File("old.txt");
    ASSERT_TRUE(testsupport::WriteFile(destination, "old"));
    SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_READONLY);
    EnableTrace();
    std::string logPath = testsupport::TraceLogPath();
    // Starts with an empty log, so the line found below must come from this call.
    DeleteFileA(logPath.c_str());
    EXPECT_FALSE(CProcessUtil::CopyFile(dir.File("missing.txt").c_str(), destination.c_str()));
    EXPECT_EQ("old", ReadText(destination));
    std::string log = ReadText(logPath);
    EXPECT_NE(std::string::npos,
              log.find("CProcessUtil::CopyFile() Src=" + dir.File("missing.txt") +
                       " Dst=" + destination + " Ret = 1 Error = "))
        << log;
    // Windows refuses to delete a read-only file, so the attribute has to go before TempDir cleans
    // up.
    SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileCopy, LongPathsNeedNoFixedBuffer)
{
    TempDir dir;
    std::string source = dir.File("s.txt");
    ASSERT_TRUE(testsupport::WriteFile(source, "x"));
    // Up to the 259-byte limit plus the double NUL, and beyond it: no
    // overflow, an honest answer.
    std::string longest = dir.File(std::string(259 - dir.Path().size() - 1, 'd'));
    ASSERT_EQ(259u, longest.size());
    // The result is left open at the exact limit; the call just has to return.
    CProcessUtil::CopyFile(source.c_str(), longest.c_str());
    std::string tooLong = dir.File(std::string(400, 'e'));
    EXPECT_FALSE(CProcessUtil::CopyFile(source.c_str(), tooLong.c_str()));
    DeleteFileA(longest.c_str());
}

// Patches real program files with the versions of each row and compares them, then checks how a
// version is split into its four parts and which lines the comparison logs.
TEST(FileCopy, CheckFileVersion)
{
    TempDir dir;
    struct Case {
        const char* name;
        WORD source[4];
        WORD destination[4];  // all 0xFFFF: the destination has no version
        BOOL newer;
    } cases[] = {
        {"1.2.0.5 vs 1.10.0.0", {1, 2, 0, 5}, {1, 10, 0, 0}, FALSE},
        {"2.0.0.0 vs 1.99.99.99", {2, 0, 0, 0}, {1, 99, 99, 99}, TRUE},
        {"equal", {3, 1, 4, 1}, {3, 1, 4, 1}, FALSE},
        {"revision decides", {3, 1, 4, 2}, {3, 1, 4, 1}, TRUE},
        {"no version at the destination", {1, 0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, TRUE},
    };
    std::string source = dir.File("src.exe");
    std::string destination = dir.File("dst.exe");
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteVersionedFile(source, c.source[0], c.source[1], c.source[2], c.source[3]))
            << c.name;
        // The first part alone marks the row, so a real version starting with 65535 cannot be used
        // in this table.
        if (c.destination[0] == 0xFFFF)
            ASSERT_TRUE(testsupport::WriteFile(destination, "no version resource")) << c.name;
        else
            ASSERT_TRUE(WriteVersionedFile(destination, c.destination[0], c.destination[1],
                                           c.destination[2], c.destination[3]))
                << c.name;
        EXPECT_EQ(c.newer, CProcessUtil::CheckFileVersion(source.c_str(), destination.c_str()))
            << c.name;
    }
    filecompare::FileVersion version;
    // From here on the destination is the file the last row left, which has no version. The checks
    // below rely on that, so that row must stay last.
    ASSERT_TRUE(WriteVersionedFile(source, 1, 2, 3, 4));
    ASSERT_TRUE(CProcessUtil::GetFileVersion(source.c_str(), version));
    EXPECT_EQ(1u, version.Major);
    EXPECT_EQ(2u, version.Minor);
    EXPECT_EQ(3u, version.Build);
    EXPECT_EQ(4u, version.Revision);

    // A source without a version is never newer; only its line is missing.
    EnableTrace();
    std::string logPath = testsupport::TraceLogPath();
    DeleteFileA(logPath.c_str());
    ASSERT_TRUE(testsupport::WriteFile(source, "plain"));
    // Neither file has a version here, and the source decides: the answer is no.
    EXPECT_FALSE(CProcessUtil::CheckFileVersion(source.c_str(), destination.c_str()));
    EXPECT_EQ(std::string::npos, ReadText(logPath).find("CheckFileVersion"));
    ASSERT_TRUE(WriteVersionedFile(source, 1, 2, 3, 4));
    // With a version in the source and none in the destination the answer turns to yes.
    EXPECT_TRUE(CProcessUtil::CheckFileVersion(source.c_str(), destination.c_str()));
    std::string log = ReadText(logPath);
    EXPECT_NE(std::string::npos, log.find("CProcessUtil::CheckFileVersion() SrcFile[" + source +
                                          "] Version = [1.2.3.4]"))
        << log;
    EXPECT_EQ(std::string::npos, log.find("DstFile")) << "the destination has no version";
}

// Sets write times that differ by a millisecond or by a year, then covers missing files, a
// wildcard and a destination that another handle keeps locked.
TEST(FileCopy, CheckFileTime)
{
    TempDir dir;
    std::string source = dir.File("src.txt");
    std::string destination = dir.File("dst.txt");
    ASSERT_TRUE(testsupport::WriteFile(source, "s"));
    ASSERT_TRUE(testsupport::WriteFile(destination, "d"));
    struct Case {
        const char* name;
        WORD sourceYear, sourceSecond, sourceMs;
        BOOL newer;
    } cases[] = {
        {"milliseconds later", 2020, 5, 124, TRUE},
        {"milliseconds earlier", 2020, 5, 122, FALSE},
        {"equal", 2020, 5, 123, FALSE},
        {"a year earlier", 2019, 59, 999, FALSE},
    };
    for (const Case& c : cases) {
        // Set again for each row, so that no row depends on the one before.
        ASSERT_TRUE(testsupport::SetWriteTime(destination, 2020, 5, 123));
        ASSERT_TRUE(testsupport::SetWriteTime(source, c.sourceYear, c.sourceSecond, c.sourceMs));
        EXPECT_EQ(c.newer, CProcessUtil::CheckFileTime(source.c_str(), destination.c_str()))
            << c.name;
    }
    filecompare::FileTimeStamp time;
    // Three different values, so that swapped fields would show.
    ASSERT_TRUE(testsupport::SetWriteTime(source, 2021, 7, 8));
    ASSERT_TRUE(CProcessUtil::GetFileWriteTime(source.c_str(), time));
    EXPECT_EQ(2021, time.Year);
    EXPECT_EQ(7, time.Second);
    EXPECT_EQ(8, time.Milliseconds);

    EXPECT_TRUE(CProcessUtil::CheckFileTime(source.c_str(), dir.File("none.txt").c_str()))
        << "a missing destination counts as older";
    EXPECT_FALSE(CProcessUtil::CheckFileTime(dir.File("none.txt").c_str(), destination.c_str()))
        << "a missing source is not newer";
    // Two files match this pattern; a lookup by file search would hand back the time of one of
    // them, so wildcards have to be refused.
    EXPECT_FALSE(CProcessUtil::GetFileWriteTime(dir.File("*.txt").c_str(), time));

    // A destination held open without sharing still has its time.
    ASSERT_TRUE(testsupport::SetWriteTime(destination, 2030, 0, 0));
    // Share mode 0 makes other attempts to open the file for reading fail. If its time could not
    // be had, the destination might pass for a missing one, which counts as older.
    HANDLE held =
        CreateFileA(destination.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_TRUE(CProcessUtil::GetFileWriteTime(destination.c_str(), time));
    EXPECT_EQ(2030, time.Year);
    // The source still has its 2021 time from above, against 2030 here.
    EXPECT_FALSE(CProcessUtil::CheckFileTime(source.c_str(), destination.c_str()))
        << "an in-use, newer destination is not overwritten";
    // Must come before TempDir goes, because the file cannot be deleted while this handle is open.
    CloseHandle(held);
}

}  // namespace
