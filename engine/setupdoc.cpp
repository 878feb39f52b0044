#include "engine/setupdoc.h"

#include "engine/valuefeed.h"
#include "script/infwalkinfo.h"
#include "script/scriptschema.h"
#include "script/valuesubstitution.h"
#include "system/tracelog.h"

static CSetupDoc* g_instance = nullptr;

CSetupDoc* CSetupDoc::GetInstance()
{
    if (g_instance == nullptr)
        g_instance = new CSetupDoc();
    return g_instance;
}

void CSetupDoc::DestroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

// The main window is not known to the controller yet: the OptionSpec
// window markers get 0.
CSetupDoc::CSetupDoc() : commandOptions_(new CCommandOptionInfo()), schema_(nullptr)
{
    // The script reader replaces %name% variables through this list, reads
    // its sections with the schema, and completes paths from the setup base
    // that the options name; the schema's readers take the options in effect.
    SetValueSubstitution(&variables_);
    SetScriptSchema(&schema_);
    CInfWalkInfo::SetEffectiveOptionsProvider([this] { return &GetEffectiveOptions(); });
    CInfWalkInfo::SetRootDirImageProvider([this] { return scripts_.RootDirImage(); });
    CInfWalkInfo::SetBasePathProvider([this](std::string& basePath) {
        const CCommandOptionInfo& options = GetEffectiveOptions();
        if (!options.BasePath)
            return FALSE;
        basePath = *options.BasePath;
        return TRUE;
    });
}

CSetupDoc::~CSetupDoc()
{
    TraceLV2("CSetupDoc::ExitInstance()");
    scripts_.CloseAllFiles();
    scripts_.DeleteTrashDialog();
    CInfWalkInfo::SetRootDirImageProvider(nullptr);
    CInfWalkInfo::SetBasePathProvider(nullptr);
    CInfWalkInfo::SetEffectiveOptionsProvider(nullptr);
    SetScriptSchema(nullptr);
    SetValueSubstitution(nullptr);
}

BOOL CSetupDoc::Initialize()
{
    TraceLV2("CSetupDoc::Initialize()");
    commandOptions_ = ParseCommandLine(GetCommandLineA());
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
