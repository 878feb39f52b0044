// Which of two files is newer: by the four numbers of their version
// resources, or by their last-write times. Pure comparisons; reading the
// numbers and times from the files is the file service's work.
#pragma once

namespace filecompare {

struct FileVersion {
    unsigned Major = 0, Minor = 0, Build = 0, Revision = 0;
};

// TRUE when source is greater: major, then minor, build, revision, each as
// an unsigned number (1.10 is newer than 1.2). Equal versions are not newer.
bool IsNewerVersion(const FileVersion& source, const FileVersion& destination);

// A system time without the day of the week, which is never compared.
struct FileTimeStamp {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Milliseconds = 0;
};

// TRUE when source is later, down to the milliseconds.
bool IsLaterTime(const FileTimeStamp& source, const FileTimeStamp& destination);

}  // namespace filecompare
