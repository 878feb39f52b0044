// Shared by the panel schema tests: a script set written to a temporary
// folder that is the setup base, opened through the real file set (main
// script and resource companion), with a top panel whose action map is a
// real one, the fake spec schema of the script tests, and a host whose
// menu-item check records what it was asked.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "schema/uiinfo.h"
#include "script/actionmap.h"
#include "script/fakeschema.h"
#include "script/infwalkinfo.h"
#include "script/testhost.h"
#include "support/testsupport.h"

namespace paneltest {

using scripttest::SpecText;

// A main script whose top panel is open: menu-item references register in
// a real panel map, numbered from 2001.
class PanelScript : public CInfWalkInfo {
public:
    CActionMap panelMap{kPanelActionBase};

protected:
    CActionMap* TopPanelActionMap() override { return &panelMap; }
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.basePath = dir.Path();
        // Every item yields an action except those whose key starts "NoApp".
        host.menuItemCheck = [this](CInfWalkInfo&, const std::string& panel,
                                    const std::string& item, int type) {
            checks.push_back(panel + "/" + item + " type " + std::to_string(type));
            return item.compare(0, 5, "NoApp") == 0 ? FALSE : TRUE;
        };
    }

    // Writes the two scripts and opens them as SETUP.OIF with SETUPRES.OIF.
    void Open(const std::string& mainScript, const std::string& resourceScript = "[Strings]\n")
    {
        testsupport::WriteFile(dir.File("SETUP.OIF"), mainScript);
        testsupport::WriteFile(dir.File("SETUPRES.OIF"), resourceScript);
        ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &host));
        ASSERT_NE(script.ResourceScript(), nullptr);
    }
    // Paths as the file set makes them: the base, a backslash, the name.
    std::string InBase(const std::string& name) const { return dir.Path() + "\\" + name; }

    // The key an ActionID of this script was registered under ("" when none).
    std::string ActionKey(ActionID id)
    {
        if ((id >> 16) != script.FileID())
            return "wrong file " + std::to_string(id >> 16);
        unsigned long number = id & 0xFFFF;
        CActionSectionKey key = number > kPanelActionBase ? script.panelMap.GetKeyTriple(number)
                                                          : script.ActionMap().GetKeyTriple(number);
        if (key.Section.empty() && key.ItemKey.empty())
            return "";
        return key.Section + "/" + key.ItemKey + "/" + key.Script;
    }

    testsupport::TempDir dir;
    scripttest::FakeSchema schema;
    scripttest::TestHost host{&schema};
    PanelScript script;
    std::vector<std::string> checks;
};

// The item keys of lines, in order, joined by blanks.
template <class Lines>
std::string Keys(const Lines& lines)
{
    std::string keys;
    for (const auto& line : lines)
        keys += (keys.empty() ? "" : " ") + line->ItemKey;
    return keys;
}

}  // namespace paneltest
