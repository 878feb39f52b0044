// A whole medium from arbitrary bytes: SETUP.OIF, then each file after a
// line "--- NAME" (the first such file is SETUPRES.OIF when its name is
// empty), held in memory behind the platform seam, so nothing beside the
// program is ever read. The script checker reads the medium as the
// program would and opens every panel it reaches; the script file stack
// then opens the first panel and every panel the checker found, as
// start-up and the actions do, goes back, and its panel history is saved
// as the install-state file stores it and resumed in a stack of its own.
// Findings must come in line order within each file, and the history read
// back must be the one written. The first byte chooses the code page and
// the options in effect.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "schema/commandoption.h"
#include "schema/installstate.h"
#include "schema/scriptcheck.h"
#include "schema/setupschema.h"
#include "script/infwalklist.h"
#include "script/panelhost.h"
#include "system/platform.h"
#include "tests/script/testhost.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The controller as far as the stacks ask it: every diagnosis proceeds.
class QuietHost : public IPanelHost {
public:
    explicit QuietHost(const CCommandOptionInfo* options) : options_(options) {}
    const CCommandOptionInfo* ProgramOptions() override { return options_; }
    unsigned long UserDefaultLanguage() override { return 1033; }
    int StateMode() override { return stateMode; }
    BOOL HasSavedPanelHistory() override { return FALSE; }
    void SetIsInDiag(BOOL flag) override { inDiag += flag ? 1 : -1; }
    BOOL IsInDiag() override { return inDiag > 0; }
    unsigned long CheckDiag(CDialogEntry&, const std::string&) override { return kDiagProceed; }
    void Refresh() override {}
    BOOL ExecuteFirst() override { return TRUE; }
    void PanelChanged(CDialogEntry&) override {}
    void PanelClosed(CDialogEntry&) override {}

    int stateMode = kStateModeFirstScript;
    int inDiag = 0;

private:
    const CCommandOptionInfo* options_;
};

sys::MemoryMedium MediumOf(const std::string& bytes)
{
    sys::MemoryMedium medium;
    medium.Program = "M:\\SETUP.EXE";
    const std::string marker = "\n--- ";
    std::string name = "SETUP.OIF";
    size_t begin = 0;
    for (int files = 0; files < 8; ++files) {
        size_t at = bytes.find(marker, begin);
        medium.Files.emplace_back("M:\\" + name, bytes.substr(begin, at - begin));
        if (at == std::string::npos)
            break;
        size_t nameBegin = at + marker.size();
        size_t nameEnd = bytes.find('\n', nameBegin);
        if (nameEnd == std::string::npos)
            nameEnd = bytes.size();
        name = bytes.substr(nameBegin, nameEnd - nameBegin);
        if (name.empty() || name.find('\0') != std::string::npos)
            name = files == 0 ? "SETUPRES.OIF" : "FILE" + std::to_string(files) + ".OIF";
        begin = nameEnd < bytes.size() ? nameEnd + 1 : bytes.size();
    }
    return medium;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    sys::SetNativeCodePage((mode & 1) ? 932 : 1252);
    sys::MemoryMedium medium =
        MediumOf(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    sys::UseMemoryMedium(&medium);
    static CSetupSchema schema([] { return 1234ul; });

    std::vector<std::string> sections;
    {
        CScriptChecker checker("M:\\");
        checker.Check();
        const std::vector<CCheckFinding>& findings = checker.Findings();
        for (size_t i = 1; i < findings.size(); ++i)
            if (findings[i].File == findings[i - 1].File)
                Check(findings[i].Line >= findings[i - 1].Line);
        for (const CCheckFinding& finding : findings)
            Check(!CScriptChecker::Format(finding).empty());
        for (const CCheckedPanel& panel : checker.Panels()) {
            Check(panel.Info != nullptr);
            if (sections.size() < 12)
                sections.push_back(panel.Section);
        }
    }

    CCommandOptionInfo options;
    options.NoAppsCheck = (mode & 2) ? TRUE : FALSE;
    if (mode & 4)
        options.LanguageId = 1041;
    scripttest::TestHost host(&schema);
    host.options = &options;
    host.basePath = std::string("M:\\");
    QuietHost panels(&options);
    CPanelHistory history;
    {
        CInfWalkList list(&host, &panels);
        if (!list.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "")) {
            sys::UseMemoryMedium(nullptr);
            return 0;
        }
        panels.stateMode = kStateModeNormal;
        for (const std::string& section : sections)
            list.OpenInfFile("", "SETUPRES.OIF", section);
        list.CollectPanelHistory(history, "");
        if (mode & 8) {
            while (list.BackDialog())
                list.DeleteTrashDialog();
        }
        list.CloseAllFiles();
    }

    // Saved as the install-state file writes it and read back.
    std::string section;
    for (size_t i = 0; i < history.size(); ++i)
        section += std::to_string(i) + "=" + installstate::HistoryValue(history[i]) + '\0';
    section += '\0';
    CPanelHistory reread;
    installstate::ReadHistory(section.data(), section.size(), false, reread);
    if (history.size() <= installstate::kMaxPanelHistory) {
        bool same = reread.size() == history.size();
        for (size_t i = 0; same && i < history.size(); ++i)
            same = reread[i].Panel == history[i].Panel;
        // A file name with a comma splits the stored triple: the format
        // keeps it so; every other history reads back as written.
        bool commas = false;
        for (const CPanelHistoryEntry& entry : history)
            commas = commas ||
                     (entry.File + entry.Resource + entry.Panel).find(',') != std::string::npos ||
                     entry.File.find('"') != std::string::npos ||
                     entry.Resource.find('"') != std::string::npos;
        Check(same || commas);
    }

    // The resume after a restart: the saved panels reopened in order.
    {
        CInfWalkList resumed(&host, &panels);
        panels.stateMode = kStateModeRestoring;
        for (const CPanelHistoryEntry& entry : reread)
            if (!resumed.OpenInfFile(entry.File, entry.Resource, entry.Panel))
                break;
        panels.stateMode = kStateModeNormal;
        resumed.CloseAllFiles();
    }
    sys::UseMemoryMedium(nullptr);
    return 0;
}
