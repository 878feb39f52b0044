/*
 * Supplies the creation step of four spec maps: each CreateSpec names a parser and a spec type,
 * and one shared template does the work.
 */
#include "schema/specmaps.h"

#include "schema/specparsers.h"
#include "script/infwalkinfo.h"

namespace {

template <class Parser, class T>
std::shared_ptr<T> ParseSpec(CInfWalkInfo* walker, const std::string& name)
{
    // The maps receive a pointer but the parsers take a reference, so null must be caught before
    // the dereference below.
    if (walker == nullptr)
        return nullptr;
    Parser parser;
    if (!parser.Parse(*walker, name))
        return nullptr;
    // Reached only after a successful parse; the shared_ptr takes over the raw spec and deletes it
    // with the last reference.
    return std::shared_ptr<T>(parser.Release());
}

}  // namespace

std::shared_ptr<CFontSpec> CFontSpecMap::CreateSpec(CInfWalkInfo* walker, const std::string& name)
{
    return ParseSpec<CFontSpecParser, CFontSpec>(walker, name);
}

std::shared_ptr<CButtonSpec> CButtonSpecMap::CreateSpec(CInfWalkInfo* walker, const std::string& name)
{
    return ParseSpec<CButtonSpecParser, CButtonSpec>(walker, name);
}

std::shared_ptr<CScrollBoxAreaSpec> CScrollBoxAreaSpecMap::CreateSpec(CInfWalkInfo* walker,
                                                                      const std::string& name)
{
    return ParseSpec<CScrollBoxAreaSpecParser, CScrollBoxAreaSpec>(walker, name);
}

std::shared_ptr<CDialogSpec> CDialogSpecMap::CreateSpec(CInfWalkInfo* walker, const std::string& name)
{
    return ParseSpec<CDialogSpecParser, CDialogSpec>(walker, name);
}
