// Opens arbitrary bytes as a main script and runs every action parser on
// what it holds: each section as an action section, each key of each
// section as a menu item of the panel its section name starts with (and of
// the install panels), as a FileCopy entry, and each line through every
// key parser (program lists in every mode, monitor lists, InfSection,
// ExecMenuItem, FileCopyAction, DiagLibrary, SuccessValue). Every action
// built is run against a controller that answers none, and the system
// actions are built from the input's numbers. The first byte chooses the
// code page, the panel type and the options in effect.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "schema/actioncontroller.h"
#include "schema/actiondialog.h"
#include "schema/actionparsers.h"
#include "schema/actions.h"
#include "schema/commandoption.h"
#include "schema/setupschema.h"
#include "schema/uiinfo.h"
#include "script/infwalkinfo.h"
#include "system/platform.h"
#include "tests/script/testhost.h"

namespace {

// A script with an open top panel, so that menu-item references register.
class FuzzScript : public CInfWalkInfo {
public:
    explicit FuzzScript(int panelType) : panelMap_(kPanelActionBase, panelType) {}

protected:
    CActionMap* TopPanelActionMap() override { return &panelMap_; }

private:
    CActionMap panelMap_;
};

// Answers every question with none, no or nothing.
class NullController : public IActionController {
public:
    CActionObject* GetAction(ActionID) override { return nullptr; }
    void RunAction(ActionID) override {}
    BOOL OpenPanel(const CInfSection&, const std::string&, BOOL) override { return FALSE; }
    void BackPanel() override {}
    void BackToReturnPoint() override {}
    void ReleaseDialogLock() override {}
    void SetBusy(BOOL) override {}
    void ShowMainWindow(BOOL) override {}
    BOOL ConfirmDialog(ActionID) override { return FALSE; }
    BOOL IsExecuted(const std::string&) override { return FALSE; }
    void SetExecuted(const std::string&) override {}
    BOOL RunPrograms(CAction& action) override { return action.Exec.Entries.empty(); }
    CActionObject* InstallButtonAction() override { return nullptr; }
    CActionObject* InstallAll(CActionAllInstall&) override { return nullptr; }
    CActionObject* InstallItem(CActionInstall&) override { return nullptr; }
    void SetRebootRequested() override {}
    void Reboot() override {}
    void Quit(CActionQuit&) override {}
    CActionObject* RunDialog(CActionDialog&) override { return nullptr; }
    BOOL FilesNeedCopying(CActionFileCopyCheck&) override { return FALSE; }
    void CopyFiles(CActionFileCopy&) override {}
    BOOL BroadcastMessage(CActionMessage&) override { return TRUE; }
    void WriteStartupEntry() override {}
    long FreeResourcePercent() override { return 50; }
    unsigned long CurrentOSNumber() override { return 8; }
    BOOL IsAdministrator() override { return TRUE; }
    BOOL CallDiagLibrary(const CDiagLibrary&, long& result) override
    {
        result = 1;
        return TRUE;
    }
};

// Runs a built action and touches what it holds, so that the sanitizers see
// every field.
unsigned RunAndTouch(CActionObject* made)
{
    std::unique_ptr<CActionObject> action(made);
    if (action == nullptr)
        return 0;
    unsigned sink = 0;
    if (!action->IsDialog()) {
        const CAction& plain = static_cast<const CAction&>(*action);
        for (const CExecEntry& entry : plain.Exec.Entries)
            sink += static_cast<unsigned>(entry.Program.size() + entry.Arguments.size());
        for (const CMonitorList* list :
             {&plain.MonitorClass, &plain.MonitorWindow, &plain.MonitorModule}) {
            // A busy loop starts here: a monitor that polls without a pause.
            if (list->Interval <= 0)
                __builtin_trap();
            sink += static_cast<unsigned>(list->Names.size());
        }
        sink += static_cast<unsigned>(plain.InfSection.File.size() + plain.Executed.size() +
                                      plain.CloseMessage.size());
        if (plain.SuccessValue)
            sink += static_cast<unsigned>(plain.SuccessValue->size());
    }
    NullController controller;
    std::unique_ptr<CActionObject> next(action->Run(controller));
    return sink + (next != nullptr ? 1u : 0u);
}

void ParseLine(CInfWalkInfo& script, unsigned& sink)
{
    for (int mode : {0, kPanelEasyInstall, kPanelCustomInstall, kPanelDriverInstall, 7}) {
        CExecList list;
        CExecListParser(mode, &list).Parse(script);
        sink += static_cast<unsigned>(list.Entries.size());
    }
    CMonitorList monitor;
    CMonitorListParser(&monitor).Parse(script);
    if (monitor.Interval <= 0)
        __builtin_trap();
    CInfSection target;
    CInfSectionParser(&target).Parse(script);
    unsigned long item = 0;
    CExecMenuItemParser(&item).Parse(script);
    CFileCopyAction copy;
    CFileCopyActionParser(&copy).Parse(script);
    CDiagLibrary library;
    CDiagLibraryParser(&library).Parse(script);
    CSuccessValueList values;
    CSuccessValueListParser(&values).Parse(script);
    sink += static_cast<unsigned>(target.Section.size() + library.Library.size() + values.size() +
                                  item + copy.First);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    sys::SetNativeCodePage((mode & 1) ? 932 : 1252);
    // Every path resolves on an empty medium in memory, never on the disk.
    static sys::MemoryMedium medium{"M:\\SETUP.EXE", {}};
    sys::UseMemoryMedium(&medium);
    static CSetupSchema schema([] { return 1234ul; });
    CCommandOptionInfo options;
    if (mode & 2)
        options.OptionSpecEx = "PnP";
    options.NoAppsCheck = (mode & 16) != 0;
    scripttest::TestHost host(&schema);
    host.options = &options;
    host.menuItemCheck = MenuItemHasAction;
    const int panelTypes[] = {kPanelOrdinary, kPanelEasyInstall, kPanelCustomInstall,
                              kPanelDriverInstall};
    const int panelType = panelTypes[(mode >> 2) & 3];

    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    {
        FuzzScript script(panelType);
        if (script.OpenFromMemory(bytes, FALSE, &host)) {
            unsigned sink = 0;
            int budget = 300;
            for (const std::string& section :
                 fuzzsupport::SectionNames(script.NormalisedText(), 32)) {
                CActionSectionParser sectionParser;
                if (sectionParser.Parse(script, section))
                    sink += RunAndTouch(sectionParser.Release());

                std::vector<std::string> keys;
                script.SavePosition(TRUE);
                if (script.FindKey(section.c_str(), "")) {
                    do {
                        std::string key;
                        script.GetField(0, key);
                        keys.push_back(key);
                        if (--budget > 0)
                            ParseLine(script, sink);
                    } while (script.NextLine() && keys.size() < 32);
                }
                script.SavePosition(FALSE);

                // The panel a menu-item section belongs to: its name before
                // the last dot.
                size_t dot = section.rfind('.');
                std::string panel = dot == std::string::npos ? section : section.substr(0, dot);
                for (const std::string& key : keys) {
                    if (--budget <= 0)
                        break;
                    for (const std::string& p :
                         {panel, std::string("EasyInstall"), std::string("CustomInstall")}) {
                        CMenuItemActionSectionKeyParser itemParser(panelType);
                        if (itemParser.Parse(script, p, key))
                            sink += RunAndTouch(itemParser.Release());
                        sink += MenuItemHasAction(script, p, key, panelType);
                    }
                    CFileCopyParser copyParser;
                    if (copyParser.Parse(script, key))
                        for (const CFileCopy& file : *copyParser.Target()) {
                            if (file.Source.size() > kMaxFileCopyPath ||
                                file.Destination.size() > kMaxFileCopyPath)
                                __builtin_trap();
                            sink += file.Always;
                        }
                    // Through the action map too, as the controller builds them.
                    sink += RunAndTouch(script.FindAction(script.RegisterAction(key, "", "")));
                    sink += RunAndTouch(script.FindAction(script.RegisterAction(panel, key, "")));
                }
            }
            for (size_t at = 1; at + 1 < size && at < 16; at += 2) {
                CSystemActionParser system;
                if (system.Parse(static_cast<ActionID>(data[at]) |
                                 (static_cast<ActionID>(data[at + 1]) << 8)))
                    sink += RunAndTouch(system.Release());
            }
            // Keeps the reads above from being optimised away.
            if (sink == 0xFFFFFFFFu)
                __builtin_trap();
        }
    }
    return 0;
}
