#include "schema/summaryrecords.h"

#include <cstring>
#include <vector>

namespace runsummary {

namespace {

const char kHeaderType[] = "summary";

bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The lines of a text that end in CR LF or LF; a last line without its end
// was cut off by a write that never finished and does not count.
std::vector<std::string> CompleteLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', begin)) {
        size_t stop = end > begin && text[end - 1] == '\r' ? end - 1 : end;
        lines.push_back(text.substr(begin, stop - begin));
        begin = end + 1;
    }
    return lines;
}

std::string TypeOf(const std::string& line) { return line.substr(0, line.find('\t')); }

// The unescaped value of key in a record line; empty when it has none.
std::string ValueOf(const std::string& line, const std::string& key)
{
    const std::string mark = "\t" + key + "=";
    size_t at = line.find(mark);
    if (at == std::string::npos)
        return std::string();
    size_t begin = at + mark.size();
    size_t end = line.find('\t', begin);
    return Unescape(line.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
}

void AppendEscaped(std::string& out, const char* value, size_t size)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < size; ++i) {
        unsigned char byte = static_cast<unsigned char>(value[i]);
        if (NeedsEscape(byte)) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += value[i];
        }
    }
}

}  // namespace

std::string Escape(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    AppendEscaped(out, value.data(), value.size());
    return out;
}

std::string Unescape(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size() && HexValue(value[i + 1]) >= 0 &&
            HexValue(value[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(value[i + 1]) * 16 + HexValue(value[i + 2]));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

std::string Record(const std::string& type, const std::vector<Field>& fields)
{
    CRecordLine line(type.c_str());
    for (const Field& field : fields)
        line.Add(field.Key.c_str(), field.Value);
    return line.Done();
}

void CRecordLine::AddKey(const char* key, const char* suffix)
{
    line_ += '\t';
    line_ += key;
    line_ += suffix;
    line_ += '=';
}

void CRecordLine::Add(const char* key, const std::string& value, const char* suffix)
{
    AddKey(key, suffix);
    AppendEscaped(line_, value.data(), value.size());
}

void CRecordLine::Add(const char* key, const char* value, const char* suffix)
{
    AddKey(key, suffix);
    AppendEscaped(line_, value, std::strlen(value));
}

void CRecordLine::AddNumber(const char* key, unsigned long value)
{
    AddKey(key, "");
    line_ += std::to_string(value);
}

void CRecordLine::AddSigned(const char* key, long value)
{
    AddKey(key, "");
    line_ += std::to_string(value);
}

std::string CRecordLine::Done()
{
    line_ += "\r\n";
    return line_;
}

Previous ReadPrevious(const std::string& text)
{
    Previous previous;
    if (text.empty())
        return previous;
    std::vector<std::string> lines = CompleteLines(text);
    if (lines.empty() || TypeOf(lines[0]) != kHeaderType) {
        // Some other file: it is not overwritten.
        previous.Usable = false;
        return previous;
    }
    bool ended = true;
    bool restarted = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string type = TypeOf(lines[i]);
        if (type == "start") {
            ++previous.Starts;
            ended = false;
            restarted = false;
        } else if (type == "end") {
            ended = true;
        } else if (type == "restart" || (type == "run" && ValueOf(lines[i], "end") == "restart")) {
            restarted = true;
        }
        previous.Kept += lines[i] + "\r\n";
    }
    // A start that asked for a restart, or that was stopped before its end,
    // continues in the next one; a start that ended is replaced.
    previous.Continue = previous.Starts > 0 && (restarted || !ended);
    if (!previous.Continue) {
        previous.Kept.clear();
        previous.Starts = 0;
    }
    return previous;
}

}  // namespace runsummary
