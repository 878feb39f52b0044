/*
 * Checks how an action map turns section, item and script keys into action numbers and how Find
 * turns a number back into a request for an action. The first tests use a map that logs the calls
 * Find makes, so the order of opening a script and creating an action can be compared as text. The
 * fixture tests run the real CActionMap against script files in a temporary directory, where a
 * FakeSchema records which parser was asked. Keys must be registered before Find, since a number
 * means nothing to a map that did not hand it out.
 */
#include "script/actionmap.h"

#include <gtest/gtest.h>

#include "fakeschema.h"
#include "testhost.h"
#include "scripttest.h"

namespace {

using scripttest::FakeSchema;
using scripttest::TestHost;
using scripttest::TraceCapture;
using testsupport::TempDir;
using testsupport::WriteFile;

// Records what Find asks of the map instead of building actions.
class RecordingMap : public CActionSectionKeyMap<unsigned long, CActionObject> {
public:
    // The base itself is not handed out: the first key gets base + 1, which is 1001 for a file
    // map.
    explicit RecordingMap(unsigned long base) : CActionSectionKeyMap(base) {}
    CActionObject* CreateAction(CInfWalkInfo*, const CActionSectionKey& key,
                                unsigned long number) override
    {
        calls.push_back("create " + key.Section + "/" + key.ItemKey + "/" + key.Script + " #" +
                        std::to_string(number));
        // Find passes this null on, so its result cannot tell a known number from an unknown one;
        // only the log can.
        return nullptr;
    }
    void OpenActionScript(CInfWalkInfo*, const std::string& script) override
    {
        calls.push_back("open '" + script + "'");
    }
    std::vector<std::string> calls;
};

TEST(ActionMap, RegisterNumbersKeysFromTheBase)
{
    RecordingMap map(kFileActionBase);
    EXPECT_EQ(map.Register("Panel2", "", ""), 1001u);
    EXPECT_EQ(map.Register("panel2", "", ""), 1001u);  // upper-cased before lookup
    EXPECT_EQ(map.Register("Panel3", "", ""), 1002u);
    // The script is part of the key, so the same section with a script gets a number of its own.
    EXPECT_EQ(map.Register("Panel2", "", "Extra.OIF"), 1003u);
    EXPECT_EQ(map.Register("Panel2", "", "EXTRA.oif"), 1003u);
    EXPECT_EQ(map.Register("", "", "Extra.OIF"), 0u);  // section and item key both empty
    EXPECT_EQ(map.Register("", "Item", ""), 1004u);
    // The repeats and the refused key used up no numbers: four distinct keys hold 1001 to 1004.
    EXPECT_EQ(map.Size(), 4u);

    std::string section, item, script;
    ASSERT_TRUE(map.GetKey(1003, section, item, script));
    EXPECT_EQ(section + "|" + item + "|" + script, "PANEL2||EXTRA.OIF");
    // 1005 is one past the last number given and 1000 is the base, so neither has a key.
    EXPECT_FALSE(map.GetKey(1005, section, item, script));
    EXPECT_FALSE(map.GetKey(1000, section, item, script));
    EXPECT_EQ(map.GetKeyTriple(1004), (CActionSectionKey{"", "ITEM", ""}));
    EXPECT_EQ(map.GetKeyTriple(999), CActionSectionKey());

    RecordingMap panel(kPanelActionBase);
    EXPECT_EQ(panel.Register("Menu", "Item1", ""), 2001u);
}

TEST(ActionMap, RegisterStopsAtTheEndOfItsRange)
{
    TraceCapture trace;
    // Past 2000 a file action would be taken for a panel action.
    RecordingMap map(kFileActionBase);
    // Fills the range to its last number: i = 1 gives 1001 and i = 1000 gives 2000.
    for (int i = 1; i <= 1000; ++i)
        ASSERT_EQ(map.Register("S" + std::to_string(i), "", ""), 1000u + i);
    // 0 is the answer for a full range, the same as for a refused key; the trace line is what
    // tells them apart.
    EXPECT_EQ(map.Register("S1001", "", "X"), 0u);
    EXPECT_TRUE(trace.Has(
        "LV1: CActionSectionKeyMap::Register() [S1001//X] no action number left after 2000"));
    EXPECT_EQ(map.Register("s1000", "", ""), 2000u);  // known keys keep their numbers
    EXPECT_EQ(map.Size(), 1000u);

    // Past 0xFFFF a panel action would spill into the FileID.
    RecordingMap panel(kPanelActionBase);
    // The item key alone makes these keys distinct, which takes 63535 registrations to reach
    // 65535.
    for (unsigned long n = 2001; n <= 0xFFFF; ++n)
        ASSERT_EQ(panel.Register("Menu", std::to_string(n), ""), n);
    EXPECT_EQ(panel.Register("Menu", "one more", ""), 0u);
    EXPECT_TRUE(trace.Has(
        "LV1: CActionSectionKeyMap::Register() [MENU/ONE MORE/] no action number left after 65535"));
}

TEST(ActionMap, FindOpensTheKeysScriptThenCreates)
{
    TraceCapture trace;
    RecordingMap map(kFileActionBase);
    map.Register("Panel2", "", "Extra.oif");
    map.Register("Panel3", "", "");
    EXPECT_EQ(map.Find(nullptr, 1001), nullptr);
    EXPECT_EQ(map.Find(nullptr, 1002), nullptr);
    EXPECT_EQ(map.Find(nullptr, 1003), nullptr);  // unknown: nothing asked
    // The script comes before the create call, so it is already open when the action is built. An
    // empty script name is passed on too, which leaves it to OpenActionScript to decide what that
    // means.
    const std::vector<std::string> calls = {"open 'EXTRA.OIF'", "create PANEL2//EXTRA.OIF #1001",
                                            "open ''", "create PANEL3// #1002"};
    EXPECT_EQ(map.calls, calls);
    // Compared as a whole list, so the unknown number 1003 must leave no trace line either.
    const std::vector<std::string> lines = {"LV3: CActionSectionKeyMap::Find() [PANEL2//EXTRA.OIF]",
                                            "LV3: CActionSectionKeyMap::Find() [PANEL3//]"};
    EXPECT_EQ(trace.Messages(), lines);
}

class ActionMapScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Panel2 has a .Dialog section beside it, Panel3 has none and Empty has no entries, one
        // for each way CreateAction can go. Both files define Name, so its value tells which file
        // answered.
        WriteFile(dir.File("SETUP.OIF"),
                  "[Main]\nDefPanelSection=P\n\n[P]\nA=1\n\n"
                  "[Panel2]\nType=JUMP\n\n[Panel2.Dialog]\nType=INFO\n\n"
                  "[Panel3]\nType=JUMP\n\n[Empty]\n\n[Strings]\nName=main\n");
        WriteFile(dir.File("EXTRA.OIF"), "[Strings]\nName=extra\n");
        host.basePath = dir.Path();
        // Opened with a schema of its own; each test hands over the one it reads.
        FakeSchema opening;
        host.schema = &opening;
        ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "", "", &host));
        // The local schema dies with SetUp, so the host must not keep pointing at it.
        host.schema = nullptr;
    }

    // Members are destroyed in reverse order: the script goes first, while the host it was opened
    // with and the directory still exist.
    TempDir dir;
    TestHost host;
    CInfWalkInfo script;
};

