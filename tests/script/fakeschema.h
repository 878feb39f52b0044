// A script schema for the script tests (handed to the scripts by a
// TestHost). The real spec records and action
// classes live above the script files, so this one never makes any: a
// "spec" is a text naming the file and name that defined it (handed out
// under the record's pointer type), and an action lookup is recorded and
// answered with none. [Main] is read by the real reader, which the file set
// cannot open a main script without; the language and OS tables are only
// recorded as asked for, and answer 0.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schema/systemsections.h"
#include "script/dialogentry.h"
#include "script/infwalkinfo.h"
#include "script/scriptschema.h"
#include "script/specmap.h"

namespace scripttest {

// A panel of the fake schema: it opens when its section has entries and
// answers its script host's N: option; no options, items or check items.
class FakeDialogEntry : public CDialogEntry {
public:
    FakeDialogEntry() : CDialogEntry(1) {}
    void ReadOptions(CInfWalkInfo& script, const std::string&, const CCommandOptionInfo*) override
    {
        host_ = script.Host();
    }
    const CCommandOptionInfo* Options() const override { return nullptr; }
    unsigned long LanguageOption() const override
    {
        return host_ != nullptr ? host_->LanguageOption() : 0;
    }
    int ReadMenuItems(CInfWalkInfo&, const std::string&, unsigned long,
                      std::vector<ActionID>&) override
    {
        return -1;
    }
    BOOL ReadDescription(CInfWalkInfo& script, const std::string& section) override
    {
        script.SavePosition(TRUE);
        BOOL found = script.FindKey(section.c_str(), "");
        script.SavePosition(FALSE);
        return found;
    }
    void ReadCheckItems(CInfWalkInfo&, const std::string&) override {}

private:
    IScriptHost* host_ = nullptr;
};

// What a fake spec pointer stands for.
inline std::string SpecText(const void* spec)
{
    return spec == nullptr ? std::string("(none)") : *static_cast<const std::string*>(spec);
}

// Answers a name when the walker's section of that kind has the key.
template <class T>
class FakeSpecMap : public CSpecMap<T> {
public:
    FakeSpecMap(const char* section, int* parses) : section_(section), parses_(parses) {}
    std::shared_ptr<T> CreateSpec(CInfWalkInfo* walker, const std::string& name) override
    {
        ++*parses_;
        walker->SavePosition(TRUE);
        bool found = walker->FindKey(section_, name.c_str()) != FALSE;
        walker->SavePosition(FALSE);
        if (!found)
            return nullptr;
        auto text = std::make_shared<std::string>(walker->FileName() + ":" + name);
        return std::shared_ptr<T>(text, reinterpret_cast<T*>(text.get()));
    }

private:
    const char* section_;
    int* parses_;
};

class FakeSchema : public IScriptSchema {
public:
    CSpecMap<CFontSpec>* NewFontSpecMap() override
    {
        return new FakeSpecMap<CFontSpec>("FontSpec", &parses);
    }
    CSpecMap<CButtonSpec>* NewButtonSpecMap() override
    {
        return new FakeSpecMap<CButtonSpec>("ButtonSpec", &parses);
    }
    CSpecMap<CScrollBoxAreaSpec>* NewScrollBoxAreaSpecMap() override
    {
        return new FakeSpecMap<CScrollBoxAreaSpec>("ScrollBoxAreaSpec", &parses);
    }
    CSpecMap<CDialogSpec>* NewDialogSpecMap() override
    {
        return new FakeSpecMap<CDialogSpec>("DialogSpec", &parses);
    }
    CFontSpec* DefaultFontSpec() override { return reinterpret_cast<CFontSpec*>(&defaultFont); }
    CButtonSpec* DefaultButtonSpec() override
    {
        return reinterpret_cast<CButtonSpec*>(&defaultButton);
    }
    CScrollBoxAreaSpec* DefaultScrollBoxAreaSpec() override
    {
        return reinterpret_cast<CScrollBoxAreaSpec*>(&defaultScrollBox);
    }
    BOOL ReadOptionSpec(CInfWalkInfo& walker, const std::string& name, std::string& value) override
    {
        walker.SavePosition(TRUE);
        BOOL found = walker.FindKey("OptionSpec", name.c_str()) && walker.GetField(1, value);
        walker.SavePosition(FALSE);
        return found;
    }
    BOOL ReadMainSection(CInfWalkInfo& walker, CMain& main) override
    {
        return CMainSectionParser(&main).Parse(walker);
    }
    unsigned long ReadLanguageMapping(CInfWalkInfo& walker) override
    {
        systemReads.push_back("LanguagesMapping " + walker.FileName());
        return 0;
    }
    unsigned long ReadOSDefinition(CInfWalkInfo& walker) override
    {
        systemReads.push_back("os.definition " + walker.FileName());
        return 0;
    }
    CActionObject* ParseDialogAction(CInfWalkInfo& walker, const std::string& section,
                                     unsigned long number) override
    {
        Record(walker, "dialog " + section, number);
        return nullptr;
    }
    CActionObject* ParseSectionAction(CInfWalkInfo& walker, const std::string& section,
                                      unsigned long number) override
    {
        Record(walker, "section " + section, number);
        return nullptr;
    }
    CActionObject* ParseMenuItemAction(CInfWalkInfo& walker, const std::string& section,
                                       const std::string& itemKey, int panelType,
                                       unsigned long number) override
    {
        Record(walker,
               "menu item " + section + "/" + itemKey + " type " + std::to_string(panelType),
               number);
        return nullptr;
    }

    CDialogEntry* NewDialogEntry(const std::string&) override { return new FakeDialogEntry(); }

    std::string defaultFont = "default font";
    std::string defaultButton = "default button";
    std::string defaultScrollBox = "default scroll box";
    int parses = 0;
    // One line per action parse: what was asked for, and its number.
    std::vector<std::string> actions;
    // One line per system section read: the section and the file.
    std::vector<std::string> systemReads;

private:
    void Record(CInfWalkInfo&, const std::string& what, unsigned long number)
    {
        actions.push_back(what + " #" + std::to_string(number));
    }
};

}  // namespace scripttest
