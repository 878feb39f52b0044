#include "script/infwalk.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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

IFieldReadObserver* g_fieldReadObserver = nullptr;

// Opening records nothing: every call vanishes.
struct NoRecorder {
    void LineFeed() {}
    void From(size_t) {}
};

// Counts line feeds and notes (output offset, source line) pairs.
struct LineRecorder {
    explicit LineRecorder(std::vector<std::pair<size_t, unsigned>>& out) : lines(out) {}
    void LineFeed() { ++line; }
    void From(size_t offset)
    {
        if (!lines.empty() && lines.back().first == offset)
            lines.back().second = line;
        else
            lines.emplace_back(offset, line);
    }
    std::vector<std::pair<size_t, unsigned>>& lines;
    unsigned line = 1;
};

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
    Layout layout;
    std::unique_ptr<char[]> buffer;
    size_t lead = CopyForNormalising(bytes, buffer);
    size_t size = NormaliseInPlace(buffer.get(), lead, bytes.size(), keepBlanks, layout);
    out.assign(buffer.get(), size);
}

size_t CInfWalk::NormalisingLead(size_t size)
{
    // "LF [" (two bytes) becomes "NUL NUL [" (three), so the text can grow by
    // half; three bytes of trailer follow. With the input this far into the
    // buffer, the output written from its start never reaches input that
    // is still to be read.
    return size / 2 + 4;
}

size_t CInfWalk::CopyForNormalising(const std::string& bytes, std::unique_ptr<char[]>& buffer)
{
    size_t lead = NormalisingLead(bytes.size());
    buffer.reset(new char[lead + bytes.size() + 1]);
    std::memcpy(buffer.get() + lead, bytes.data(), bytes.size());
    buffer[lead + bytes.size()] = '\0';
    return lead;
}

namespace {

// The normaliser's lexical states; quotes and brackets never nest, since a
// quote inside brackets and a bracket inside quotes are ordinary bytes.
enum LexState { kPlain, kQuotedText, kBracketedText };

// Per state and byte: how many bytes to write (0 or 1), or kSlow for the
// bytes that change the state or end a line (they leave the tight loop).
const unsigned char kSlow = 2;

void BuildByteTables(bool keepBlanks, unsigned char table[3][256])
{
    for (int c = 0; c < 256; ++c) {
        unsigned char byte = static_cast<unsigned char>(c);
        bool slowEverywhere = byte == '\n' || byte == '\0' || sys::IsLeadByte(byte);
        bool blank = byte == ' ' || byte == '\t';
        table[kPlain][c] = slowEverywhere || byte == '"' || byte == '[' || byte == ';' ? kSlow
                           : byte == '\r'                                              ? 0
                           : blank ? (keepBlanks ? 1 : 0)
                                   : 1;
        table[kQuotedText][c] = slowEverywhere || byte == '"' ? kSlow : byte == '\r' ? 0 : 1;
        table[kBracketedText][c] = slowEverywhere || byte == ']' ? kSlow : byte == '\r' ? 0 : 1;
    }
}

}  // namespace

size_t CInfWalk::NormaliseInPlace(char* buffer, size_t lead, size_t n, bool keepBlanks,
                                  Layout& layout)
{
    NoRecorder none;
    return NormaliseWith(buffer, lead, n, keepBlanks, layout, none);
}

