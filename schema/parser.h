// The parser framework. Every section and key of a script is read by a
// short-lived parser object: built on the stack with its target (an
// existing object to fill, or none for the parser to create), used for one
// Parse call with the walker first, and thrown away. Parse returns TRUE
// when the target exists afterwards; absent fields keep their defaults.
// A target the parser created belongs to the caller, who takes it with
// Release (one not taken is deleted with the parser).
#pragma once

#include "script/infwalk.h"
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
