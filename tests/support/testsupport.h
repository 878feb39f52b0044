// Helpers shared by the test programs: temporary folders and files, the
// fixture folder, and the code page the test runs under.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder (TMP on Windows,
// TMPDIR natively), removed with its files when the object goes. When no
// folder can be made the running test fails, and the path then names a
// folder that does not exist, so writes into it fail too.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    bool Made() const { return made_; }
    // Path of a file in the folder (not created).
    std::string File(const std::string& name) const;

    // Names tried before giving up.
    static const int kAttempts = 100;

private:
    std::string path_;
    bool made_ = false;
};

bool WriteFile(const std::string& path, const std::string& bytes);
bool ReadFile(const std::string& path, std::string& bytes);
bool FileExists(const std::string& path);
void RemoveFile(const std::string& path);

// A file of the tests' fixture folder (tests/ in the source tree).
std::string DataPath(const std::string& relative);
// A file of the build folder.
std::string BinPath(const std::string& relative);

// The DBCS rules of code page 932 for the life of the object: natively the
// lead-byte table is switched to 932 and switched back when the object
// goes, so no later test of the program runs with it by accident; under
// Wine a process keeps the code page it started with, so 932 applies only
// in the *_cp932 test entries. active is FALSE when 932 does not apply.
class CodePage932 {
public:
    CodePage932();
    ~CodePage932();
    CodePage932(const CodePage932&) = delete;
    CodePage932& operator=(const CodePage932&) = delete;

    bool active;

private:
    bool wasActive_;
};

// Splits text into lines, dropping the CR of CR LF; no empty last line.
std::vector<std::string> SplitLines(const std::string& text);

// Runs fn(0) .. fn(count - 1) on as many threads at once and waits for all.
void RunOnThreads(int count, void (*fn)(int));

// Path of this program's trace log.
std::string TraceLogPath();

}  // namespace testsupport
