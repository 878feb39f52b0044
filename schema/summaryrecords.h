// The records of the run summary file as text: the escaping of values, a
// record line, and what a new start reads from a summary already there.
// The file itself is kept by CRunSummary (engine/runsummary.h).
#pragma once

#include <string>
#include <vector>

namespace runsummary {

// Bytes below 0x20, 0x7F and '%' as '%' and two upper-case hex digits;
// every other byte as it is (no lead or trail byte of a double-byte code
// page lies in that set, so the text stays in its code page).
std::string Escape(const std::string& value);
// The reverse; a '%' not followed by two hex digits stays as it is.
std::string Unescape(const std::string& value);

struct Field {
    std::string Key;
    std::string Value;
};
// "type<TAB>key=value<TAB>..." with every value escaped, ended by CR LF.
std::string Record(const std::string& type, const std::vector<Field>& fields);

// The same line built field by field, each written straight into it.
class CRecordLine {
public:
    explicit CRecordLine(const char* type) : line_(type) {}
    // "<TAB>key" suffix "=" and the value escaped; suffix may be empty.
    void Add(const char* key, const std::string& value, const char* suffix = "");
    void Add(const char* key, const char* value, const char* suffix = "");
    // The value in decimal.
    void AddNumber(const char* key, unsigned long value);
    void AddSigned(const char* key, long value);
    // The line with its CR LF.
    std::string Done();

private:
    void AddKey(const char* key, const char* suffix);
    std::string line_;
};

// What the summary file already holds, for a new start.
struct Previous {
    bool Usable = true;     // missing, empty or a summary: it may be written
    bool Continue = false;  // its records are kept
    unsigned long Starts = 0;
    std::string Kept;  // its complete records after the first line
};
// text: the file as read (empty when there is none).
Previous ReadPrevious(const std::string& text);

}  // namespace runsummary
