// Panel reading figures: the sample medium's EasyInstall panel with 20
// and with 200 software lines, read as the panel stack reads it (the brief
// pass that decides the lines, then the full panel).
// The per-line cost should not grow with the number of lines: every lookup
// is a keyed one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "schema/actionparsers.h"
#include "schema/menulist.h"
#include "schema/panelparsers.h"
#include "script/actionmap.h"
#include "script/infwalkinfo.h"
#include "tests/script/fakeschema.h"
#include "tests/script/testhost.h"

namespace {

// Stands in for the script object of the panel stack: it supplies the action map that the parsers
// ask for, so a panel can be read without a controller.
class PanelScript : public CInfWalkInfo {
public:
    // Owned here but replaced by the benchmark in every round; until the first round it is empty
    // and TopPanelActionMap gives null.
    std::unique_ptr<CActionMap> panelMap;

protected:
    CActionMap* TopPanelActionMap() override { return panelMap.get(); }
};

// The sample medium's EasyInstall panel (samples/medium/SETUP.OIF) with
// `lines` software lines: its keys, fonts and buttons, a text cell per
// line and an installer program for each.
std::string PanelScriptText(int lines)
{
    // The software lines refer to what is defined here: Name takes its text from Strings and Item
    // its font from FontSpec, and Opt comes from OptionSpec.
    std::string text =
        "[Main]\r\nDefPanelSection=EasyInstall\r\nDirImage=IMAGES\r\n\r\n"
        "[Strings]\r\nEasyTitle=\"Easy installation\"\r\n"
        "EasyText=\"The recommended software will be installed.\"\r\n"
        "Space=\"Disk space needed: %1\"\r\nInstall=Install\r\nBack=Back\r\nQuit=Quit\r\n"
        "Name=\"Software\"\r\n\r\n"
        "[FontSpec]\r\nTitle=\"Tahoma,DejaVu Sans\",16,1,\"255,255,255\"\r\n"
        "Body=\"Tahoma,DejaVu Sans\",9,0,\"255,255,255\",\"255,255,0\",\"160,160,160\"\r\n"
        "Item=\"Tahoma,DejaVu Sans\",9,0,\"0,0,0\",\"0,0,160\"\r\n\r\n"
        "[ButtonSpec]\r\nStd=Body,\"40,80,160\",\"70,110,190\",\"255,255,255\"\r\n\r\n"
        "[OptionSpec]\r\nOpt=\"/S\"\r\n\r\n"
        "[EasyInstall]\r\n"
        "TitleString = \"%EasyTitle%\", Title, \"40,30\"\r\n"
        "Message     = \"%EasyText%\", Body, \"40,90\"\r\n"
        "ScreenImage = BACK.BMP\r\n"
        "MenuList    = \"40,150,560,200\"\r\n"
        "DiskSpace   = \"%Space%\", Body\r\n"
        "Button1     = \"%Install%\", Std, ShowLicence, \"300,420\", , , RETURN\r\n"
        "Button2     = \"%Back%\", Std, Back, \"410,420\"\r\n"
        "Button3     = \"%Quit%\", Std, Quit, \"520,420\", , , ESC\r\n\r\n";
    // Three sections grow side by side in one loop and are joined at the end, so that each stays
    // one unbroken block in the script.
    std::string items = "[EasyInstall.MenuItem]\r\n";
    std::string names = "[EasyInstall.Name]\r\n";
    std::string software = "[EasyInstall.InstallableSoftware]\r\n";
    for (int i = 0; i < lines; ++i) {
        // One key ties a line together across the three sections. For i = 7, Software7 gets the
        // number 107 as an item, the text "%Name% 7" as a name, and SETUP.OIF with Opt as its
        // program.
        std::string key = "Software" + std::to_string(i);
        items += key + " = \",1,1,1\", Name, " + std::to_string(100 + i) + ", 0\r\n";
        names += key + " = 0, \"%Name% " + std::to_string(i) + "\", Item, 300\r\n";
        software += key + " = SETUP.OIF, Opt\r\n";
    }
    return text + items + "\r\n" + names + "\r\n" + software;
}

// Writes the script to a directory of its own, opens it through the test host and removes both at
// the end, so a run leaves nothing behind in /tmp.
class PanelFiles {
public:
    explicit PanelFiles(int lines)
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/panelbench_XXXXXX";
        dir_ = mkdtemp(pattern);
        path_ = dir_ + "/SETUP.OIF";
        FILE* file = std::fopen(path_.c_str(), "wb");
        std::string text = PanelScriptText(lines);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        // The host must be complete before OpenInfFile, which gets a bare file name and the host's
        // address.
        host_.basePath = dir_;
        host_.menuItemCheck = MenuItemHasAction;
        if (!script_.OpenInfFile("SETUP.OIF", "", "", &host_))
            std::abort();
    }
    ~PanelFiles()
    {
        // The file goes first, since rmdir removes only an empty directory.
        std::remove(path_.c_str());
        rmdir(dir_.c_str());
    }
    PanelScript& Script() { return script_; }

private:
    std::string dir_;
    std::string path_;
    // Declaration order matters: host_ is built with the address of schema_, and script_ is opened
    // with that of host_. Destruction runs backwards, so the script goes first and the schema
    // last.
    scripttest::FakeSchema schema_;
    scripttest::TestHost host_{&schema_};
    PanelScript script_;
};

void BM_EasyInstallPanel(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    // Writing and opening the script happen before the loop and stay out of the measured time.
    PanelFiles files(lines);
    PanelScript& script = files.Script();
    for (auto _ : state) {
        // A new map each round keeps the actions of the previous round from piling up; building it
        // and freeing the old one are part of the time.
        script.panelMap.reset(new CActionMap(kPanelActionBase, kPanelEasyInstall));
        CMenuListLines brief;
        CMenuListLineListParser(&brief).Parse(&script, "EasyInstall", kPanelEasyInstall, FALSE);
        CDialogInfo info(kPanelEasyInstall);
        CDialogInfoSectionParser(&info).Parse(&script, "EasyInstall");
        // Both passes must find every line written. A parser that drops lines would look fast, so
        // the run aborts instead of reporting a figure.
        if (info.MenuList.Lines.size() != static_cast<size_t>(lines) ||
            brief.size() != info.MenuList.Lines.size())
            std::abort();
        benchmark::DoNotOptimize(info.MenuList.Lines.data());
    }
    // Counting lines rather than panels makes the rates for 20 and 200 lines directly comparable.
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetLabel(std::to_string(lines) + " software lines");
}
BENCHMARK(BM_EasyInstallPanel)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
