/*
 * Opens one script file with up to three companion scripts of the same class (temporary, resource,
 * included) and answers lookups across them. OpenInfFile resolves and loads the file; a main
 * script then opens its companions, reads its main section and opens a panel, while a companion
 * only reads its system sections. Lookups ask the companions first, in the order temporary,
 * resource, included, and then the file itself, so the first script with an answer wins. What the
 * entries mean comes from the host's schema; without a host, lookups find nothing and a main
 * script does not open.
 */
#include "script/infwalkinfo.h"

#include <cstdint>

#include "script/instancenumbers.h"
#include "script/pathrules.h"
#include "script/programpath.h"
#include "script/scriptschema.h"
#include "system/platform.h"
#include "system/tracelog.h"

namespace {

// An object's identity as the trace log shows it.
unsigned long Identity(const void* p)
{
    // Where unsigned long is narrower than a pointer, as on 64-bit Windows, the upper bits are
    // lost, so the value serves the log only and must not be turned back into a pointer.
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace

// The instance number taken here becomes the upper half of the action IDs that RegisterAction
// hands out; the destructor gives it back.
CInfWalkInfo::CInfWalkInfo(int kind, CInfWalkInfo* owner)
    : kind_(kind),
      owner_(owner),
      actions_(kFileActionBase),
      panels_(*this),
      fileId_(TakeInstanceNumber())
{
}

CInfWalkInfo::~CInfWalkInfo()
{
    // Panels first: their descriptions point into this file's spec maps.
    panels_.Clear();
    Close();
    ReleaseInstanceNumber(fileId_);
    // The companions hold a plain pointer to this object as their owner, so they go while it still
    // exists.
    resource_.reset();
    included_.reset();
    temporary_.reset();
}

IScriptSchema* CInfWalkInfo::Schema() const
{
    IScriptHost* host = Host();
    return host != nullptr ? host->Schema() : nullptr;
}

const CCommandOptionInfo* CInfWalkInfo::EffectiveOptions() const
{
    IScriptHost* host = Host();
    return host != nullptr ? host->EffectiveOptions() : nullptr;
}

void CInfWalkInfo::SubstituteValues(std::string& text) const
{
    if (IScriptHost* host = Host())
        host->SubstituteValues(text);
}

// Without a host to ask, the item counts as yielding an action.
BOOL CInfWalkInfo::MenuItemYieldsAction(const std::string& panelSection, const std::string& itemKey,
                                        int panelType)
{
    IScriptHost* host = Host();
    return host != nullptr ? host->MenuItemYieldsAction(*this, panelSection, itemKey, panelType)
                           : TRUE;
}

// Loads the text only: no companions are opened, no main section is read and no panel is opened. A
// null host replaces the one a main script had, whereas OpenInfFile keeps the earlier host in that
// case.
BOOL CInfWalkInfo::OpenFromMemory(const std::string& bytes, BOOL keepBlanks, IScriptHost* host)
{
    if (kind_ == kMainScript)
        host_ = host;
    return CInfWalk::OpenFromMemory(bytes, keepBlanks);
}

BOOL CInfWalkInfo::GetField(int index, std::string& out)
{
    // Cleared first, so that a read that finds no field does not leave the text of an earlier one
    // in out.
    out.clear();
    return CInfWalk::GetField(index, out);
}

BOOL CInfWalkInfo::OpenInfFile(const std::string& file, const std::string& resource,
                               const std::string& section, IScriptHost* host)
{
    // The host is needed at once: the file is resolved from its base path.
    if (kind_ == kMainScript && host != nullptr)
        host_ = host;
    BOOL result = FALSE;
    std::string resolved = file;
    // The result is not needed, since opening the file decides; what matters is that resolved now
    // holds the full path.
    ResolvePath(resolved, 0);
    if (Open(resolved.c_str(), FALSE)) {
        // Set before the next step because OpenMainScript reads resourceName_, and paths relative
        // to the script are resolved from resolvedPath_.
        fileName_ = file;
        resourceName_ = resource;
        resolvedPath_ = resolved;
        result = kind_ == kMainScript ? OpenMainScript(section) : OpenDialog(section);
    }
    TraceLV2("%s", kTraceSeparator);
    TraceLV2("%s File:%s Res:%s Section:%s Return = %ld", "CInfWalkInfo::OpenInfFile()",
             file.c_str(), resource.c_str(), section.c_str(), static_cast<long>(result));
    return result;
}

BOOL CInfWalkInfo::OpenMainScript(const std::string& section)
{
    // A companion that cannot be opened is dropped; the script goes on
    // without it.
    if (!resource_) {
        // Companions are not of the main kind, so their OpenInfFile ends in ReadSystemSections and
        // does not come back here; the nesting stops at one level. A companion kept from an
        // earlier open is not replaced.
        std::unique_ptr<CInfWalkInfo> companion(new CInfWalkInfo(kResourceScript, this));
        if (companion->OpenInfFile(resourceName_, std::string(), std::string()))
            resource_ = std::move(companion);
    }
    if (!included_) {
        std::string include;
        BOOL named;
        {
            // FindKey moves the current line; the position is restored at the end of this block,
            // before the substitution runs its own searches.
            CSavedPosition saved(this);
            named = FindKey("Main", "Include") && GetField(1, include);
        }
        // Substituted after the resource script is open, so its Strings apply.
        if (named)
            SubstituteStrings(include);
        if (named && !include.empty() && FileExists(include, 0)) {
            std::unique_ptr<CInfWalkInfo> companion(new CInfWalkInfo(kIncludedScript, this));
            if (companion->OpenInfFile(include, std::string(), std::string()))
                included_ = std::move(companion);
        }
    }
    // Has to come before OpenDialog, which falls back on main_.DefPanelSection when the caller
    // names no section.
    if (!ReadMain())
        return FALSE;
    return OpenDialog(section.empty() ? main_.DefPanelSection : section);
}

// An empty path leaves the present temporary script in place. Any other path closes it first, so
// if the new script fails to open there is no temporary script at all.
BOOL CInfWalkInfo::OpenTmpInfFile(const std::string& path)
{
    if (path.empty())
        return FALSE;
    CloseTmpInfWalkInfo();
    std::unique_ptr<CInfWalkInfo> script(new CInfWalkInfo(kTemporaryScript, this));
    BOOL result = script->OpenInfFile(path, std::string(), std::string());
    if (result)
        temporary_ = std::move(script);
    TraceLV2("%s", kTraceSeparator);
    TraceLV2("%s Tmp:%s Return = %ld", "CInfWalkInfo::OpenTmpInfFile()", path.c_str(),
             static_cast<long>(result));
    return result;
}

void CInfWalkInfo::CloseTmpInfWalkInfo()
{
    if (!temporary_)
        return;
    TraceLV2("CInfWalkInfo::CloseTmpInfWalkInfo() this=0x%08lX, 0x%08lX(%s)", Identity(this),
             Identity(temporary_.get()), temporary_->ResolvedPath().c_str());
    TraceLV2("%s", kTraceSeparator);
    temporary_.reset();
}

// Each script works on the text the one before it left: temporary, resource, included, then this
// file's Strings section and last the host's values. A companion runs this whole method, so its
// own value substitution comes before this file's Strings. TRUE does not mean that the text
// changed; FALSE means it had fewer than two characters.
BOOL CInfWalkInfo::SubstituteStrings(std::string& text)
{
    if (text.size() < 2)
        return FALSE;
    if (temporary_)
        temporary_->SubstituteStrings(text);
    if (resource_)
        resource_->SubstituteStrings(text);
    if (included_)
        included_->SubstituteStrings(text);
    ExpandStrings(text, "Strings");
    SubstituteValues(text);
    return TRUE;
}

void CInfWalkInfo::SetPreselectedValue(ActionID action) { panels_.SetPreselectedValue(action); }

BOOL CInfWalkInfo::IsAbsolutePath(const std::string& path)
{
    return ::IsAbsolutePath(path) ? TRUE : FALSE;
}

// Base 1 is the folder of this script, known once OpenInfFile has set resolvedPath_. Otherwise the
// folder is worked out from the program's directory and the host's base path, which is taken as
// empty when the host gives none.
BOOL CInfWalkInfo::BaseFolder(int base, std::string& folder) const
{
    if (base == 1) {
        folder = ScriptFolder(resolvedPath_);
        return TRUE;
    }
    std::string basePath;
    IScriptHost* host = Host();
    if (host == nullptr || !host->GetBasePath(basePath))
        basePath.clear();
    return SetupBaseFolder(GetProgramPath().Directory, basePath, folder) ? TRUE : FALSE;
}

// TRUE means that the path exists, but path can change on FALSE too: a relative path to a missing
// file still becomes a full path, and one too long to combine is emptied. An unknown base leaves a
// relative path as it was; for an absolute path the base is ignored.
BOOL CInfWalkInfo::ResolvePath(std::string& path, int base)
{
    if (!::IsAbsolutePath(path)) {
        if (base != 0 && base != 1)
            return FALSE;
        std::string folder;
        if (!BaseFolder(base, folder) || !CombinePath(folder, path)) {
            TraceLV1("%s path too long, refused: '%s'", "CInfWalkInfo::ResolvePath()",
                     path.c_str());
            path.clear();
            return FALSE;
        }
        path.swap(folder);
    }
    if (path.size() > kMaxPathLength)
        return FALSE;
    return sys::PathExists(path.c_str()) ? TRUE : FALSE;
}

BOOL CInfWalkInfo::FileExists(const std::string& path, int base)
{
    // ResolvePath rewrites its argument, so it gets a copy and the caller's path stays as given.
    std::string copy = path;
    return ResolvePath(copy, base);
}

void CInfWalkInfo::GetImageFilePath(std::string& name)
{
    // The image folder is the current one if set, else the host's root image folder, else DirImage
    // from the main section. A name too long to combine comes back empty.
    std::string base = main_.CurrentDirImage;
    if (base.empty()) {
        IScriptHost* host = Host();
        if (host == nullptr || !host->GetRootDirImage(base))
            base = main_.DirImage;
    }
    if (CombinePath(base, name)) {
        name.swap(base);
    } else {
        TraceLV1("%s path too long, refused: '%s'", "CInfWalkInfo::GetImageFilePath()",
                 name.c_str());
        name.clear();
    }
    TraceLV4("%s FilePath='%s'", "CInfWalkInfo::GetImageFilePath()", name.c_str());
}

ActionID CInfWalkInfo::RegisterAction(const std::string& section, const std::string& itemKey,
                                      const std::string& script)
{
    // An action without an item key belongs to the file; one with a key belongs to the panel on
    // top and cannot be registered while no panel is open, which gives 0.
    CActionMap* map = itemKey.empty() ? &actions_ : TopPanelActionMap();
    if (map == nullptr)
        return 0;
    unsigned long number = map->Register(section, itemKey, script);
    // File number 3 and action number 0x0102 give 0x00030102. The action number must fit in 16
    // bits, or it would run into the file number.
    return (static_cast<ActionID>(fileId_) << 16) + number;
}

// Looks at the lower 16 bits only, so the caller must already have picked the right file:
// 0x00030102 is searched as 0x0102. Numbers above kFileActionLast are sought in the top panel
// alone, so an action of a panel beneath it is not found.
CActionObject* CInfWalkInfo::FindAction(ActionID action)
{
    unsigned long number = action & 0xFFFF;
    if (number <= kFileActionBase)
        return nullptr;
    if (number <= kFileActionLast)
        return actions_.Find(this, number);
    CActionMap* panel = TopPanelActionMap();
    return panel != nullptr ? panel->Find(this, number) : nullptr;
}

// Shared search of the spec getters. lookUp is the calling getter itself, so each companion runs
// its own full search before this file's map is tried. The map is made by the schema on first use
// and then owned by this object.
template <class T>
T* CInfWalkInfo::LookUpSpec(const std::string& name, T* (CInfWalkInfo::*lookUp)(const std::string&),
                            std::unique_ptr<CSpecMap<T>>& map,
                            CSpecMap<T>* (IScriptSchema::*make)(), T* (IScriptSchema::*fallback)())
{
    for (CInfWalkInfo* companion : {temporary_.get(), resource_.get(), included_.get()})
        if (companion != nullptr)
            if (T* spec = (companion->*lookUp)(name))
                return spec;
    IScriptSchema* schema = Schema();
    if (schema == nullptr)
        return nullptr;
    if (!map)
        map.reset((schema->*make)());
    if (map)
        if (T* spec = map->GetSpec(this, name))
            return spec;
    // Only the main script falls back on the default; if a companion did, its default would hide a
    // spec defined in a later companion or in the main script.
    return kind_ == kMainScript && fallback != nullptr ? (schema->*fallback)() : nullptr;
}

CFontSpec* CInfWalkInfo::GetFontSpec(const std::string& name)
{
    return LookUpSpec(name, &CInfWalkInfo::GetFontSpec, fontSpecs_, &IScriptSchema::NewFontSpecMap,
                      &IScriptSchema::DefaultFontSpec);
}

CButtonSpec* CInfWalkInfo::GetButtonSpec(const std::string& name)
{
    return LookUpSpec(name, &CInfWalkInfo::GetButtonSpec, buttonSpecs_,
                      &IScriptSchema::NewButtonSpecMap, &IScriptSchema::DefaultButtonSpec);
}

CScrollBoxAreaSpec* CInfWalkInfo::GetScrollBoxAreaSpec(const std::string& name)
{
    return LookUpSpec(name, &CInfWalkInfo::GetScrollBoxAreaSpec, scrollBoxAreaSpecs_,
                      &IScriptSchema::NewScrollBoxAreaSpecMap,
                      &IScriptSchema::DefaultScrollBoxAreaSpec);
}

CDialogSpec* CInfWalkInfo::GetDialogSpec(const std::string& name)
{
    // A bare nullptr would not let the compiler deduce the template's type, hence the typed
    // variable. An unknown dialog name therefore gives null instead of a default.
    CDialogSpec* (IScriptSchema::*noDefault)() = nullptr;
    return LookUpSpec(name, &CInfWalkInfo::GetDialogSpec, dialogSpecs_,
                      &IScriptSchema::NewDialogSpecMap, noDefault);
}

BOOL CInfWalkInfo::GetOptionSpec(const std::string& name, std::string& value)
{
    for (CInfWalkInfo* companion : {temporary_.get(), resource_.get(), included_.get()})
        if (companion != nullptr && companion->GetOptionSpec(name, value))
            return TRUE;
    IScriptSchema* schema = Schema();
    return schema != nullptr ? schema->ReadOptionSpec(*this, name, value) : FALSE;
}

// Zero means that no language is stated and the search goes on. The top panel's option overrides
// this file's own code, but not that of a companion.
unsigned long CInfWalkInfo::GetLanguageCode()
{
    for (CInfWalkInfo* companion : {temporary_.get(), resource_.get(), included_.get()})
        if (companion != nullptr)
            if (unsigned long code = companion->GetLanguageCode())
                return code;
    if (unsigned long option = TopPanelLanguageOption())
        return option;
    return languageCode_;
}

// A companion asks its owner, because its own GetLanguageCode would not see the other companions
// or the owner's top panel.
unsigned long CInfWalkInfo::OpenScriptsLanguage()
{
    return owner_ != nullptr ? owner_->GetLanguageCode() : GetLanguageCode();
}

unsigned long CInfWalkInfo::GetOSDefinition()
{
    for (CInfWalkInfo* companion : {temporary_.get(), resource_.get(), included_.get()})
        if (companion != nullptr)
            if (unsigned long definition = companion->GetOSDefinition())
                return definition;
    return osDefinition_;
}

BOOL CInfWalkInfo::OpenDialog(const std::string& section)
{
    // A companion has no panel to open: section is ignored and the call succeeds even when there
    // is no schema to read with.
    if (kind_ != kMainScript) {
        ReadSystemSections();
        return TRUE;
    }
    return panels_.OpenDialog(section);
}

void CInfWalkInfo::ReadSystemSections()
{
    IScriptSchema* schema = Schema();
    if (schema == nullptr)
        return;
    languageCode_ = schema->ReadLanguageMapping(*this);
    osDefinition_ = schema->ReadOSDefinition(*this);
}

BOOL CInfWalkInfo::ReadMain()
{
    IScriptSchema* schema = Schema();
    return schema != nullptr ? schema->ReadMainSection(*this, main_) : FALSE;
}

// The pointer leads into the top panel's entry, so fetch it anew for each use instead of keeping
// it while panels open or close.
CActionMap* CInfWalkInfo::TopPanelActionMap()
{
    CDialogEntry* top = panels_.Top();
    return top != nullptr ? &top->Actions : nullptr;
}

unsigned long CInfWalkInfo::TopPanelLanguageOption()
{
    CDialogEntry* top = panels_.Top();
    // Zero for no panel reads as no language stated in GetLanguageCode, which then uses the file's
    // own code.
    return top != nullptr ? top->LanguageOption() : 0;
}
