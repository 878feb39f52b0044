/*
 * Parses CheckItem sections from small scripts written to disk and checks which entries come back
 * and how their fields read. The fixture opens a main script with an included one under a chosen
 * system identity, and that fixes the system number each entry's mask is tested against. The tests
 * then give the parser the open script and the section name without its .CheckItem ending. The
 * parser either makes a list of its own, taken with Release, or fills one the caller passes in.
 */
#include "schema/menulist.h"

#include <gtest/gtest.h>

#include "schema/systemsections.h"
#include "schematest.h"

namespace {

class CheckItemsTest : public schematest::SchemaFileSetTest {
protected:
    void SetUp() override
    {
        // Windows 2000 on a PC/AT: the included script's table gives 2.
        options.Platform = 2;
        options.Machine = kMachinePcAt;
        options.OSVersion = COSVersionOption{5, 0, 2195};
        Write("SETUP.OIF",
              "[Main]\nDefPanelSection=P\nInclude=INC.OIF\n\n[P]\nA=1\n\n"
              "[os.definition]\n8=,2\n\n"
              "[Strings]\nSpace=\"disk space\"\n\n"
              "[Welcome.Diag.CheckItem]\n"
              "Admin=,0,CheckAdmin,NoAdmin,\"You need administrator rights.\"\n"
              "Space=\"3\",1,\"CheckSpace,CHECK.OIF\",NoSpace,\"Not enough %Space%.\\nFree some.\"\n"
              "NineX=1,1,CheckResources,NoSpace,x\n"
              "Bare=\n");
        // The main script has a table of its own with key 8, yet the number asserted below is 2,
        // so the match in the included table decides.
        Write("INC.OIF", "[os.definition]\n2=,2,5.0,5.0\n");
        script = OpenMain("SETUP.OIF", "");
        ASSERT_NE(script, nullptr);
        ASSERT_EQ(script->GetOSDefinition(), 2u);
    }
    std::unique_ptr<CInfWalkInfo> script;
};

TEST_F(CheckItemsTest, AdmittedEntriesInOrder)
{
    CCheckItemListParser parser;
    ASSERT_TRUE(parser.Parse(*script, "Welcome.Diag"));
    std::unique_ptr<CCheckItemList> list(parser.Release());
    ASSERT_EQ(list->size(), 3u);  // NineX wants bit 1, the number is 2

    const CCheckItem& admin = (*list)[0];
    EXPECT_EQ(admin.Name, "Admin");
    EXPECT_EQ(admin.Group, 0);
    // The high word is file ID 1 and the low word counts actions from 1001 (0x3E9), so the fail
    // action registered next gets 1002 (0x3EA).
    EXPECT_EQ(admin.DiagAction, 0x103E9u);
    EXPECT_EQ(admin.FailAction, 0x103EAu);
    EXPECT_EQ(admin.ResultText, "You need administrator rights.");

    const CCheckItem& space = (*list)[1];
    EXPECT_EQ(space.Name, "Space");
    EXPECT_EQ(space.Group, 1);
    // The low word alone is the key into the action map. Names come back in upper case, with the
    // file as the third part.
    EXPECT_EQ(script->ActionMap().GetKeyTriple(space.DiagAction & 0xFFFF),
              (CActionSectionKey{"CHECKSPACE", "", "CHECK.OIF"}));
    EXPECT_EQ(space.ResultText, "Not enough disk space.\nFree some.");

    // Every field empty: on every system, no group, no actions.
    const CCheckItem& bare = (*list)[2];
    EXPECT_EQ(bare.Name, "Bare");
    EXPECT_EQ(bare.DiagAction & 0xFFFF, 0u);
    EXPECT_EQ(bare.ResultText, "");
}

TEST_F(CheckItemsTest, OSNumberZeroAdmitsOnlyUnmaskedEntries)
{
    // Windows 98: no entry of either table matches.
    options.Platform = 1;
    options.OSVersion = COSVersionOption{4, 10, 2222};
    // The system number is worked out when a script is opened, so the changed options need a newly
    // opened script.
    std::unique_ptr<CInfWalkInfo> nineX = OpenMain("SETUP.OIF", "");
    ASSERT_NE(nineX, nullptr);
    ASSERT_EQ(nineX->GetOSDefinition(), 0u);
    CCheckItemList list;
    ASSERT_TRUE(CCheckItemListParser(&list).Parse(*nineX, "Welcome.Diag"));
    // Space is dropped as well: its mask 3 contains the bit for number 2, but an entry with a mask
    // does not match number 0.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, "Admin");
    EXPECT_EQ(list[1].Name, "Bare");
}

TEST_F(CheckItemsTest, NoSectionNoListAndPositionStays)
{
    // Puts the walker on a known line; field 1 must still read 1 after one failed and one
    // successful parse.
    ASSERT_TRUE(script->FindKey("P", "A"));
    CCheckItemListParser parser;
    EXPECT_FALSE(parser.Parse(*script, "P.Diag"));
    EXPECT_EQ(parser.Target(), nullptr);
    CCheckItemListParser again;
    EXPECT_TRUE(again.Parse(*script, "welcome.diag"));
    std::string field;
    script->GetField(1, field);
    EXPECT_EQ(field, "1");
}

// A result text whose trail byte is a backslash before "n" keeps both.
TEST_F(CheckItemsTest, DoubleByteResultText)
{
    scripttest::CodePage932 cp;
    if (!cp.active)
        GTEST_SKIP() << "code page 932 not active";
    Write("DB.OIF",
          "[Main]\nDefPanelSection=P\n\n[P]\nA=1\n\n"
          "[P.Diag.CheckItem]\n\x8C\x9F\x8D\xB8=,,Check,,\"\x95\x5Cn\\n\x95\x5C\"\n");
    std::unique_ptr<CInfWalkInfo> db = OpenMain("DB.OIF", "");
    ASSERT_NE(db, nullptr);
    CCheckItemList list;
    ASSERT_TRUE(CCheckItemListParser(&list).Parse(*db, "P.Diag"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, "\x8C\x9F\x8D\xB8");
    EXPECT_EQ(list[0].ResultText, "\x95\x5Cn\n\x95\x5C");
}

}  // namespace
