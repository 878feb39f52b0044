// Opens arbitrary bytes as a script and runs every query on what it finds,
// then substitutes the input through a script file of those bytes and runs
// the path rules on it. The first byte chooses the code page (single-byte
// or 932) and blank mode.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "script/infwalk.h"
#include "script/infwalkinfo.h"
#include "script/pathrules.h"
#include "system/platform.h"

namespace {

// The normalising rules applied literally, byte by byte, into a growing
// string: the loader's in-place normaliser must give the same text.
std::string ReferenceNormalise(const std::string& in, bool keepBlanks)
{
    std::string out;
    // Inside quotes or brackets blanks are kept and a semicolon is plain text. Both states end
    // with the line, so an unclosed quote does not spill into the next one.
    bool quoted = false, bracketed = false;
    size_t i = 0, n = in.size();
    // Leading blanks go even when keepBlanks is set. A newline is not skipped here, so an input of
    // a newline and "A" starts with a zero.
    while (i < n && (in[i] == ' ' || in[i] == '\t' || in[i] == '\r'))
        ++i;
    while (i < n) {
        char c = in[i];
        if (c == ' ' || c == '\t') {
            if (keepBlanks || quoted || bracketed)
                out += c;
            ++i;
        } else if (c == '\r') {
            ++i;
        } else if (c == '\n') {
            ++i;
            while (i < n && (in[i] == ' ' || in[i] == '\t' || in[i] == '\r' || in[i] == '\n'))
                ++i;
            if (i >= n)
                break;
            // A comment line adds no zero of its own; the newline after it ends the line before.
            // "a=1", ";x", "b=2" become "a=1", one zero, "b=2".
            if (in[i] != ';') {
                out += '\0';
                // The second zero makes an empty line before a section head, and that is where the
                // key search stops.
                if (in[i] == '[')
                    out += '\0';
            }
            quoted = bracketed = false;
        } else if (c == '"') {
            if (!bracketed)
                quoted = !quoted;
            out += c;
            ++i;
        } else if (c == ';' && !quoted && !bracketed) {
            // A zero or 0x1A also ends the comment, and the last branch then copies it out.
            while (i < n && in[i] != '\r' && in[i] != '\n' && in[i] != '\0' && in[i] != '\x1A')
                ++i;
        } else if (c == '[' || c == ']') {
            if (!quoted)
                bracketed = c == '[';
            out += c;
            ++i;
        } else {
            out += c;
            // The trail byte is copied unexamined with its lead byte. In 932 it can equal a
            // bracket, as in 0x83 0x5B, and would otherwise switch bracketed on.
            if (c != ';' && sys::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < n) {
                out += in[i + 1];
                ++i;
            }
            ++i;
        }
    }
    // The length is given because the literal starts with a zero and would otherwise convert to an
    // empty string.
    out += std::string("\0\0\x1A", 3);
    return out;
}

// The search rules applied literally to the normalised text, line by line,
// without any index: the walker's answers must be the same.
const char* ReferenceFindKey(const std::string& text, const std::string& section,
                             const std::string& key)
{
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    // Compares a prefix and stops at the line's zero, so the caller may look at the character
    // after the match without leaving the line.
    auto equal = [&](const char* a, const std::string& b) {
        for (size_t i = 0; i < b.size(); ++i)
            if (a[i] == '\0' || fold(a[i]) != fold(b[i]))
                return false;
        return true;
    };
    auto isEnd = [](char c) { return c == '\0' || c == ',' || c == '='; };
    const char* p = text.c_str();
    const char* end = p + text.size();
    auto next = [&](const char* line) { return line + std::strlen(line) + 1; };
    const char* scan = p;
    for (;;) {
        // Section search.
        const char* body = nullptr;
        for (const char* line = scan; line < end; line = next(line)) {
            if (*line == '\0')
                continue;
            if (*line == '\x1A')
                return nullptr;
            if (line[0] == '[' && equal(line + 1, section) && line[1 + section.size()] == ']') {
                body = next(line);
                break;
            }
        }
        if (body == nullptr)
            return nullptr;
        // An empty key asks for the first line of the section. A section without lines gives null,
        // even if a later one of the same name has some.
        if (key.empty())
            return (*body == '\0' || *body == '\x1A') ? nullptr : body;
        // Key search.
        const char* line = body;
        for (; line < end && *line != '\0' && *line != '\x1A'; line = next(line)) {
            // The end test keeps key "ab" from matching a line "abc=1".
            if (equal(line, key) && isEnd(line[key.size()]))
                return line;
            if (line[0] == '"' && equal(line + 1, key) && line[1 + key.size()] == '"' &&
                isEnd(line[2 + key.size()]))
                return line;
        }
        if (line >= end || *line == '\x1A')
            return nullptr;
        // The key is not in this section, so look for a later one of the same name: with [S] a=1,
        // [T], [S] b=2, key b is found in the second [S].
        scan = line;
    }
}

// Traps unless both searches agree on whether there is a match and on the text of the line. The
// text is compared, not the address, because expected points into the caller's copy.
void CheckAgainstReference(CInfWalk& walk, const std::string& text, const std::string& section,
                           const std::string& key)
{
    const char* expected = ReferenceFindKey(text, section, key);
    BOOL found = walk.FindKey(section.c_str(), key.c_str());
    if ((found != FALSE) != (expected != nullptr))
        __builtin_trap();
    const char* line = walk.CurrentLine();
    if (found && (line == nullptr || std::strcmp(line, expected) != 0))
        __builtin_trap();
}

}  // namespace

