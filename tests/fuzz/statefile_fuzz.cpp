// What outlives a restart: the install-state file's Panel section as the
// system hands it over (read in a buffer of exactly its size), its mark
// names, the resume entry of a save, and the run summary's records and
// the reader of a summary already there. The first byte chooses the code
// page and the flags; the rest is the section, and its lines are the
// names and values. Each is written back and read again: the same panels,
// one key per name, the same values, the same records.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "schema/installstate.h"
#include "schema/summaryrecords.h"
#include "system/mbcs.h"
#include "system/platform.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The section as the system writes it: "n=value", each ended by a zero, and
// one more zero.
std::string Section(const CPanelHistory& history)
{
    std::string section;
    for (size_t i = 0; i < history.size(); ++i)
        section += std::to_string(i) + "=" + installstate::HistoryValue(history[i]) + '\0';
    return section + '\0';
}

CPanelHistory ReadExactly(const std::string& bytes, bool cut, bool& whole)
{
    std::unique_ptr<char[]> buffer(new char[bytes.size()]);
    bytes.copy(buffer.get(), bytes.size());
    CPanelHistory history;
    whole = installstate::ReadHistory(buffer.get(), bytes.size(), cut, history);
    return history;
}

std::vector<std::string> Lines(const std::string& text, size_t limit)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin <= text.size() && lines.size() < limit) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

// A stored key holds no "=", no control byte, no blank at either end and
// no "[" or ";" first: the INI form keeps it as it is.
void CheckKeyForm(const std::string& key)
{
    for (size_t i = 0; i < key.size(); i = mbcs::Next(key, i)) {
        if (mbcs::Next(key, i) != i + 1)
            continue;
        unsigned char c = static_cast<unsigned char>(key[i]);
        Check(c != '=' && c >= 0x20);
        if (i == 0)
            Check(c != '[' && c != ';' && c != ' ' && c != '\t');
        if (i + 1 == key.size())
            Check(c != ' ' && c != '\t');
    }
}

void CheckHistory(const std::string& bytes, bool cut, bool installed, bool resume)
{
    bool whole = true;
    CPanelHistory history = ReadExactly(bytes, cut, whole);
    Check(history.size() <= installstate::kMaxPanelHistory);
    Check(whole || history.size() == installstate::kMaxPanelHistory);
    // Written back and read again: the same panels.
    bool again = true;
    Check(ReadExactly(Section(history), false, again) == history && again);

    CPanelHistory saved = installstate::HistoryToSave(history, installed, resume);
    Check(saved.size() == history.size() || saved.size() == history.size() + 1);
    Check(std::equal(history.begin(), history.end(), saved.begin()));
    if (saved.size() > history.size()) {
        Check(resume && !installed && saved.back().Panel == "CustomInstall");
        bool from = false;
        for (const CPanelHistoryEntry& entry : history)
            from = from ||
                   (entry.File == saved.back().File && entry.Resource == saved.back().Resource &&
                    (sys::CompareNoCase(entry.Panel.c_str(), "EasyInstall") == 0 ||
                     sys::CompareNoCase(entry.Panel.c_str(), "DriverInstall") == 0));
        Check(from);
    }
}

void CheckMarks(const std::vector<std::string>& names)
{
    installstate::MarkList marks;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string key = installstate::MarkKey(names[i]);
        CheckKeyForm(key);
        marks.emplace_back(key, std::to_string(i + 1));
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty())
            continue;
        // Found at its own entry, or at an earlier one of a name that is
        // the same but for letter case; never at another name's.
        long found = installstate::FindMark(marks, names[i]);
        Check(found >= 1 && static_cast<size_t>(found) <= i + 1);
        const std::string& first = names[static_cast<size_t>(found) - 1];
        Check(sys::CompareNoCase(installstate::MarkKey(first).c_str(),
                                 installstate::MarkKey(names[i]).c_str()) == 0);
        for (size_t j = 0; j < i; ++j)
            if (names[j] != names[i])
                Check(installstate::MarkKey(names[j]) != installstate::MarkKey(names[i]));
    }
}

void CheckSummary(const std::string& text, const std::vector<std::string>& values)
{
    // A summary already there: whatever it holds, what is kept is its
    // complete lines after the first, each ended by CR LF (at most twice
    // the bytes, for a text of bare line feeds).
    runsummary::Previous previous = runsummary::ReadPrevious(text);
    Check(previous.Kept.empty() || previous.Continue);
    Check(previous.Kept.size() <= 2 * text.size());

    std::string written = runsummary::Record("summary", {{"format", "1"}});
    std::string records = runsummary::Record("start", {{"start", "1"}});
    for (const std::string& value : values) {
        std::string escaped = runsummary::Escape(value);
        for (char c : escaped)
            Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        Check(runsummary::Unescape(escaped) == value);
        std::string record = runsummary::Record("entry", {{"command", value}, {"outcome", "done"}});
        Check(record.find('\n') == record.size() - 1 && record.find('\r') == record.size() - 2);
        records += record;
    }
    // A start that never reached its end is continued, all of its records kept.
    runsummary::Previous stopped = runsummary::ReadPrevious(written + records);
    Check(stopped.Usable && stopped.Continue && stopped.Starts == 1 && stopped.Kept == records);
    runsummary::Previous ended =
        runsummary::ReadPrevious(written + records + runsummary::Record("end", {}));
    Check(ended.Usable && !ended.Continue && ended.Kept.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    sys::SetNativeCodePage((mode & 1) ? 932 : 1252);
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckHistory(bytes, (mode & 2) != 0, (mode & 4) != 0, (mode & 8) != 0);
    std::vector<std::string> lines = Lines(bytes, 24);
    CheckMarks(lines);
    CheckSummary(bytes, lines);
    return 0;
}
