#include "schema/commandoption.h"

#include <gtest/gtest.h>

#include "schematest.h"
#include "script/valuesubstitution.h"

namespace {

// The controller's variables: %APP_VER% only; counts its runs.
class FakeVariables : public IValueSubstitution {
public:
    void SubstituteValues(std::string& text) override
    {
        ++calls;
        size_t at;
        while ((at = text.find("%APP_VER%")) != std::string::npos)
            text.replace(at, 9, "1.2");
    }
    int calls = 0;
};

class OptionSpecTest : public schematest::SchemaFileSetTest {
protected:
    void SetUp() override
    {
        Write("SETUP.OIF",
              "[Main]\nDefPanelSection=P\n\n[P]\nA=1\n\n"
              "[Strings]\nDir=C:\\Tools\n\n"
              "[OptionSpec]\n"
              "Notify=\"-W32 /x\"\n"
              "Quoted=\"/S '/D=C:\\Program Files'\"\n"
              "Markers=\"/W32-W32 /W16 -W16 /w32 W32\"\n"
              "Tool=\"%Dir%\\setup.exe /v%APP_VER%\"\n"
              "Silent=/S\n"
              "Both=main\n"
              "Empty=\n"
              "\n"
              "[OptionSpec.PnP]\n"
              "First=\"/PNP first\"\n"
              "Silent=\"/S /PNP\"\n");
        Write("SETUPRES.OIF", "[OptionSpec]\nBoth=resource\n");
        host.variables = &variables;
        script = OpenMain();
        ASSERT_NE(script, nullptr);
        mainWindow = 1234;
    }
    std::string Lookup(const std::string& name, BOOL expected = TRUE)
    {
        std::string value = "stale";
        EXPECT_EQ(script->GetOptionSpec(name, value), expected) << name;
        return value;
    }
    FakeVariables variables;
    std::unique_ptr<CInfWalkInfo> script;
};

TEST_F(OptionSpecTest, ArgumentStrings)
{
    const struct {
        const char* name;
        const char* arguments;
    } cases[] = {
        {"Notify", "-W32:1234 /x"},
        {"quoted", "/S \"/D=C:\\Program Files\""},
        {"Markers", "/W32:1234-W32:1234 /W16:1234 -W16:1234 /w32 W32"},
        {"Tool", "C:\\Tools\\setup.exe /v1.2"},
        {"Silent", "/S"},
        {"Both", "resource"},  // the resource script is asked first
        {"Empty", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lookup(c.name), c.arguments) << c.name;
    // Not found: empty arguments; an empty name finds nothing in [OptionSpec].
    EXPECT_EQ(Lookup("Nowhere", FALSE), "");
    EXPECT_EQ(Lookup("", FALSE), "");
    // Without a window the handle is 0.
    mainWindow = 0;
    EXPECT_EQ(Lookup("Notify"), "-W32:0 /x");
}

TEST_F(OptionSpecTest, ExtendedSectionFirst)
{
    options.OptionSpecEx = "PnP";
    EXPECT_EQ(Lookup("Silent"), "/S /PNP");
    EXPECT_EQ(Lookup("Notify"), "-W32:1234 /x");  // falls back to [OptionSpec]
    EXPECT_EQ(Lookup(""), "/PNP first");          // the first entry of the extended section
    options.OptionSpecEx = "Other";
    EXPECT_EQ(Lookup("Silent"), "/S");
    EXPECT_EQ(Lookup("", FALSE), "");
}

TEST_F(OptionSpecTest, VariablesRunOnceMoreAndPositionStays)
{
    // One run for each file's substitution (resource, then main), one more.
    variables.calls = 0;
    std::string value;
    COptionSpecParser parser(&value, &options, 7);
    ASSERT_TRUE(script->FindKey("P", "A"));
    EXPECT_TRUE(parser.Parse(*script, "Tool"));
    EXPECT_EQ(value, "C:\\Tools\\setup.exe /v1.2");
    EXPECT_EQ(variables.calls, 3);
    std::string field;
    script->GetField(1, field);
    EXPECT_EQ(field, "1");

    // A parser without a target makes one; without options there is no
    // extended section.
    COptionSpecParser own(nullptr, nullptr, 7);
    EXPECT_TRUE(own.Parse(*script, "Notify"));
    std::unique_ptr<std::string> made(own.Release());
    EXPECT_EQ(*made, "-W32:7 /x");
}

}  // namespace
