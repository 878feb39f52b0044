// CSpecMap<T>: the named specs of one script file (fonts, button colours,
// scroll-box and dialog colours), each parsed once on first use and shared
// by everything that names it. Names are kept upper-cased, so lookups do
// not depend on case. The map owns its specs for the life of the script
// file; the pointers it hands out stay valid until then.
#pragma once

#include <map>
#include <memory>
#include <string>

class CInfWalkInfo;

// What every spec map does, whatever its spec type: the map of names is
// one piece of code for all of them, the typed map only casts.
class CSpecMapBase {
public:
    CSpecMapBase() = default;
    virtual ~CSpecMapBase();
    CSpecMapBase(const CSpecMapBase&) = delete;
    CSpecMapBase& operator=(const CSpecMapBase&) = delete;

    bool HasName(const std::string& upperName) const { return specs_.count(upperName) != 0; }
    size_t Size() const { return specs_.size(); }

protected:
    // The cached spec of that name, or one made by MakeSpec; none for an
    // empty name or a spec the script does not define (tried again next
    // time).
    void* Lookup(CInfWalkInfo* walker, const std::string& name);
    // Adds an upper-cased name with no spec when it is not present yet.
    void AddUpperName(const std::string& name);
    virtual std::shared_ptr<void> MakeSpec(CInfWalkInfo* walker, const std::string& name) = 0;

private:
    // Ordered by bytes, which is all an equality lookup of upper-cased names
    // needs.
    std::map<std::string, std::shared_ptr<void>> specs_;
};

template <class T>
class CSpecMap : public CSpecMapBase {
public:
    // The cached spec of that name, or a newly parsed one; none for an empty
    // name or a spec the script does not define (tried again next time).
    virtual T* GetSpec(CInfWalkInfo* walker, const std::string& name)
    {
        return static_cast<T*>(Lookup(walker, name));
    }

    // Adds an upper-cased name with no spec when it is not present yet.
    virtual void AddName(const std::string& name) { AddUpperName(name); }

    // Parses the entry of that (upper-cased) name from the script; none when
    // the script does not define it. The object is made where T is complete,
    // so the map can be held by code that only declares T.
    virtual std::shared_ptr<T> CreateSpec(CInfWalkInfo* walker, const std::string& name) = 0;

private:
    std::shared_ptr<void> MakeSpec(CInfWalkInfo* walker, const std::string& name) override
    {
        return CreateSpec(walker, name);
    }
};
