#include "script/specmap.h"

#include <gtest/gtest.h>

#include "fakeschema.h"
#include "testhost.h"
#include "scripttest.h"

namespace {

using scripttest::FakeSchema;
using scripttest::SpecText;
using scripttest::TestHost;
using testsupport::TempDir;
using testsupport::WriteFile;

int g_destroyed = 0;

struct TestSpec {
    ~TestSpec() { ++g_destroyed; }
    std::string name;
};

// Parses every name except "MISSING" into a TestSpec.
class TestSpecMap : public CSpecMap<TestSpec> {
public:
    std::shared_ptr<TestSpec> CreateSpec(CInfWalkInfo*, const std::string& name) override
    {
        ++parses;
        if (name == "MISSING")
            return nullptr;
        auto spec = std::make_shared<TestSpec>();
        spec->name = name;
        return spec;
    }
    int parses = 0;
};

TEST(SpecMap, CachesEachNameOnceWithoutRegardToCase)
{
    g_destroyed = 0;
    {
        TestSpecMap map;
        TestSpec* big = map.GetSpec(nullptr, "bigfont");
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->name, "BIGFONT");  // parsed under the upper-cased name
        EXPECT_EQ(map.GetSpec(nullptr, "BigFont"), big);
        EXPECT_EQ(map.parses, 1);

        // A name the script does not define is kept without a spec and
        // tried again on the next lookup.
        EXPECT_EQ(map.GetSpec(nullptr, "missing"), nullptr);
        EXPECT_TRUE(map.HasName("MISSING"));
        EXPECT_EQ(map.GetSpec(nullptr, "Missing"), nullptr);
        EXPECT_EQ(map.parses, 3);

        EXPECT_EQ(map.GetSpec(nullptr, ""), nullptr);
        EXPECT_EQ(map.Size(), 2u);
        map.AddName("BIGFONT");  // a present name keeps its spec
        EXPECT_EQ(map.GetSpec(nullptr, "BIGFONT"), big);
        EXPECT_NE(map.GetSpec(nullptr, "other"), nullptr);
        EXPECT_EQ(g_destroyed, 0);  // nothing freed while the map lives
    }
    EXPECT_EQ(g_destroyed, 2);  // the map deleted both specs
}

class SpecLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.basePath = dir.Path();
        WriteFile(dir.File("SETUP.OIF"),
                  "[Main]\nDefPanelSection=P\nInclude=INC.OIF\n\n[P]\nA=1\n\n"
                  "[FontSpec]\nBig=x\nMainOnly=x\nIncOrMain=x\n\n"
                  "[ButtonSpec]\nStd=x\n\n[DialogSpec]\nAsk=x\n\n"
                  "[OptionSpec]\nOpt=main\nMainOpt=main\n");
        WriteFile(dir.File("RES.OIF"), "[FontSpec]\nBig=x\n\n[OptionSpec]\nOpt=res\n");
        WriteFile(dir.File("INC.OIF"), "[FontSpec]\nIncOrMain=x\n");
        WriteFile(dir.File("TMP.OIF"), "[FontSpec]\nBig=x\n");
    }

    TempDir dir;
    TestHost host;
};

TEST_F(SpecLookupTest, AsksTheFilesInOrderThenFallsBack)
{
    FakeSchema schema;
    host.schema = &schema;
    CInfWalkInfo script;
    ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "RES.OIF", "", &host));
    const struct {
        const char* name;
        const char* answer;
    } fonts[] = {
        {"big", "RES.OIF:BIG"},  // resource before the main script
        {"MainOnly", "SETUP.OIF:MAINONLY"},
        {"IncOrMain", "INC.OIF:INCORMAIN"},
        {"Nowhere", "default font"},  // a main script falls back
        {"", "default font"},
    };
    for (const auto& c : fonts)
        EXPECT_EQ(SpecText(script.GetFontSpec(c.name)), c.answer) << c.name;
    EXPECT_EQ(SpecText(script.GetButtonSpec("std")), "SETUP.OIF:STD");
    EXPECT_EQ(SpecText(script.GetButtonSpec("none")), "default button");
    EXPECT_EQ(SpecText(script.GetScrollBoxAreaSpec("none")), "default scroll box");
    EXPECT_EQ(SpecText(script.GetDialogSpec("ask")), "SETUP.OIF:ASK");
    EXPECT_EQ(script.GetDialogSpec("none"), nullptr);  // a dialog spec has no default

    // Companions have no default of their own.
    EXPECT_EQ(script.ResourceScript()->GetFontSpec("Nowhere"), nullptr);

    // A found spec is parsed once; a miss is tried again on every lookup
    // (here by the resource and the included script before the main one).
    int parses = schema.parses;
    script.GetFontSpec("BIG");
    EXPECT_EQ(schema.parses, parses);
    script.GetFontSpec("mainonly");
    EXPECT_EQ(schema.parses, parses + 2);

    // The temporary script comes first.
    ASSERT_TRUE(script.OpenTmpInfFile("TMP.OIF"));
    EXPECT_EQ(SpecText(script.GetFontSpec("Big")), "TMP.OIF:BIG");

    // Option specs follow the same order, parsed on every lookup.
    std::string value;
    EXPECT_TRUE(script.GetOptionSpec("Opt", value));
    EXPECT_EQ(value, "res");
    EXPECT_TRUE(script.GetOptionSpec("MainOpt", value));
    EXPECT_EQ(value, "main");
    EXPECT_FALSE(script.GetOptionSpec("Nowhere", value));
}

TEST_F(SpecLookupTest, NothingWithoutASchema)
{
    CInfWalkInfo script;
    {
        FakeSchema opening;  // a main script is not opened without one
        host.schema = &opening;
        ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "RES.OIF", "", &host));
        host.schema = nullptr;
    }
    EXPECT_EQ(script.GetFontSpec("Big"), nullptr);
    EXPECT_EQ(script.GetButtonSpec("Std"), nullptr);
    std::string value;
    EXPECT_FALSE(script.GetOptionSpec("Opt", value));
}

}  // namespace