template <class Recorder>
size_t CInfWalk::NormaliseWith(char* buffer, size_t lead, size_t n, bool keepBlanks, Layout& layout,
                               Recorder& recorder)
{
    unsigned char table[3][256];
    BuildByteTables(keepBlanks, table);

    const unsigned char* in = reinterpret_cast<const unsigned char*>(buffer + lead);
    char* const base = buffer;
    char* w = base;
    LexState state = kPlain;
    size_t i = 0;

    // A line's leading blanks never survive, the first line's included
    // (CR is dropped wherever it stands).
    while (i < n && (in[i] == ' ' || in[i] == '\t' || in[i] == '\r'))
        ++i;
    recorder.From(0);

    for (;;) {
        // Within one state most bytes are copied or dropped without a
        // branch; the NUL after the input ends the loop at the end.
        const unsigned char* row = table[state];
        unsigned char c;
        for (;;) {
            c = in[i];
            unsigned char count = row[c];
            if (count == kSlow)
                break;
            *w = static_cast<char>(c);
            w += count;
            ++i;
        }
        if (i >= n)
            break;
        if (c == '"') {
            *w++ = '"';
            ++i;
            state = state == kQuotedText ? kPlain : kQuotedText;
            continue;
        }
        if (c == '[') {
            *w++ = '[';
            ++i;
            state = kBracketedText;
            continue;
        }
        if (c == ']') {
            *w++ = ']';
            ++i;
            state = kPlain;
            continue;
        }
        if (c == '\n') {
            ++i;
            recorder.LineFeed();
            while (i < n && IsBlank(static_cast<char>(in[i]))) {
                if (in[i] == '\n')
                    recorder.LineFeed();
                ++i;
            }
            if (i >= n)
                goto done;
            if (in[i] != ';') {
                *w++ = '\0';
                if (in[i] == '[') {
                    *w++ = '\0';
                    layout.heads.push_back(static_cast<size_t>(w - base));
                } else if (in[i] == static_cast<unsigned char>(kEndMarker) &&
                           layout.endMarker == kNoLine) {
                    layout.endMarker = static_cast<size_t>(w - base);
                }
            }
            recorder.From(static_cast<size_t>(w - base));
            state = kPlain;  // quotes and brackets end with the line
        } else if (c == ';') {
            while (i < n && in[i] != '\r' && in[i] != '\n' && in[i] != '\0' &&
                   in[i] != static_cast<unsigned char>(kEndMarker))
                ++i;
        } else if (c == '\0') {  // written, and it ends the line there
            layout.sawNul = true;
            *w++ = '\0';
            ++i;
        } else {  // a lead byte: its trail byte is copied unexamined
            *w++ = static_cast<char>(c);
            if (i + 1 < n) {
                // Even as a trail byte a NUL ends the line it stands in.
                if (in[i + 1] == '\0')
                    layout.sawNul = true;
                // An editor still breaks the line there.
                if (in[i + 1] == '\n')
                    recorder.LineFeed();
                *w++ = static_cast<char>(in[i + 1]);
                i += 2;
            } else {
                ++i;
            }
        }
    }
done:
    *w++ = '\0';
    *w++ = '\0';
    *w++ = kEndMarker;
    // The first line starts at the first byte written, whatever was skipped
    // before it (blanks, CRs, a comment).
    if (base[0] == '[' && (layout.heads.empty() || layout.heads[0] != 0))
        layout.heads.insert(layout.heads.begin(), 0);
    if (base[0] == kEndMarker)
        layout.endMarker = 0;
    return static_cast<size_t>(w - base);
}

BOOL CInfWalk::Open(const char* path, BOOL keepBlanks)
{
    Close();
    std::unique_ptr<char[]> buffer;
    size_t lead = 0;
    size_t size = 0;
    if (path == nullptr || !sys::ReadWholeFileAt(path, NormalisingLead, buffer, lead, size))
        return FALSE;
    return Load(buffer, lead, size, keepBlanks);
}

