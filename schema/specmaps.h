// The four spec maps of a script file, each parsing a name on its first
// use with the parser of its kind.
#pragma once

#include <memory>
#include <string>

#include "schema/specs.h"
#include "script/specmap.h"

class CFontSpecMap : public CSpecMap<CFontSpec> {
public:
    std::shared_ptr<CFontSpec> CreateSpec(CInfWalkInfo* walker, const std::string& name) override;
};

class CButtonSpecMap : public CSpecMap<CButtonSpec> {
public:
    std::shared_ptr<CButtonSpec> CreateSpec(CInfWalkInfo* walker, const std::string& name) override;
};

class CScrollBoxAreaSpecMap : public CSpecMap<CScrollBoxAreaSpec> {
public:
    std::shared_ptr<CScrollBoxAreaSpec> CreateSpec(CInfWalkInfo* walker,
                                                   const std::string& name) override;
};

class CDialogSpecMap : public CSpecMap<CDialogSpec> {
public:
    std::shared_ptr<CDialogSpec> CreateSpec(CInfWalkInfo* walker, const std::string& name) override;
};
