// CInfWalk: one script file read into memory and normalised once (comments,
// blanks and line ends removed, section heads marked), answering the
// section, key and field queries of the parsers.
//
// Normalised form: lines each ended by one NUL; an extra empty line before
// every section head (except at the very start); after the last line one
// empty line and the end marker 0x1A. An empty line therefore always means
// the end of a section.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <map>
#include <vector>

#include "system/types.h"

class CInfWalk;

// Told of every field read (GetField) of every walker while it is set: a
// script checker learns from it which entries the parsers read.
class IFieldReadObserver {
public:
    virtual ~IFieldReadObserver() {}
    // line: the offset of the line in the walker's normalised text.
    virtual void FieldRead(const CInfWalk& walker, size_t line, int index) = 0;
};

class CInfWalk {
public:
    CInfWalk();
    virtual ~CInfWalk();
    CInfWalk(const CInfWalk&) = delete;
    CInfWalk& operator=(const CInfWalk&) = delete;

    virtual BOOL Open(const char* path, BOOL keepBlanks);
    virtual void Close();
    virtual BOOL FindKey(const char* section, const char* key);
    virtual BOOL NextLine();
    virtual unsigned CountLineFields(const char* line);
    virtual unsigned GetFieldCount();
    virtual BOOL GetField(int index, std::string& out);
    virtual BOOL SavePosition(BOOL save);
    virtual void ExpandStrings(std::string& text, const char* section);

    // Loads already read file bytes; Open reads the file and calls this.
    BOOL OpenFromMemory(const std::string& bytes, BOOL keepBlanks);

    bool IsOpen() const { return size_ != 0; }
    // The normalised text, for tests and diagnostics.
    std::string NormalisedText() const { return std::string(text_.get(), size_); }
    // The current line, or NULL when there is none.
    const char* CurrentLine() const;

    static void Normalise(const std::string& bytes, bool keepBlanks, std::string& out);

    // Source lines, for tools that report positions in the file as written.
    // Opening keeps no record of them; MapSourceLines normalises the file's
    // bytes (as Open read them) once more and notes where each line came
    // from. FALSE when the bytes do not give the loaded text.
    BOOL MapSourceLines(const std::string& bytes);
    // The 1-based line of the file where the normalised line at offset
    // starts; 0 without a map.
    unsigned SourceLineOf(size_t offset) const;
    // The offset of a line of the normalised text (CurrentLine()).
    size_t OffsetOf(const char* line) const { return static_cast<size_t>(line - text_.get()); }

    // One observer for every walker of the process; none by default.
    static void SetFieldReadObserver(IFieldReadObserver* observer);

private:
    static constexpr size_t kNoLine = static_cast<size_t>(-1);

    // What normalising learnt about the text on the way.
    struct Layout {
        std::vector<size_t> heads;   // lines that start with "[", in order
        bool sawNul = false;         // the file held NUL bytes: heads may be anywhere
        size_t endMarker = kNoLine;  // a line that starts with 0x1A ends the text
    };

    // The lines after one section head, up to the empty line (or end
    // marker) that ends them.
    struct SectionBody {
        size_t headLine;
        size_t firstLine;
        size_t endLine;
        size_t nextSameName;  // the next body whose head has the same name
        size_t lastSameName;  // in the first body of a name: the chain's last
        size_t nameLength;    // bytes between "[" and the first "]", or kNoLine
        bool examined;        // its lines were counted on a first keyed lookup
        // Folded key text -> first line of this section that it matches;
        // made for large sections only.
        std::unique_ptr<std::map<std::string, size_t>> keys;
    };

    // The room a buffer needs before a file of size bytes for the text to
    // be normalised in place.
    static size_t NormalisingLead(size_t size);
    // A buffer with bytes at the lead offset and a NUL after them; returns
    // the lead.
    static size_t CopyForNormalising(const std::string& bytes, std::unique_ptr<char[]>& buffer);
    // Normalises the n bytes at buffer + lead (followed by a NUL) into the
    // start of the same buffer and returns the text's length.
    static size_t NormaliseInPlace(char* buffer, size_t lead, size_t n, bool keepBlanks,
                                   Layout& layout);
    // The normaliser itself; Recorder hears of every line feed it passes
    // and of each point where output from a new source line begins.
    template <class Recorder>
    static size_t NormaliseWith(char* buffer, size_t lead, size_t n, bool keepBlanks,
                                Layout& layout, Recorder& recorder);
    // Takes over a filled buffer and normalises and indexes it.
    BOOL Load(std::unique_ptr<char[]>& buffer, size_t lead, size_t size, BOOL keepBlanks);
    BOOL FindKeyN(const char* section, size_t sectionLength, const char* key, size_t keyLength);
    void BuildIndex(Layout& layout);
    void FindHeadsByWalking(Layout& layout) const;
    void IndexNames();
    size_t FirstBodyNamed(const char* name, size_t length) const;
    void IndexKeys(SectionBody& body);
    size_t FindKeyInSection(SectionBody& body, const char* key, size_t length);
    size_t NextLineStart(size_t line) const;
    bool IsEndLine(size_t line) const;
    bool HeadMatches(size_t head, const char* name, size_t length) const;
    bool NameMatches(const SectionBody& body, const char* name, size_t length) const;
    bool KeyMatches(size_t line, const char* key, size_t length) const;
    const char* LineAt(size_t line) const { return text_.get() + line; }
    size_t& Current() { return positions_.back(); }

    std::unique_ptr<char[]> text_;
    size_t size_ = 0;
    bool keepBlanks_ = false;
    // Ascending normalised offsets, each with the source line that output
    // from there on comes from; empty until MapSourceLines.
    std::vector<std::pair<size_t, unsigned>> sourceLines_;
    std::vector<size_t> positions_;    // never empty; back() is the current line
    std::vector<SectionBody> bodies_;  // one per section head, in file order
    // Open-addressed table of the first body of each folded head name
    // (kFreeSlot for a free slot); its size is a power of two.
    static constexpr uint32_t kFreeSlot = 0xFFFFFFFFu;
    std::vector<uint32_t> nameTable_;
};

// Saves the walker's position for the life of the object, so a parser that
// looks up another section can run inside an outer NextLine iteration.
class CSavedPosition {
public:
    explicit CSavedPosition(CInfWalk* walker) : walker_(walker)
    {
        if (walker_ != nullptr)
            walker_->SavePosition(TRUE);
    }
    ~CSavedPosition()
    {
        if (walker_ != nullptr)
            walker_->SavePosition(FALSE);
    }
    CSavedPosition(const CSavedPosition&) = delete;
    CSavedPosition& operator=(const CSavedPosition&) = delete;

private:
    CInfWalk* walker_;
};

// The companion section of a section: "<section>.<suffix>" (a panel's
// "<panel>.MenuItem", an action's "<action>.Dialog").
inline std::string CompanionSection(const std::string& section, const std::string& suffix)
{
    return section + "." + suffix;
}