// A disagreement or a broken limit ends in a trap, which the fuzzer records as a crash. Scripts
// the walker refuses to open end the run early, before the path rules.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    sys::SetNativeCodePage((data[0] & 1) ? 932 : 1252);
    // Every path resolves on an empty medium in memory, never on the disk.
    static sys::MemoryMedium medium{"M:\\SETUP.EXE", {}};
    sys::UseMemoryMedium(&medium);
    BOOL keepBlanks = (data[0] & 2) ? TRUE : FALSE;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    CInfWalk walk;
    if (!walk.OpenFromMemory(bytes, keepBlanks))
        return 0;
    const std::string text = walk.NormalisedText();
    if (text != ReferenceNormalise(bytes, keepBlanks != FALSE))
        __builtin_trap();
    std::vector<std::string> sections = fuzzsupport::SectionNames(text, 64);
    // Searched even when the script has no such section or it lies beyond the first 64.
    sections.push_back("Strings");
    // Shared by the lines and keys of all sections, since each key check scans the text again from
    // its start.
    int budget = 2000;
    for (const std::string& section : sections) {
        walk.SavePosition(TRUE);
        std::vector<std::string> keys;
        if (walk.FindKey(section.c_str(), "")) {
            do {
                unsigned count = walk.GetFieldCount();
                std::string field;
                // Goes one past the field count to cover a field that is not there: a count of 2
                // reads fields 0 to 3. At most 16 are read.
                for (unsigned i = 0; i <= count + 1 && i < 16; ++i) {
                    walk.GetField(static_cast<int>(i), field);
                    std::string expanded = field;
                    walk.ExpandStrings(expanded, section.c_str());
                    walk.ExpandStrings(expanded, "Strings");
                }
                if (walk.GetField(0, field))
                    keys.push_back(field);
            } while (walk.NextLine() && --budget > 0);
        }
        CheckAgainstReference(walk, text, section, "");
        for (const std::string& key : keys) {
            CheckAgainstReference(walk, text, section, key);
            // The longer name is usually absent, which exercises the miss as well as the hit.
            CheckAgainstReference(walk, text, section, key + "x");
            std::string value;
            walk.GetField(1, value);
            walk.CountLineFields(value.c_str());
            if (--budget <= 0)
                break;
        }
        walk.SavePosition(FALSE);
        // One restore more than was saved in this round, so an unmatched restore is exercised too.
        walk.SavePosition(FALSE);
    }
    std::string all = bytes.substr(0, 256);
    walk.ExpandStrings(all, "Strings");
    walk.Close();

    CInfWalkInfo info;
    if (info.OpenFromMemory(bytes, keepBlanks)) {
        std::string text = bytes.substr(0, 4096);
        info.SubstituteStrings(text);
    }

    // Base and relative path: the input split at its first NUL.
    size_t split = bytes.find('\0');
    // Without a zero the whole input is the base and the relative path is empty. Both are cut to
    // 600 bytes.
    std::string base = bytes.substr(0, split).substr(0, 600);
    std::string relative =
        split == std::string::npos ? std::string() : bytes.substr(split + 1, 600);
    // Works on a copy, as base is needed unchanged below. The length limit is checked just for a
    // combination reported as successful.
    std::string combined = base;
    if (CombinePath(combined, relative) && combined.size() > kMaxPathLength)
        __builtin_trap();
    RemoveLastPathComponent(base);
    ScriptFolder(relative);
    return 0;
}