BOOL CInfWalk::OpenFromMemory(const std::string& bytes, BOOL keepBlanks)
{
    Close();
    if (bytes.empty())
        return FALSE;
    std::unique_ptr<char[]> buffer;
    size_t lead;
    try {
        lead = CopyForNormalising(bytes, buffer);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return Load(buffer, lead, bytes.size(), keepBlanks);
}

BOOL CInfWalk::Load(std::unique_ptr<char[]>& buffer, size_t lead, size_t size, BOOL keepBlanks)
{
    if (size == 0)
        return FALSE;
    try {
        Layout layout;
        size_ = NormaliseInPlace(buffer.get(), lead, size, keepBlanks != FALSE, layout);
        keepBlanks_ = keepBlanks != FALSE;
        text_ = std::move(buffer);
        BuildIndex(layout);
    } catch (const std::bad_alloc&) {
        Close();
        return FALSE;
    }
    return TRUE;
}

void CInfWalk::Close()
{
    text_.reset();
    size_ = 0;
    sourceLines_.clear();
    bodies_.clear();
    nameTable_.clear();
    for (size_t& p : positions_)
        p = kNoLine;
}

BOOL CInfWalk::MapSourceLines(const std::string& bytes)
{
    sourceLines_.clear();
    if (!IsOpen() || bytes.empty())
        return FALSE;
    std::unique_ptr<char[]> buffer;
    size_t lead = CopyForNormalising(bytes, buffer);
    Layout layout;
    LineRecorder recorder(sourceLines_);
    size_t size = NormaliseWith(buffer.get(), lead, bytes.size(), keepBlanks_, layout, recorder);
    if (size != size_ || std::memcmp(buffer.get(), text_.get(), size) != 0) {
        sourceLines_.clear();
        return FALSE;
    }
    return TRUE;
}

unsigned CInfWalk::SourceLineOf(size_t offset) const
{
    // The last pair at or before offset.
    auto after = std::upper_bound(
        sourceLines_.begin(), sourceLines_.end(), offset,
        [](size_t value, const std::pair<size_t, unsigned>& pair) { return value < pair.first; });
    return after == sourceLines_.begin() ? 0 : std::prev(after)->second;
}

void CInfWalk::SetFieldReadObserver(IFieldReadObserver* observer)
{
    g_fieldReadObserver = observer;
}

size_t CInfWalk::NextLineStart(size_t line) const
{
    const void* nul = std::memchr(text_.get() + line, '\0', size_ - line);
    return nul == nullptr ? size_ : static_cast<const char*>(nul) - text_.get() + 1;
}

bool CInfWalk::IsEndLine(size_t line) const
{
    return line >= size_ || text_[line] == '\0' || text_[line] == kEndMarker;
}

void CInfWalk::FindHeadsByWalking(Layout& layout) const
{
    // NUL bytes in the file put line starts where the normaliser did not
    // look: walk every line instead.
    layout.heads.clear();
    layout.endMarker = kNoLine;
    for (size_t line = 0; line < size_; line = NextLineStart(line)) {
        if (text_[line] == kEndMarker) {
            layout.endMarker = line;
            return;
        }
        if (text_[line] == '[')
            layout.heads.push_back(line);
    }
}

void CInfWalk::BuildIndex(Layout& layout)
{
    if (layout.sawNul)
        FindHeadsByWalking(layout);
    // Nothing after a line that starts with the end marker is reachable.
    size_t textEnd = layout.endMarker != kNoLine ? layout.endMarker : size_ - 2;
    bodies_.reserve(layout.heads.size());
    for (size_t head : layout.heads) {
        if (head >= textEnd)
            break;
        SectionBody body;
        body.headLine = head;
        body.firstLine = NextLineStart(head);
        body.endLine = textEnd;
        body.nextSameName = kNoLine;
        body.lastSameName = kNoLine;
        body.nameLength = kNoLine;
        body.examined = false;
        bodies_.push_back(std::move(body));
    }
    if (layout.sawNul) {
        // Empty lines may stand anywhere; each body ends at the first one.
        for (SectionBody& body : bodies_) {
            size_t line = body.firstLine;
            while (line < textEnd && !IsEndLine(line))
                line = NextLineStart(line);
            body.endLine = line < textEnd ? line : textEnd;
        }
    } else {
        // Empty lines stand only before heads, so a body ends just before
        // the next head (or at the final empty line).
        for (size_t b = 0; b + 1 < bodies_.size(); ++b)
            bodies_[b].endLine = bodies_[b + 1].headLine - 1;
        if (!bodies_.empty() && layout.endMarker != kNoLine) {
            SectionBody& last = bodies_.back();
            size_t line = last.firstLine;
            while (line < textEnd && !IsEndLine(line))
                line = NextLineStart(line);
            last.endLine = line;
        }
    }
    IndexNames();
}

namespace {

// The folded name of a head line: the text between "[" and the first "]".
bool HeadName(const char* head, const char*& name, size_t& length)
{
    const char* close = std::strchr(head + 1, ']');
    if (close == nullptr)
        return false;
    name = head + 1;
    length = static_cast<size_t>(close - name);
    return true;
}

size_t HashFolded(const char* p, size_t n)
{
    size_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(Fold(p[i]))) * 16777619u;
    return h;
}

}  // namespace

