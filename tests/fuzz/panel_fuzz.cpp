// Opens arbitrary bytes as a main script and reads every section of it as
// a panel (with its menu lines, both ways), as options, and every key of it
// as an install-order and a status-window item. The first byte chooses the
// code page (single-byte or 932) and the current OS definition number.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "schema/commandoption.h"
#include "schema/panelparsers.h"
#include "schema/menulist.h"
#include "schema/uiinfo.h"
#include "script/actionmap.h"
#include "script/infwalkinfo.h"
#include "system/platform.h"
#include "tests/script/fakeschema.h"
#include "tests/script/testhost.h"

namespace {

// A main script with an open top panel, so menu-item actions register.
class PanelScript : public CInfWalkInfo {
public:
    CActionMap panelMap{kPanelActionBase};

protected:
    CActionMap* TopPanelActionMap() override { return &panelMap; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    sys::SetNativeCodePage((data[0] & 1) ? 932 : 1252);
    // Every path resolves on an empty medium in memory, never on the disk.
    static sys::MemoryMedium medium{"M:\\SETUP.EXE", {}};
    sys::UseMemoryMedium(&medium);
    static scripttest::FakeSchema schema;
    static scripttest::TestHost host(&schema);
    PanelScript script;
    script.SetOSDefinition(data[0] >> 1);
    if (!script.OpenFromMemory(std::string(reinterpret_cast<const char*>(data + 1), size - 1),
                               FALSE, &host))
        return 0;

    CCommandOptionInfo commandLine;
    commandLine.NoAppsCheck = (data[0] & 0x80) ? TRUE : FALSE;
    std::vector<std::string> sections = fuzzsupport::SectionNames(script.NormalisedText(), 48);
    for (const std::string& section : sections) {
        // A panel stays valid whatever the section holds.
        CDialogInfo info(PanelTypeFromSectionName(section));
        BOOL panel = CDialogInfoSectionParser(&info, &commandLine).Parse(&script, section);
        for (const auto& line : info.MenuList.Lines)
            if (line->Cells.size() > kMaxCellSections || line->ListLineType != info.PanelType)
                __builtin_trap();

        CMenuListLineListParser brief(nullptr, &commandLine);
        brief.Parse(&script, section, info.PanelType, FALSE);
        // Reading lines briefly decides the same lines as reading them fully.
        if (panel && brief.Target() != nullptr &&
            brief.Target()->size() != info.MenuList.Lines.size())
            __builtin_trap();

        COptionsParser(nullptr).Parse(&script, section, &commandLine);

        std::vector<std::string> keys;
        script.SavePosition(TRUE);
        if (script.FindKey(section.c_str(), "")) {
            do {
                std::string key;
                if (script.GetField(0, key) && keys.size() < 32)
                    keys.push_back(key);
            } while (script.NextLine());
        }
        script.SavePosition(FALSE);
        for (const std::string& key : keys) {
            CInstallResult result;
            result.PanelSection = section;
            result.ItemKey = key;
            CSoftwareOrderParser(&result).Parse(&script);
            CStatusWindowSoftwareParser(nullptr).Parse(&script, key);
        }
    }
    return 0;
}
