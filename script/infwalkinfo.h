// CInfWalkInfo: one script file together with its companions, its [Main]
// record, its spec maps and its action map. A main script (SETUP.OIF, or a
// script an action opens) may have a resource script (named by the caller,
// typically SETUPRES.OIF), an included script (its [Main] Include key) and
// a temporary script that actions open and close. Every lookup through the
// files asks them in the order temporary, resource, included, then the file
// itself, and stops at the first answer. What the files ask of the
// controller (options, base path, variables, schema) they ask the main
// script's host.
//
// Every CInfWalkInfo holds an instance number (FileID), the smallest
// positive number no other live one holds; it forms the upper 16 bits of
// the identifiers of the file's actions.
#pragma once

#include <memory>
#include <string>

#include "script/actionmap.h"
#include "script/infwalk.h"
#include "script/mainsection.h"
#include "script/panelstack.h"
#include "script/scripthost.h"
#include "script/specmap.h"
#include "system/types.h"

class CButtonSpec;
class CDialogSpec;
class CFontSpec;
class CScrollBoxAreaSpec;
class IScriptSchema;
struct CCommandOptionInfo;

class CInfWalkInfo : public CInfWalk {
public:
    enum Kind { kMainScript = 0, kResourceScript = 1, kIncludedScript = 2, kTemporaryScript = 3 };

    // A companion knows the main script it belongs to (owner).
    explicit CInfWalkInfo(int kind = kMainScript, CInfWalkInfo* owner = nullptr);
    ~CInfWalkInfo() override;

    using CInfWalk::OpenFromMemory;
    // Loads already read bytes as a main script of host, without
    // companions or [Main] (for tests and fuzzing).
    BOOL OpenFromMemory(const std::string& bytes, BOOL keepBlanks, IScriptHost* host);

    // Empties out first, so a FALSE result always leaves it empty.
    BOOL GetField(int index, std::string& out) override;

    // Replaces %name% references: the companions' Strings sections first
    // (temporary, resource, included), then this file's, each followed by
    // the host's variables. FALSE, unchanged, for texts shorter than
    // two characters.
    virtual BOOL SubstituteStrings(std::string& text);
    // The top panel's preselected action; nothing while no panel is open.
    virtual void SetPreselectedValue(ActionID action);
    // Completes an image name with this file's CurrentDirImage, else the
    // DirImage of the first script opened.
    virtual void GetImageFilePath(std::string& name);
    // ResolvePath on a copy; path itself is not changed.
    virtual BOOL FileExists(const std::string& path, int base);
    // Completes a relative path from the setup base (base 0: BASEPATH: or
    // the program's folder) or from this script's folder (base 1); an
    // absolute one stays. TRUE when the result exists. A completion longer
    // than a path can be is refused, not cut: the path is emptied and the
    // result is FALSE.
    virtual BOOL ResolvePath(std::string& path, int base);
    virtual BOOL IsAbsolutePath(const std::string& path);
    // Opens path as this file's temporary script, closing the one before.
    virtual BOOL OpenTmpInfFile(const std::string& path);
    virtual void CloseTmpInfWalkInfo();

    // Opens the file (resolved from the setup base). A main script takes
    // host as its host first (a companion's is its owner's), then opens
    // its resource and included scripts, reads [Main] (FALSE without
    // entries) and opens section, or DefPanelSection when section is empty.
    BOOL OpenInfFile(const std::string& file, const std::string& resource,
                     const std::string& section, IScriptHost* host = nullptr);

    // The ActionID of the reference (section, item key, script): FileID in
    // the upper 16 bits, the number from this file's map (empty item key)
    // or from the top panel's map in the lower. 0 for a menu-item reference
    // while no panel is open.
    ActionID RegisterAction(const std::string& section, const std::string& itemKey,
                            const std::string& script);
    // A new action object for the lower 16 bits of an ActionID of this file
    // (1001 to 2000 this file's map, above 2000 the top panel's), or none.
    CActionObject* FindAction(ActionID action);

    // Spec lookups through the four files; a main script falls back to the
    // system default (none for a dialog spec).
    CFontSpec* GetFontSpec(const std::string& name);
    CButtonSpec* GetButtonSpec(const std::string& name);
    CScrollBoxAreaSpec* GetScrollBoxAreaSpec(const std::string& name);
    CDialogSpec* GetDialogSpec(const std::string& name);
    // An OptionSpec argument string through the four files, never cached.
    BOOL GetOptionSpec(const std::string& name, std::string& value);

