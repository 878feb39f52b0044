// The parser framework. Every section and key of a script is read by a
// short-lived parser object: built on the stack with its target (an
// existing object to fill, or none for the parser to create), used for one
// Parse call with the walker first, and thrown away. Parse returns TRUE
// when the target exists afterwards; absent fields keep their defaults.
// A target the parser created belongs to the caller, who takes it with
// Release (one not taken is deleted with the parser).
#pragma once

#include <string>

#include "schema/valueforms.h"
#include "script/infwalkinfo.h"
#include "system/types.h"

class CParser {
public:
    CParser() = default;
    virtual ~CParser() = default;
    CParser(const CParser&) = delete;
    CParser& operator=(const CParser&) = delete;
};

namespace parser_detail {

template <class T>
class CTargetParser : public CParser {
public:
    explicit CTargetParser(T* target = nullptr) : target_(target) {}
    ~CTargetParser() override
    {
        if (created_)
            delete target_;
    }

    T* Target() const { return target_; }
    // Hands the target to the caller; from now on the caller owns what the
    // parser created.
    T* Release()
    {
        created_ = false;
        return target_;
    }
    // The result rule of every Parse.
    BOOL HasTarget() const { return target_ != nullptr ? TRUE : FALSE; }

protected:
    // Takes an object the parser made itself (of a class derived from T) as
    // its created target, in place of one it created before.
    void AdoptTarget(T* made)
    {
        if (created_)
            delete target_;
        target_ = made;
        created_ = made != nullptr;
    }
    // The target, created now when the caller passed none.
    T& MakeTarget()
    {
        if (target_ == nullptr) {
            target_ = new T();
            created_ = true;
        }
        return *target_;
    }

private:
    T* target_;
    bool created_ = false;
};

}  // namespace parser_detail

// Reads the walker's current line (one entry) into a T.
template <class T>
class CKeyParser : public parser_detail::CTargetParser<T> {
public:
    explicit CKeyParser(T* target = nullptr) : parser_detail::CTargetParser<T>(target) {}
};

// Reads a whole section (or one named key of a named section) into a T.
template <class T>
class CSectionParser : public parser_detail::CTargetParser<T> {
public:
    explicit CSectionParser(T* target = nullptr) : parser_detail::CTargetParser<T>(target) {}
};

// Reads one entry of the install-state file into a T.
template <class T>
class CFlagValueParser : public parser_detail::CTargetParser<T> {
public:
    explicit CFlagValueParser(T* target = nullptr) : parser_detail::CTargetParser<T>(target) {}
};

// Field readers shared by the parsers: one field of the walker's current
// line in the forms the panel keys use. An empty field is not given: the
// Try readers then leave the caller's value (its default) alone. A field
// that is given is read by the value grammar, so a malformed one reads as
// far as it goes (a number without digits is 0, a point or rectangle with
// the wrong number of parts all zero).
namespace panelfields {

// Field index of the current line; empty when not given.
inline std::string Field(CInfWalkInfo& walker, int index)
{
    std::string field;
    walker.GetField(index, field);
    return field;
}

// Field index substituted, then with quotes stripped (the panel fields
// that strip quotes do it after substitution; the field reader has
// already removed the quotes written in the script).
inline std::string StrippedText(CInfWalkInfo& walker, int index, unsigned options = 0)
{
    std::string field = Field(walker, index);
    ParseText(walker, field, options | kTextStripQuotes);
    return field;
}

// A picture field: quotes stripped, substituted, completed with the image
// folder. FALSE, leaving path alone, when the field is empty.
inline BOOL TryImageField(CInfWalkInfo& walker, int index, std::string& path)
{
    std::string field = Field(walker, index);
    StripQuotes(field);
    if (field.empty())
        return FALSE;
    ParseImageFile(walker, field);
    path = field;
    return TRUE;
}

// A signed number into an int (or an optional int).
template <class Int>
BOOL TryNumber(const std::string& text, Int& value)
{
    if (text.empty())
        return FALSE;
    value = static_cast<int>(ParseSignedNumber(text));
    return TRUE;
}

template <class Int>
BOOL TryNumberField(CInfWalkInfo& walker, int index, Int& value)
{
    return TryNumber(Field(walker, index), value);
}

template <class Optional>
BOOL TryPointField(CInfWalkInfo& walker, int index, Optional& value)
{
    std::string field = Field(walker, index);
    if (field.empty())
        return FALSE;
    value = ParsePoint(field);
    return TRUE;
}

template <class Optional>
BOOL TryRectField(CInfWalkInfo& walker, int index, Optional& value)
{
    std::string field = Field(walker, index);
    if (field.empty())
        return FALSE;
    value = ParseRect(field);
    return TRUE;
}

}  // namespace panelfields