void CInfWalk::IndexNames()
{
    size_t size = 16;
    while (size < bodies_.size() * 2)
        size *= 2;
    nameTable_.assign(size, kFreeSlot);
    for (size_t b = 0; b < bodies_.size(); ++b) {
        const char* name;
        size_t length;
        if (!HeadName(LineAt(bodies_[b].headLine), name, length))
            continue;
        bodies_[b].nameLength = length;
        size_t slot = HashFolded(name, length) & (size - 1);
        for (;; slot = (slot + 1) & (size - 1)) {
            uint32_t first = nameTable_[slot];
            if (first == kFreeSlot) {
                nameTable_[slot] = static_cast<uint32_t>(b);
                bodies_[b].lastSameName = b;
                break;
            }
            if (NameMatches(bodies_[first], name, length)) {
                bodies_[bodies_[first].lastSameName].nextSameName = b;
                bodies_[first].lastSameName = b;
                break;
            }
        }
    }
}

size_t CInfWalk::FirstBodyNamed(const char* name, size_t length) const
{
    if (nameTable_.empty())
        return kNoLine;
    size_t mask = nameTable_.size() - 1;
    for (size_t slot = HashFolded(name, length) & mask;; slot = (slot + 1) & mask) {
        uint32_t first = nameTable_[slot];
        if (first == kFreeSlot)
            return kNoLine;
        if (NameMatches(bodies_[first], name, length))
            return first;
    }
}

bool CInfWalk::HeadMatches(size_t head, const char* name, size_t length) const
{
    const char* p = LineAt(head);
    return p[0] == '[' && std::strlen(p + 1) >= length && EqualFolded(p + 1, name, length) &&
           p[1 + length] == ']';
}

bool CInfWalk::NameMatches(const SectionBody& body, const char* name, size_t length) const
{
    return body.nameLength == length && EqualFolded(LineAt(body.headLine) + 1, name, length);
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
    body.keys.reset(new std::map<std::string, size_t>());
    for (size_t line = body.firstLine; line < body.endLine && !IsEndLine(line);
         line = NextLineStart(line)) {
        const char* p = LineAt(line);
        size_t end = std::strcspn(p, ",=");
        if (end > 0)
            body.keys->emplace(Folded(p, end), line);
        if (p[0] == '"' && end > 2 && p[end - 1] == '"')
            body.keys->emplace(Folded(p + 1, end - 2), line);
    }
}

size_t CInfWalk::FindKeyInSection(SectionBody& body, const char* key, size_t length)
{
    bool indexable =
        std::memchr(key, ',', length) == nullptr && std::memchr(key, '=', length) == nullptr;
    if (indexable && body.keys) {
        auto it = body.keys->find(Folded(key, length));
        return it == body.keys->end() ? kNoLine : it->second;
    }
    size_t found = kNoLine;
    size_t lines = 0;
    for (size_t line = body.firstLine; line < body.endLine && !IsEndLine(line);
         line = NextLineStart(line), ++lines)
        if (found == kNoLine && KeyMatches(line, key, length)) {
            found = line;
            if (body.examined)
                break;
        }
    // The first keyed lookup counts the section; large ones get an index.
    if (!body.examined) {
        body.examined = true;
        if (lines >= kKeyIndexMinLines)
            IndexKeys(body);
    }
    return found;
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

    // The candidate heads in file order: a chain from the name index, or,
    // for a name holding "]" (which the index cannot key), every head tested.
    bool indexed = std::memchr(section, ']', sectionLength) == nullptr;
    size_t b = indexed ? FirstBodyNamed(section, sectionLength) : 0;
    size_t scanPoint = 0;
    for (; b != kNoLine && b < bodies_.size(); b = indexed ? bodies_[b].nextSameName : b + 1) {
        SectionBody& body = bodies_[b];
        if (!indexed && !HeadMatches(body.headLine, section, sectionLength))
            continue;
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

const char* CInfWalk::CurrentLine() const
{
    size_t current = positions_.back();
    return IsOpen() && current != kNoLine && current < size_ ? LineAt(current) : nullptr;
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
    if (g_fieldReadObserver != nullptr)
        g_fieldReadObserver->FieldRead(*this, current, index);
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
