// Panel reading figures: an EasyInstall panel with 20 and with 200
// software lines, each with two cells, a check-box group, an ExistDir
// entry, install order and status window entries, read as the panel stack
// reads it (the brief pass that decides the lines, then the full panel).
// The per-line cost should not grow with the number of lines: every lookup
// is a keyed one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "schema/dialoginfoparser.h"
#include "schema/menuitemcheck.h"
#include "schema/menulistparser.h"
#include "script/actionmap.h"
#include "script/infwalkinfo.h"
#include "tests/script/fakeschema.h"

namespace {

class PanelScript : public CInfWalkInfo {
public:
    std::unique_ptr<CActionMap> panelMap;

protected:
    CActionMap* TopPanelActionMap() override { return panelMap.get(); }
};

std::string PanelScriptText(int lines)
{
    std::string text = "[Main]\r\nDefPanelSection=EasyInstall\r\nCurrentDirImage=IMG\r\n\r\n"
                       "[Strings]\r\nProduct=\"Product\"\r\n\r\n"
                       "[FontSpec]\r\nName=x\r\nSize=x\r\n\r\n[ButtonSpec]\r\nStd=x\r\n\r\n"
                       "[EasyInstall]\r\n"
                       "TitleString=\"%Product% Setup\",Name,\"10,10\"\r\n"
                       "Message=\"Choose\\nsoftware\",Size\r\n"
                       "ScreenImage=BACK.BMP\r\n"
                       "Button1=Install,Std,DoInstall,\"500,440\"\r\n"
                       "Button2=Back,Std,GoBack,\"400,440\"\r\n"
                       "MenuList=\"20,100,600,300\",LIST.BMP,1,20,2\r\n"
                       "DiskSpace=Space,Size,\"20,410\"\r\n"
                       "TEXTAREA1=Note,Size,\"20,60,600,30\"\r\n\r\n";
    std::string items = "[EasyInstall.MenuItem]\r\n";
    std::string names = "[EasyInstall.Name]\r\n";
    std::string sizes = "[EasyInstall.Size]\r\n";
    std::string software = "[InstallableSoftware]\r\n";
    std::string dirs = "[ExistDir]\r\n";
    for (int i = 0; i < lines; ++i) {
        std::string key = "Software" + std::to_string(i);
        items += key + "=\",1,1,1\",Name," + std::to_string(100 + i) + ",3,\"1,0\",Check" +
                 std::to_string(i) + ",Uncheck" + std::to_string(i) + "\r\n";
        names += key + "=0,\"%Product% part " + std::to_string(i) + "\",Name,200,,Size\r\n";
        sizes += key + "=0,\"" + std::to_string(100 + i) + " KB\",Size,60\r\n";
        software += key + "=setup" + std::to_string(i) + ".exe,Opt\r\n";
        dirs += key + "=/tmp\r\n";
    }
    return text + items + "\r\n" + names + "\r\n" + sizes + "\r\n" + software + "\r\n" + dirs;
}

class PanelFiles {
public:
    explicit PanelFiles(int lines)
    {
        char pattern[] = "/tmp/panelbench_XXXXXX";
        dir_ = mkdtemp(pattern);
        path_ = dir_ + "/SETUP.OIF";
        FILE* file = std::fopen(path_.c_str(), "wb");
        std::string text = PanelScriptText(lines);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        std::string dir = dir_;
        CInfWalkInfo::SetBasePathProvider([dir](std::string& value) {
            value = dir;
            return TRUE;
        });
        // Stands in for building the item's action: its program entry is
        // looked up and its program file searched for.
        SetMenuItemActionCheck([](CInfWalkInfo& walker, const std::string&, const std::string& item, int) {
            walker.SavePosition(TRUE);
            std::string program;
            BOOL found = walker.FindKey("InstallableSoftware", item.c_str()) && walker.GetField(1, program);
            walker.SavePosition(FALSE);
            walker.ResolvePath(program, 0);
            return found;
        });
        if (!script_.OpenInfFile("SETUP.OIF", "", ""))
            std::abort();
    }
    ~PanelFiles()
    {
        SetMenuItemActionCheck(nullptr);
        CInfWalkInfo::SetBasePathProvider(nullptr);
        std::remove(path_.c_str());
        rmdir(dir_.c_str());
    }
    PanelScript& Script() { return script_; }

private:
    std::string dir_;
    std::string path_;
    scripttest::FakeSchema schema_;
    PanelScript script_;
};

void BM_EasyInstallPanel(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    PanelFiles files(lines);
    PanelScript& script = files.Script();
    for (auto _ : state) {
        script.panelMap.reset(new CActionMap(kPanelActionBase, kPanelEasyInstall));
        CMenuListLines brief;
        CMenuListLineListParser(&brief).Parse(&script, "EasyInstall", kPanelEasyInstall, FALSE);
        CDialogInfo info(kPanelEasyInstall);
        CDialogInfoSectionParser(&info).Parse(&script, "EasyInstall");
        if (info.MenuList.Lines.size() != static_cast<size_t>(lines) || brief.size() != info.MenuList.Lines.size())
            std::abort();
        benchmark::DoNotOptimize(info.MenuList.Lines.data());
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetLabel(std::to_string(lines) + " software lines");
}
BENCHMARK(BM_EasyInstallPanel)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
