// CInfWalk: one script file read into memory and normalised once (comments,
// blanks and line ends removed, section heads marked), answering the
// section, key and field queries of the parsers.
//
// Normalised form: lines each ended by one NUL; an extra empty line before
// every section head (except at the very start); after the last line one
// empty line and the end marker 0x1A. An empty line therefore always means
// the end of a section.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "system/types.h"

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

    bool IsOpen() const { return !text_.empty(); }
    // The normalised text, for tests and diagnostics.
    const std::string& NormalisedText() const { return text_; }

    static void Normalise(const std::string& bytes, bool keepBlanks, std::string& out);

private:
    static constexpr size_t kNoLine = static_cast<size_t>(-1);

    // The lines after one section head, up to the empty line (or end
    // marker) that ends them.
    struct SectionBody {
        size_t headLine;
        size_t firstLine;
        size_t endLine;
        size_t lineCount;
        bool keysIndexed;
        // Folded key text -> first line of this section that it matches.
        std::unordered_map<std::string, size_t> keys;
    };

    BOOL FindKeyN(const char* section, size_t sectionLength, const char* key, size_t keyLength);
    void BuildIndex();
    void IndexKeys(SectionBody& body);
    size_t FindKeyInSection(SectionBody& body, const char* key, size_t length);
    size_t NextLineStart(size_t line) const;
    bool IsEndLine(size_t line) const;
    bool HeadMatches(size_t head, const char* name, size_t length) const;
    bool KeyMatches(size_t line, const char* key, size_t length) const;
    const char* LineAt(size_t line) const { return text_.data() + line; }
    size_t& Current() { return positions_.back(); }

    std::string text_;
    std::vector<size_t> positions_;  // never empty; back() is the current line
    std::vector<SectionBody> bodies_;  // one per section head, in file order
    // Folded section name -> indices into bodies_, in file order.
    std::unordered_map<std::string, std::vector<size_t>> sections_;
};
