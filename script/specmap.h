// CSpecMap<T>: the named specs of one script file (fonts, button colours,
// scroll-box and dialog colours), each parsed once on first use and shared
// by everything that names it. Names are kept upper-cased, so lookups do
// not depend on case. The map owns its specs for the life of the script
// file; the pointers it hands out stay valid until then.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "system/mbcs.h"
#include "system/platform.h"

class CInfWalkInfo;

template <class T>
class CSpecMap {
public:
    CSpecMap() = default;
    virtual ~CSpecMap() = default;
    CSpecMap(const CSpecMap&) = delete;
    CSpecMap& operator=(const CSpecMap&) = delete;

    // The cached spec of that name, or a newly parsed one; none for an empty
    // name or a spec the script does not define (tried again next time).
    virtual T* GetSpec(CInfWalkInfo* walker, const std::string& name)
    {
        if (name.empty())
            return nullptr;
        std::string key = name;
        mbcs::UpperCase(key);
        AddName(key);
        std::shared_ptr<T>& spec = specs_[key];
        if (!spec)
            spec = CreateSpec(walker, key);
        return spec.get();
    }

    // Adds an upper-cased name with no spec when it is not present yet.
    virtual void AddName(const std::string& name) { specs_.emplace(name, nullptr); }

    // Parses the entry of that (upper-cased) name from the script; none when
    // the script does not define it. The object is made where T is complete,
    // so the map can be held by code that only declares T.
    virtual std::shared_ptr<T> CreateSpec(CInfWalkInfo* walker, const std::string& name) = 0;

    bool HasName(const std::string& upperName) const { return specs_.count(upperName) != 0; }
    size_t Size() const { return specs_.size(); }

private:
    // Ordered by bytes, which is all an equality lookup of upper-cased names
    // needs.
    std::map<std::string, std::shared_ptr<T>> specs_;
};
