// Shared by the script tests: reading back this program's trace log, folders
// inside a TempDir, and the native code page.
#pragma once

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/testsupport.h"
#include "system/platform.h"
#include "system/tracelog.h"

namespace scripttest {

// Switches the trace log on and starts it empty; Messages() are the lines
// written since, without time stamp and thread ("LV2: text").
class TraceCapture {
public:
    TraceCapture()
    {
        testsupport::WriteFile(testsupport::TraceLogPath(), "");
        EnableTrace();
    }
    std::vector<std::string> Messages() const
    {
        std::string text;
        testsupport::ReadFile(testsupport::TraceLogPath(), text);
        std::vector<std::string> messages;
        for (const std::string& line : testsupport::SplitLines(text)) {
            size_t at = line.find("]LV");
            if (at != std::string::npos)
                messages.push_back(line.substr(at + 1));
        }
        return messages;
    }
    bool Has(const std::string& message) const
    {
        for (const std::string& m : Messages())
            if (m == message)
                return true;
        return false;
    }
};

// A folder made now and removed (with the files named to it) at the end;
// the TempDir that holds it only removes plain files.
class SubDir {
public:
    explicit SubDir(const std::string& path) : path_(path)
    {
#ifdef _WIN32
        made_ = CreateDirectoryA(path.c_str(), nullptr) != FALSE;
#else
        made_ = mkdir(path.c_str(), 0700) == 0;
#endif
    }
    ~SubDir()
    {
        for (const std::string& file : files_)
            testsupport::RemoveFile(file);
#ifdef _WIN32
        RemoveDirectoryA(path_.c_str());
#else
        rmdir(path_.c_str());
#endif
    }
    SubDir(const SubDir&) = delete;
    SubDir& operator=(const SubDir&) = delete;
    // Writes a file in the folder; the script path form uses a backslash.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string native = path_ + Sep() + name;
        testsupport::WriteFile(native, bytes);
        files_.push_back(native);
        return native;
    }
    const std::string& Path() const { return path_; }
    // FALSE when the folder could not be made. Wine maps names to the host's
    // file names through the host locale: without ja_JP.UTF-8 installed a
    // double-byte name has no host form.
    bool Made() const { return made_; }
    static char Sep()
    {
#ifdef _WIN32
        return '\\';
#else
        return '/';
#endif
    }

private:
    std::string path_;
    bool made_ = false;
    std::vector<std::string> files_;
};

using testsupport::CodePage932;

}  // namespace scripttest
