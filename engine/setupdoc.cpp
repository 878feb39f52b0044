#include "engine/setupdoc.h"

#include "engine/valuefeed.h"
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

CSetupDoc::CSetupDoc() : commandOptions_(new CCommandOptionInfo())
{
    // The script reader replaces %name% variables through this list.
    SetValueSubstitution(&variables_);
}

CSetupDoc::~CSetupDoc()
{
    TraceLV2("CSetupDoc::ExitInstance()");
    SetValueSubstitution(nullptr);
}

BOOL CSetupDoc::Initialize()
{
    TraceLV2("CSetupDoc::Initialize()");
    commandOptions_ = ParseCommandLine(GetCommandLineA());
    // This build has no script reader yet: the panel window stays empty and
    // only its close command works.
    TraceLV1("%s no script support in this build: no panel is opened", "CSetupDoc::Initialize()");
    return TRUE;
}

void CSetupDoc::OnAction(ActionID action, LPARAM flags)
{
    TraceLV3("%s ActionID=0x%08lX Flags=%ld not run: no script support in this build",
             "CSetupDoc::OnAction()", action, static_cast<long>(flags));
}

void CSetupDoc::OnCheckChanged(WPARAM item)
{
    TraceLV3("%s Item=0x%08lX not applied: no script support in this build",
             "CSetupDoc::OnCheckChanged()", static_cast<unsigned long>(item));
}

BOOL CSetupDoc::OnSetValue(WPARAM sender, LPARAM)
{
    return ReadValueBlock(variables_, static_cast<unsigned long>(sender));
}