    // The first non-zero answer of the companions, else the top panel's N:
    // option, else this file's own code.
    unsigned long GetLanguageCode();
    // The first non-zero answer of the companions, else this file's own.
    unsigned long GetOSDefinition();
    // This file's own results of LanguagesMapping and os.definition.
    void SetLanguageCode(unsigned long code) { languageCode_ = code; }
    void SetOSDefinition(unsigned long definition) { osDefinition_ = definition; }
    // The language code of the open script files this one belongs to, as
    // the controller's current language starts from: the owner's answer
    // for a companion (its companions opened so far and its own code),
    // GetLanguageCode for a main script.
    unsigned long OpenScriptsLanguage();

    int Kind() const { return kind_; }
    unsigned short FileID() const { return fileId_; }
    const std::string& ResolvedPath() const { return resolvedPath_; }
    const std::string& FileName() const { return fileName_; }
    const std::string& ResourceName() const { return resourceName_; }
    const CMain& Main() const { return main_; }
    CInfWalkInfo* ResourceScript() const { return resource_.get(); }
    CInfWalkInfo* IncludedScript() const { return included_.get(); }
    CInfWalkInfo* TemporaryScript() const { return temporary_.get(); }
    CInfWalkInfo* Owner() const { return owner_; }
    CActionMap& ActionMap() { return actions_; }
    // The open panels of a main script (companions have none).
    CPanelStack& Panels() { return panels_; }
    const CPanelStack& Panels() const { return panels_; }

    // The host of the main script this file belongs to; none before a
    // main script is opened with one.
    IScriptHost* Host() const { return owner_ != nullptr ? owner_->Host() : host_; }
    // The host's schema; none without a host.
    IScriptSchema* Schema() const;
    // The host's options in effect, which the schema's readers consult; the
    // script files only pass the record on. None without a host.
    const CCommandOptionInfo* EffectiveOptions() const;
    // The host's variable expansion; nothing changes without a host.
    void SubstituteValues(std::string& text) const;
    // The host's menu-item check; TRUE without a host.
    BOOL MenuItemYieldsAction(const std::string& panelSection, const std::string& itemKey,
                              int panelType);

protected:
    // Opening a panel. Main scripts: TRUE when the section has entries;
    // the first panel reads the file's LanguagesMapping and os.definition.
    // Companions only read those two sections and return TRUE.
    virtual BOOL OpenDialog(const std::string& section);
    // Fills the [Main] record through the host's schema; TRUE when
    // [Main] has entries (FALSE without a schema).
    virtual BOOL ReadMain();

public:
    // Stores this file's LanguagesMapping and os.definition results.
    void ReadSystemSections();

protected:
    // The action map of the top panel; none while no panel is open.
    virtual CActionMap* TopPanelActionMap();
    // The N: option of the top panel's options; 0 when not given or while
    // no panel is open.
    virtual unsigned long TopPanelLanguageOption();

private:
    template <class T>
    T* LookUpSpec(const std::string& name, T* (CInfWalkInfo::*lookUp)(const std::string&),
                  std::unique_ptr<CSpecMap<T>>& map, CSpecMap<T>* (IScriptSchema::*make)(),
                  T* (IScriptSchema::*fallback)());
    BOOL OpenMainScript(const std::string& section);
    BOOL BaseFolder(int base, std::string& folder) const;

    std::string resolvedPath_;
    std::string fileName_;
    std::string resourceName_;
    int kind_;
    CInfWalkInfo* owner_;
    IScriptHost* host_ = nullptr;  // main scripts only
    std::unique_ptr<CInfWalkInfo> resource_;
    std::unique_ptr<CInfWalkInfo> included_;
    std::unique_ptr<CInfWalkInfo> temporary_;
    unsigned long languageCode_ = 0;
    unsigned long osDefinition_ = 0;
    // Made on first use by the host's script schema.
    std::unique_ptr<CSpecMap<CFontSpec>> fontSpecs_;
    std::unique_ptr<CSpecMap<CButtonSpec>> buttonSpecs_;
    std::unique_ptr<CSpecMap<CScrollBoxAreaSpec>> scrollBoxAreaSpecs_;
    std::unique_ptr<CSpecMap<CDialogSpec>> dialogSpecs_;
    CActionMap actions_;
    CMain main_;
    CPanelStack panels_;
    unsigned short fileId_;
};
