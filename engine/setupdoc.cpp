#include "engine/setupdoc.h"

#include "engine/valuefeed.h"
#include "schema/actionparsers.h"
#include "system/tracelog.h"

static CSetupDoc* g_instance = nullptr;

CSetupDoc* CSetupDoc::CreateInstance()
{
    if (g_instance == nullptr) {
        TraceLV2("CSetupDoc::GetInstance()");
        g_instance = new CSetupDoc();
    }
    return g_instance;
}

CSetupDoc* CSetupDoc::GetInstance() { return g_instance; }

void CSetupDoc::DestroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

// The main window is not known to the controller yet: the OptionSpec
// window markers get 0.
CSetupDoc::CSetupDoc() : commandOptions_(new CCommandOptionInfo()), schema_(nullptr) {}

CSetupDoc::~CSetupDoc() { TraceLV2("CSetupDoc::ExitInstance()"); }

unsigned long CSetupDoc::LanguageOption()
{
    const CCommandOptionInfo& options = GetEffectiveOptions();
    return options.LanguageId ? *options.LanguageId : 0;
}

BOOL CSetupDoc::GetBasePath(std::string& basePath)
{
    const CCommandOptionInfo& options = GetEffectiveOptions();
    if (!options.BasePath)
        return FALSE;
    basePath = *options.BasePath;
    return TRUE;
}

BOOL CSetupDoc::GetRootDirImage(std::string&) { return FALSE; }

// The item's action is built and thrown away: an item whose program is
// missing has none.
BOOL CSetupDoc::MenuItemYieldsAction(CInfWalkInfo& walker, const std::string& panelSection,
                                     const std::string& itemKey, int panelType)
{
    return MenuItemHasAction(walker, panelSection, itemKey, panelType);
}

BOOL CSetupDoc::Initialize()
{
    TraceLV2("CSetupDoc::Initialize()");
    commandOptions_ = ParseCommandLine(GetCommandLineA());
    // Nothing can be installed without panels: a silent run must not end
    // as if it had installed.
    if (IsSilentMode()) {
        TraceLV1("%s silent mode: no installation can run in this build",
                 "CSetupDoc::Initialize()");
        return FALSE;
    }
    // Panels cannot be read yet: the panel window stays empty and only its
    // close command works.
    TraceLV1("%s no panel support in this build: no script is opened", "CSetupDoc::Initialize()");
    return TRUE;
}

void CSetupDoc::OnAction(ActionID action, LPARAM flags)
{
    TraceLV3("%s ActionID=0x%08lX Flags=%ld not run: no panel support in this build",
             "CSetupDoc::OnAction()", action, static_cast<long>(flags));
}

void CSetupDoc::OnCheckChanged(WPARAM item)
{
    TraceLV3("%s Item=0x%08lX not applied: no panel support in this build",
             "CSetupDoc::OnCheckChanged()", static_cast<unsigned long>(item));
}

BOOL CSetupDoc::OnSetValue(WPARAM sender, LPARAM)
{
    return ReadValueBlock(variables_, static_cast<unsigned long>(sender));
}