TEST_F(ActionMapScriptTest, CreateActionChoosesTheParser)
{
    FakeSchema schema;
    host.schema = &schema;
    CActionMap& map = script.ActionMap();
    unsigned long dialog = map.Register("Panel2", "", "");
    unsigned long section = map.Register("panel3", "", "");
    unsigned long empty = map.Register("Empty", "", "");
    unsigned long missing = map.Register("Missing", "", "");

    // The walker's position is the same afterwards.
    ASSERT_TRUE(script.FindKey("Strings", "Name"));
    // The fake schema answers none even when a parser is asked, so the null results say little;
    // the recorded list below shows that Empty and Missing reached no parser.
    for (unsigned long number : {dialog, section, empty, missing})
        EXPECT_EQ(map.Find(&script, number), nullptr);
    std::string field;
    script.GetField(1, field);
    EXPECT_EQ(field, "main");

    const std::vector<std::string> expected = {"dialog PANEL2.Dialog #1001",
                                               "section PANEL3 #1002"};
    EXPECT_EQ(schema.actions, expected);

    // A menu item of a panel's map, with the panel's type.
    CActionMap panel(kPanelActionBase, 6);
    // SETUP.OIF has no Custom section, yet the menu item parser is still asked: the item key
    // decides, not a lookup of the section.
    unsigned long item = panel.Register("Custom", "Line1", "");
    panel.Find(&script, item);
    EXPECT_EQ(schema.actions.back(), "menu item CUSTOM/LINE1 type 6 #2001");
    // System action numbers are never built from a map.
    EXPECT_EQ(map.CreateAction(&script, CActionSectionKey::Make("Panel3", "", ""), 3), nullptr);
    EXPECT_EQ(schema.actions.size(), 3u);
}

TEST_F(ActionMapScriptTest, ActionScriptServesTheActionsStrings)
{
    FakeSchema schema;
    host.schema = &schema;
    CActionMap& map = script.ActionMap();
    unsigned long withScript = map.Register("Panel3", "", "EXTRA.OIF");
    unsigned long plain = map.Register("Panel3", "", "");
    map.Find(&script, withScript);
    ASSERT_NE(script.TemporaryScript(), nullptr);
    // Both scripts define Name, so "extra" rather than "main" shows that the temporary script is
    // searched first.
    std::string text = "%Name%";
    script.SubstituteStrings(text);
    EXPECT_EQ(text, "extra");
    // An action without a script leaves the temporary script open.
    map.Find(&script, plain);
    EXPECT_NE(script.TemporaryScript(), nullptr);
    // The action section itself is read from the main script.
    EXPECT_EQ(schema.actions,
              (std::vector<std::string>{"section PANEL3 #1001", "section PANEL3 #1002"}));
}

}  // namespace
