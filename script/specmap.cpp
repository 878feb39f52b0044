#include "script/specmap.h"

#include "system/mbcs.h"

CSpecMapBase::~CSpecMapBase() {}

void* CSpecMapBase::Lookup(CInfWalkInfo* walker, const std::string& name)
{
    if (name.empty())
        return nullptr;
    std::string key = name;
    mbcs::UpperCase(key);
    std::shared_ptr<void>& spec = specs_[key];
    if (!spec)
        spec = MakeSpec(walker, key);
    return spec.get();
}

void CSpecMapBase::AddUpperName(const std::string& name) { specs_.emplace(name, nullptr); }
