// Helpers shared by the test programs: temporary folders and files, the
// fixture folder, and the code page the test runs under.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its
// files when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    // Path of a file in the folder (not created).
    std::string File(const std::string& name) const;

private:
    std::string path_;
};

bool WriteFile(const std::string& path, const std::string& bytes);
bool ReadFile(const std::string& path, std::string& bytes);
bool FileExists(const std::string& path);
void RemoveFile(const std::string& path);

// A file of the tests' fixture folder (tests/ in the source tree).
std::string DataPath(const std::string& relative);
// A file of the build folder.
std::string BinPath(const std::string& relative);

// Makes the DBCS rules of code page 932 apply: natively by switching the
// lead-byte table, under Wine only when the process already runs with 932
// (the *_cp932 test entries). FALSE when 932 is not available.
bool UseCodePage932();

// Splits text into lines, dropping the CR of CR LF; no empty last line.
std::vector<std::string> SplitLines(const std::string& text);

// Runs fn(0) .. fn(count - 1) on as many threads at once and waits for all.
void RunOnThreads(int count, void (*fn)(int));

// Path of this program's trace log.
std::string TraceLogPath();

}  // namespace testsupport
