#include "script/infwalk.h"

#include <cstring>

#include "system/mbcs.h"
#include "system/platform.h"

namespace {

const char kEndMarker = '\x1A';

// Sections above this many lines get a key index on their first keyed
// lookup; a linear scan is cheaper for small ones.
const size_t kKeyIndexMinLines = 12;

inline char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string Folded(const char* p, size_t n)
{
    std::string s(p, n);
    for (char& c : s)
        c = Fold(c);
    return s;
}

bool EqualFolded(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

inline bool IsKeyEnd(char c) { return c == '\0' || c == ',' || c == '='; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Next "=" or "," outside quotes at or after p, or the line's NUL.
const char* NextSeparator(const char* p, bool& quoted)
{
    while (*p != '\0') {
        if (*p == '"')
            quoted = !quoted;
        else if (!quoted && (*p == '=' || *p == ','))
            return p;
        p += mbcs::CharLen(p);
    }
    return p;
}

}  // namespace

CInfWalk::CInfWalk() : positions_(1, kNoLine) {}

CInfWalk::~CInfWalk() = default;

void CInfWalk::Normalise(const std::string& bytes, bool keepBlanks, std::string& out)
{
    const size_t n = bytes.size();
    const char* in = bytes.data();
    // "LF [" (two bytes) becomes "NUL NUL [" (three), so the text can grow by
    // half; three bytes of trailer follow.
    out.assign(n + n / 2 + 4, '\0');
    char* w = &out[0];
    bool quoted = false;
    bool bracketed = false;
    size_t i = 0;

    // A line's leading blanks never survive, the first line's included.
    while (i < n && (in[i] == ' ' || in[i] == '\t'))
        ++i;

    while (i < n) {
        char c = in[i];
        switch (c) {
        case ' ':
        case '\t':
            if (keepBlanks || quoted || bracketed)
                *w++ = c;
            ++i;
            break;
        case '\r':
            ++i;
            break;
        case '\n':
            ++i;
            while (i < n && IsBlank(in[i]))
                ++i;
            if (i >= n)
                goto done;
            if (in[i] != ';') {
                *w++ = '\0';
                if (in[i] == '[')
                    *w++ = '\0';
            }
            quoted = bracketed = false;
            break;
        case '"':
            if (!bracketed)
                quoted = !quoted;
            *w++ = c;
            ++i;
            break;
        case ';':
            if (quoted || bracketed) {
                *w++ = c;
                ++i;
                break;
            }
            while (i < n && in[i] != '\r' && in[i] != '\n' && in[i] != '\0' && in[i] != kEndMarker)
                ++i;
            break;
        case '[':
            if (!quoted)
                bracketed = true;
            *w++ = c;
            ++i;
            break;
        case ']':
            if (!quoted)
                bracketed = false;
            *w++ = c;
            ++i;
            break;
        default:
            *w++ = c;
            if (sys::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < n) {
                *w++ = in[i + 1];
                i += 2;
            } else {
                ++i;
            }
            break;
        }
    }
done:
    *w++ = '\0';
    *w++ = '\0';
    *w++ = kEndMarker;
    out.resize(static_cast<size_t>(w - out.data()));
}

BOOL CInfWalk::Open(const char* path, BOOL keepBlanks)
{
    Close();
    std::string bytes;
    if (path == nullptr || !sys::ReadWholeFile(path, bytes))
        return FALSE;
    return OpenFromMemory(bytes, keepBlanks);
}

BOOL CInfWalk::OpenFromMemory(const std::string& bytes, BOOL keepBlanks)
{
    Close();
    if (bytes.empty())
        return FALSE;
    try {
        Normalise(bytes, keepBlanks != FALSE, text_);
        BuildIndex();
    } catch (const std::bad_alloc&) {
        Close();
        return FALSE;
    }
    return TRUE;
}

void CInfWalk::Close()
{
    text_.clear();
    text_.shrink_to_fit();
    bodies_.clear();
    sections_.clear();
    for (size_t& p : positions_)
        p = kNoLine;
}

size_t CInfWalk::NextLineStart(size_t line) const
{
    const void* nul = std::memchr(text_.data() + line, '\0', text_.size() - line);
    return nul == nullptr ? text_.size() : static_cast<const char*>(nul) - text_.data() + 1;
}

bool CInfWalk::IsEndLine(size_t line) const
{
    return line >= text_.size() || text_[line] == '\0' || text_[line] == kEndMarker;
}

void CInfWalk::BuildIndex()
{
    // Every line that starts with "[" is a head; its body runs to the next
    // empty line. A NUL byte in the file can put a head directly under an
    // entry, so bodies may overlap and several can be open at once.
    std::vector<size_t> open;
    size_t line = 0;
    while (line < text_.size()) {
        char c = text_[line];
        if (c == '\0' || c == kEndMarker) {
            for (size_t b : open)
                bodies_[b].endLine = line;
            open.clear();
            if (c == kEndMarker)
                return;  // nothing after the marker is reachable
        } else {
            for (size_t b : open)
                ++bodies_[b].lineCount;
        }
        size_t next = NextLineStart(line);
        if (c == '[') {
            SectionBody body;
            body.headLine = line;
            body.firstLine = next;
            body.endLine = text_.size();
            body.lineCount = 0;
            body.keysIndexed = false;
            bodies_.push_back(std::move(body));
            open.push_back(bodies_.size() - 1);
            const char* head = LineAt(line);
            const char* close = std::strchr(head + 1, ']');
            if (close != nullptr)
                sections_[Folded(head + 1, static_cast<size_t>(close - head - 1))].push_back(
                    bodies_.size() - 1);
        }
        line = next;
    }
}

bool CInfWalk::HeadMatches(size_t head, const char* name, size_t length) const
{
    const char* p = LineAt(head);
    return p[0] == '[' && std::strlen(p + 1) >= length && EqualFolded(p + 1, name, length) &&
           p[1 + length] == ']';
}

bool CInfWalk::KeyMatches(size_t line, const char* key, size_t length) const
{
    const char* p = LineAt(line);
    size_t lineLength = std::strlen(p);
    if (lineLength >= length && EqualFolded(p, key, length) && IsKeyEnd(p[length]))
        return true;
    return p[0] == '"' && lineLength >= length + 2 && EqualFolded(p + 1, key, length) &&
           p[1 + length] == '"' && IsKeyEnd(p[2 + length]);
}

void CInfWalk::IndexKeys(SectionBody& body)
{
    // A key without "," or "=" can only match the text before a line's first
    // NUL, "," or "=", or that text without its enclosing quotes.
    for (size_t line = body.firstLine; line < body.endLine && !IsEndLine(line);
         line = NextLineStart(line)) {
        const char* p = LineAt(line);
        size_t end = std::strcspn(p, ",=");
        if (end > 0)
            body.keys.emplace(Folded(p, end), line);
        if (p[0] == '"' && end > 2 && p[end - 1] == '"')
            body.keys.emplace(Folded(p + 1, end - 2), line);
    }
    body.keysIndexed = true;
}

size_t CInfWalk::FindKeyInSection(SectionBody& body, const char* key, size_t length)
{
    bool indexable = std::memchr(key, ',', length) == nullptr &&
                     std::memchr(key, '=', length) == nullptr;
    if (indexable && !body.keysIndexed && body.lineCount >= kKeyIndexMinLines)
        IndexKeys(body);
    if (indexable && body.keysIndexed) {
        auto it = body.keys.find(Folded(key, length));
        return it == body.keys.end() ? kNoLine : it->second;
    }
    for (size_t line = body.firstLine; line < body.endLine && !IsEndLine(line);
         line = NextLineStart(line))
        if (KeyMatches(line, key, length))
            return line;
    return kNoLine;
}

BOOL CInfWalk::FindKey(const char* section, const char* key)
{
    if (section == nullptr)
        return FALSE;
    return FindKeyN(section, std::strlen(section), key == nullptr ? "" : key,
                    key == nullptr ? 0 : std::strlen(key));
}

BOOL CInfWalk::FindKeyN(const char* section, size_t sectionLength, const char* key,
                        size_t keyLength)
{
    if (!IsOpen())
        return FALSE;

    // The candidate heads in file order: from the name index, or, for a
    // name holding "]" (which the index cannot key), by testing every head.
    std::vector<size_t> scanned;
    const std::vector<size_t>* candidates = &scanned;
    if (std::memchr(section, ']', sectionLength) == nullptr) {
        auto it = sections_.find(Folded(section, sectionLength));
        if (it == sections_.end())
            return FALSE;
        candidates = &it->second;
    } else {
        for (size_t b = 0; b < bodies_.size(); ++b)
            if (HeadMatches(bodies_[b].headLine, section, sectionLength))
                scanned.push_back(b);
    }

    size_t scanPoint = 0;
    for (size_t b : *candidates) {
        SectionBody& body = bodies_[b];
        // A head that an earlier body's search already passed over is skipped.
        if (body.headLine < scanPoint)
            continue;
        if (keyLength == 0) {
            Current() = body.firstLine;
            return !IsEndLine(body.firstLine);
        }
        size_t found = FindKeyInSection(body, key, keyLength);
        if (found != kNoLine) {
            Current() = found;
            return TRUE;
        }
        scanPoint = body.endLine;
    }
    return FALSE;
}

BOOL CInfWalk::NextLine()
{
    size_t& current = Current();
    if (!IsOpen() || current == kNoLine || IsEndLine(current))
        return FALSE;
    current = NextLineStart(current);
    return !IsEndLine(current);
}

unsigned CInfWalk::CountLineFields(const char* line)
{
    if (line == nullptr || *line == '\0')
        return 0;
    bool quoted = false;
    const char* first = NextSeparator(line, quoted);
    if (*first == '\0')
        return 1;
    const char* p = *first == '=' ? first + 1 : line;
    quoted = false;
    unsigned count = 0;
    while (*p != '\0' && *p != kEndMarker) {
        ++count;
        p = NextSeparator(p, quoted);
        if (*p != '\0')
            ++p;
    }
    return count;
}

unsigned CInfWalk::GetFieldCount()
{
    size_t current = Current();
    if (!IsOpen() || current == kNoLine || IsEndLine(current))
        return 0;
    return CountLineFields(LineAt(current));
}

BOOL CInfWalk::GetField(int index, std::string& out)
{
    out.clear();
    size_t current = Current();
    if (!IsOpen() || current == kNoLine || IsEndLine(current) || index < 0)
        return FALSE;
    const char* line = LineAt(current);
    bool quoted = false;
    const char* first = NextSeparator(line, quoted);
    const char* start;
    const char* end;
    if (index == 0) {
        if (*first != '=')
            return FALSE;
        start = line;
        end = first;
    } else {
        start = *first == '=' ? first + 1 : line;
        quoted = false;
        for (int skip = 1; skip < index; ++skip) {
            start = NextSeparator(start, quoted);
            if (*start == '\0')
                return FALSE;
            ++start;
        }
        while (IsBlank(*start))
            ++start;
        end = NextSeparator(start, quoted);
    }

    // Quotes go wherever they stand; there is no escape for a literal one.
    for (const char* p = start; p < end;) {
        size_t len = mbcs::CharLen(p);
        if (len == 1 && *p == '"') {
            ++p;
            continue;
        }
        out.append(p, len);
        p += len;
    }
    while (!out.empty() && IsBlank(out.back()))
        out.pop_back();
    return !out.empty();
}

BOOL CInfWalk::SavePosition(BOOL save)
{
    if (save)
        positions_.push_back(positions_.back());
    else if (positions_.size() > 1)
        positions_.pop_back();
    return IsOpen();
}

void CInfWalk::ExpandStrings(std::string& text, const char* section)
{
    std::string result;
    result.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        size_t next = mbcs::Next(text, i);
        if (next - i == 2 || text[i] != '%') {
            result.append(text, i, next - i);
            i = next;
            continue;
        }
        if (i + 1 == n) {  // a lone "%" at the end is dropped
            ++i;
            continue;
        }
        if (text[i + 1] == '%') {
            result += '%';
            i += 2;
            continue;
        }
        size_t nameStart = i + 1;
        size_t j = nameStart;
        while (j < n && !(text[j] == '%' && mbcs::Next(text, j) == j + 1))
            j = mbcs::Next(text, j);
        size_t referenceEnd = j < n ? j + 1 : n;

        SavePosition(TRUE);
        if (section != nullptr &&
            FindKeyN(section, std::strlen(section), text.data() + nameStart, j - nameStart)) {
            std::string value;
            if (GetField(1, value))
                result += value;
        } else {
            result.append(text, i, referenceEnd - i);
        }
        SavePosition(FALSE);
        i = referenceEnd;
    }
    text.swap(result);
}
