/*
 * Checks how a script names the system and the language it runs on, through [os.definition] and
 * [LanguagesMapping], and how its [Main] section becomes a record. The two table parsers first run
 * on scripts held in memory with machines built by hand. Then whole file sets are written to disk
 * and opened, to see which script of a set answers when several have a table. The files have to be
 * written before the open, because the tables are read at that moment. The language mapping is
 * also tested on plain tables, without any script text.
 */
#include "schema/systemsections.h"

#include <gtest/gtest.h>
#include <string>

#include "schematest.h"
#include "system/systemsettings.h"

namespace {

// Builds a fixed machine, so the results do not depend on the system that runs the tests. Platform
// 1 is the Windows 9x line and 2 the NT line.
COSMachine Machine(unsigned long platform, unsigned long major, unsigned long minor,
                   unsigned long build, bool pc98 = false)
{
    COSMachine machine;
    machine.Pc98 = pc98;
    machine.VersionKnown = true;
    machine.PlatformId = platform;
    machine.Version.Major = major;
    machine.Version.Minor = minor;
    machine.Version.Build = build;
    // An entry's mask is tested against this bit: mask 1 matches, 0x200 has no bit in common and
    // does not, and an entry without a mask does not ask.
    machine.ArchitectureBit = 1;  // a 32-bit Windows
    return machine;
}

const COSMachine kWin2000 = Machine(2, 5, 0, 2195);
const COSMachine kWin2000Pc98 = Machine(2, 5, 0, 2195, true);
// The word carries the version again: 0x04 is 4, 0x0A is 10 and 0x08AE is 2222. Taken as one
// number it is far above 2222, so a maximum of 4.10.2222 shuts this machine out, while a maximum
// of 4.10 lets any build through.
const COSMachine kWin98 = Machine(1, 4, 10, 0x040A08AE);  // the 9x build word

// Runs the section parser over one script text and gives back the number it stored. The text may
// hold no [os.definition] at all; the parse must still succeed.
unsigned long OSDefinitionOf(const std::string& text, const COSMachine& machine)
{
    CInfWalkInfo walker;
    EXPECT_TRUE(walker.OpenFromMemory("[Main]\nA=1\n\n" + text, FALSE));
    // A marker no case expects, so a result of 0 proves that the parser wrote it and did not just
    // leave the variable alone.
    unsigned long number = 12345;
    EXPECT_TRUE(COSDefineSectionParser(&number, machine).Parse(walker));
    return number;
}

TEST(OSDefinitionSection, FirstMatchingEntry)
{
    // The key is the result; the fields are machine keyword, platform, minimum, maximum and mask.
    // In the first row entry 1 asks for platform 1 and fails, entry 4 spans 5.0.0 to 5.0.9999 and
    // holds 5.0.2195, so 4 is the answer and entry 8 no longer counts. Parts left out of a maximum
    // count as the highest number, which is why "5.0,5.0" still admits build 2195.
    const struct {
        const char* name;
        const char* text;
        // A reference, so the machine must outlive the table; the constants above live as long as
        // the program.
        const COSMachine& machine;
        unsigned long number;
    } cases[] = {
        {"first match wins", "[os.definition]\n1=,1,4.0,4.0\n4=,2,5.0,5.0.9999\n8=,2,5.0\n",
         kWin2000, 4},
        {"PC98 never on a PC/AT", "[os.definition]\n2=PC98,2\n8=PCAT,2,5.0,5.0\n", kWin2000, 8},
        {"PC98 on a PC-98", "[os.definition]\n2=PC98,2\n", kWin2000Pc98, 2},
        {"any machine on a PC-98", "[os.definition]\n1=,2\n", kWin2000Pc98, 1},
        {"PCAT not on a PC-98", "[os.definition]\n4=pcat,2\n", kWin2000Pc98, 0},
        {"unknown keyword on a PC/AT", "[os.definition]\n1=PC-99,2\n", kWin2000, 1},
        {"hexadecimal key, mask with bit 1", "[os.definition]\n0x10=,2,5.0,,1\n", kWin2000, 16},
        {"mask without bit 1", "[os.definition]\n32=,2,,,0x200\n", kWin2000, 0},
        {"minimum above", "[os.definition]\n16=,2,5.0.2196\n", kWin2000, 0},
        {"no platform never matches", "[os.definition]\n1=,,1.0\n", kWin2000, 0},
        {"key not a number", "[os.definition]\nx=,2\n", kWin2000, 0},
        {"9x build word passes a build maximum", "[os.definition]\n1=,1,4.10,4.10.2222\n", kWin98,
         0},
        {"9x without a build maximum", "[os.definition]\n2=,1,4.10,4.10\n", kWin98, 2},
        {"empty section", "[os.definition]\n", kWin2000, 0},
        {"no section", "", kWin2000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OSDefinitionOf(c.text, c.machine), c.number) << c.name;
}

TEST(OSDefinitionSection, OneEntry)
{
    CInfWalkInfo walker;
    ASSERT_TRUE(walker.OpenFromMemory("[os.definition]\n1=PC68K,1,4.10,5,0x40\n2=\n", FALSE));
    // The entry parser reads the line the walker stands on, so the key has to be found first.
    ASSERT_TRUE(walker.FindKey("os.definition", "1"));
    COSDefineParser parser;
    ASSERT_TRUE(parser.Parse(walker));
    // Release hands the record over, and from here the test owns it.
    std::unique_ptr<COSDefine> entry(parser.Release());
    EXPECT_EQ(entry->Machine, kMachinePc68k);
    EXPECT_EQ(entry->Platform, 1u);
    EXPECT_EQ(CompareVersions(entry->MinVersion, CDottedVersion{4, 10, 0}), 0);
    // A maximum of "5" covers all of 5.x: the parts left out become the highest value instead of
    // 0.
    EXPECT_EQ(CompareVersions(entry->MaxVersion, CDottedVersion{5, 0xFFFFFFFFul, 0xFFFFFFFFul}), 0);
    EXPECT_EQ(entry->ArchMask, 0x40u);

    // Empty fields keep the defaults: any machine, no platform, all versions.
    ASSERT_TRUE(walker.FindKey("os.definition", "2"));
    COSDefine empty;
    // Given a record, the parser fills that one, so there is nothing to release.
    COSDefineParser(&empty).Parse(walker);
    EXPECT_EQ(empty.Machine, kMachineAny);
    EXPECT_EQ(empty.Platform, 0u);
    EXPECT_EQ(CompareVersions(empty.MinVersion, CDottedVersion{0, 0, 0}), 0);
    EXPECT_EQ(empty.MaxVersion.Build, 0xFFFFFFFFul);
    EXPECT_FALSE(empty.ArchMask.has_value());
}

// The same arrangement for [LanguagesMapping]: the current language goes in, the code the parser
// stored comes out, and 12345 again marks a variable that was not written.
unsigned long LanguageCodeOf(const std::string& entries, unsigned long current)
{
    CInfWalkInfo walker;
    EXPECT_TRUE(walker.OpenFromMemory("[Main]\nA=1\n\n[LanguagesMapping]\n" + entries, FALSE));
    unsigned long code = 12345;
    EXPECT_TRUE(CLanguageMappingSectionParser(&code, current).Parse(walker));
    return code;
}

TEST(LanguagesMappingSection, MapsTheCurrentLanguage)
{
    // The key is the code to use, the values are the languages that lead to it. With
    // 1033=default,2057,3081 a British system, 2057, gets 1033. In the hexadecimal row 0x409 is
    // 1033 and 0x411 is 1041, so the current 1033 maps to 1041. Entries that are no numbers map
    // nothing and do not make the parse fail.
    const struct {
        const char* name;
        const char* entries;
        unsigned long current;
        unsigned long code;
    } cases[] = {
        {"Japanese", "1041=1041\n1033=default\n", 1041, 1041},
        {"German falls back", "1041=1041\n1033=default\n", 1031, 1033},
        {"British listed", "1041=1041\n1033=default,2057,3081\n", 2057, 1033},
        {"hexadecimal", "0x411=0x409\n", 1033, 1041},
        {"a later listing wins", "1=1033\n2=1033\n", 1033, 2},
        {"an own key ends at once", "1033=x\n2=1033\n", 1033, 1033},
        {"DEFAULT in any case", "7=DeFaulT\n", 1031, 7},
        {"nothing maps", "1041=1041\n", 1031, 0},
        {"malformed", "abc=xyz\n=1031\n", 1031, 0},
        {"empty section", "", 1031, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageCodeOf(c.entries, c.current), c.code) << c.name;
}

// The tables of every file of the set are read when it is opened; the
// lookups answer from the companions first.
class SystemSectionsFileSetTest : public schematest::SchemaFileSetTest {
protected:
    void SetUp() override
    {
        // Windows 2000 on a PC/AT, German.
        options.Platform = 2;
        // Platform, machine, version and language are all given, so the answers below come from
        // these options and not from the system running the test.
        options.Machine = kMachinePcAt;
        options.OSVersion = COSVersionOption{5, 0, 2195};
        options.LanguageId = 1031;
        // The main script's own answers are 8 and 1031. They differ from what each companion
        // gives, so every result shows which script it came from.
        const std::string mainTables =
            "[os.definition]\n8=,2,5.0\n\n[LanguagesMapping]\n1031=1031\n";
        Write("SETUP.OIF",
              "[Main]\nInclude=INC.OIF\nDefPanelSection=P\n\n[P]\nA=1\n\n" + mainTables);
        // The same tables without an Include line, to see the main script answer for itself.
        Write("ALONE.OIF", "[Main]\nDefPanelSection=P\n\n[P]\nA=1\n\n" + mainTables);
        Write("SETUPRES.OIF", "[LanguagesMapping]\n1041=1041\n1033=default\n");
        // Mapped from the language the resource script gave.
        Write("INC.OIF", "[os.definition]\n4=,2,5.0,5.0.9999\n\n[LanguagesMapping]\n2057=1033\n");
        // Maps from 1033, the language the set has settled on by the time this file is opened, not
        // from the German 1031.
        Write("TMP.OIF", "[os.definition]\n16=,2\n\n[LanguagesMapping]\n3081=1033\n");
    }
};

TEST_F(SystemSectionsFileSetTest, CompanionsWinOverTheMainScript)
{
    std::unique_ptr<CInfWalkInfo> alone = OpenMain("ALONE.OIF", "");
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetOSDefinition(), 8u);
    EXPECT_EQ(alone->GetLanguageCode(), 1031u);
    // A script without either table: its own answers are 0, and the language then comes from the
    // options.
    Write("NOTABLE.OIF", "[Main]\nDefPanelSection=P\n\n[P]\nA=1\n");
    std::unique_ptr<CInfWalkInfo> noTable = OpenMain("NOTABLE.OIF", "");
    ASSERT_NE(noTable, nullptr);
    EXPECT_EQ(noTable->GetLanguageCode(), 1031u);  // the panel's N: before its own 0
    EXPECT_EQ(noTable->GetOSDefinition(), 0u);

    std::unique_ptr<CInfWalkInfo> script = OpenMain();
    ASSERT_NE(script, nullptr);
    ASSERT_NE(script->ResourceScript(), nullptr);
    ASSERT_NE(script->IncludedScript(), nullptr);
    EXPECT_EQ(script->ResourceScript()->GetLanguageCode(), 1033u);  // the fallback for German
    EXPECT_EQ(script->ResourceScript()->GetOSDefinition(), 0u);     // no table
    // INC.OIF lists only 1033. It reaches 2057 because the resource script has already turned
    // German 1031 into 1033; from 1031 itself nothing would map.
    EXPECT_EQ(script->IncludedScript()->GetLanguageCode(), 2057u);
    EXPECT_EQ(script->IncludedScript()->GetOSDefinition(), 4u);
    // The resource script's 1033 goes before the included 2057 and the main script's own table.
    EXPECT_EQ(script->GetLanguageCode(), 1033u);
    // The resource script has no table and answers 0, which means no answer, so the question
    // passes to the included script: 4, ahead of the main script's 8.
    EXPECT_EQ(script->GetOSDefinition(), 4u);

    // While it is open, the temporary script answers before all the others, for the language as
    // well as for the system.
    ASSERT_TRUE(script->OpenTmpInfFile("TMP.OIF"));
    EXPECT_EQ(script->TemporaryScript()->GetLanguageCode(), 3081u);
    EXPECT_EQ(script->GetLanguageCode(), 3081u);
    EXPECT_EQ(script->GetOSDefinition(), 16u);
    // Closing it brings the earlier answer back, so nothing of the temporary tables may be copied
    // into the main script.
    script->CloseTmpInfWalkInfo();
    EXPECT_EQ(script->GetOSDefinition(), 4u);
}

TEST_F(SystemSectionsFileSetTest, GivenSystemNeedsAllThreeOptions)
{
    // Windows 98 as the options describe it: no NT entry matches.
    options.Platform = 1;
    options.OSVersion = COSVersionOption{4, 10, 2222};
    std::unique_ptr<CInfWalkInfo> alone = OpenMain("ALONE.OIF", "");
    ASSERT_NE(alone, nullptr);
    // The only entry asks for platform 2 and the options now say 1.
    EXPECT_EQ(alone->GetOSDefinition(), 0u);

    // Without MACHINE: the running system is asked; the language without
    // N: is the user's.
    options.Machine.reset();
    options.LanguageId.reset();
    // Each entry's key equals the platform it asks for, so the expected number can be taken from
    // the running system, whichever it is.
    Write("DETECT.OIF",
          "[Main]\nDefPanelSection=P\n\n[P]\nA=1\n\n"
          "[os.definition]\n1=,1\n2=,2\n\n[LanguagesMapping]\n5=default\n");
    std::unique_ptr<CInfWalkInfo> detect = OpenMain("DETECT.OIF", "");
    ASSERT_NE(detect, nullptr);
    sys::OSVersionInfo version;
    ASSERT_TRUE(sys::GetOSVersionInfo(version));
    EXPECT_EQ(detect->GetOSDefinition(), version.PlatformId);
    EXPECT_EQ(detect->GetLanguageCode(), 5u);  // the fallback, whatever the locale
}

CLanguageMappingItem Lcid(unsigned long language)
{
    CLanguageMappingItem item;
    item.Language = language;
    return item;
}

// The flag alone makes this item the fallback; no language id is set.
CLanguageMappingItem Default()
{
    CLanguageMappingItem item;
    item.Default = true;
    return item;
}

TEST(LanguageMapping, DefaultWord)
{
    // The word must match whole, in any case: "defaults" is no fallback.
    EXPECT_TRUE(IsDefaultLanguageWord("default"));
    EXPECT_TRUE(IsDefaultLanguageWord("DEFAULT"));
    EXPECT_TRUE(IsDefaultLanguageWord("Default"));
    EXPECT_FALSE(IsDefaultLanguageWord("defaults"));
    EXPECT_FALSE(IsDefaultLanguageWord(""));
}

TEST(LanguageMapping, Map)
{
    typedef std::vector<CLanguageMappingEntry> Table;
    // 1041=1041 and 1033=default
    const Table japaneseOrEnglish = {{1041, {Lcid(1041)}}, {1033, {Default()}}};
    // A listing is remembered and the search goes on, so the last one wins; a key equal to the
    // language stops it at once. With 1=1031, 1031=, 3=1031 and language 1031, entry 1 gives 1,
    // the second key ends the search with 1031, and entry 3 is not reached. A default counts only
    // when neither was found, and of several the last one holds.
    struct Case {
        const char* name;
        Table table;
        unsigned long current;
        unsigned long code;
    } cases[] = {
        {"Japanese system", japaneseOrEnglish, 1041, 1041},
        {"German system takes the default", japaneseOrEnglish, 1031, 1033},
        {"English system: the key itself", japaneseOrEnglish, 1033, 1033},
        {"no entries", {}, 1041, 0},
        {"no match, no default", {{1041, {Lcid(1041)}}}, 1031, 0},
        {"a listed id maps to the key", {{1033, {Lcid(2057), Lcid(3081)}}}, 3081, 1033},
        {"a later listing changes the result", {{1, {Lcid(1031)}}, {2, {Lcid(1031)}}}, 1031, 2},
        {"a later key equal to the language ends the search",
         {{1, {Lcid(1031)}}, {1031, {}}, {3, {Lcid(1031)}}},
         1031,
         1031},
        {"an earlier key match ends before later listings",
         {{1031, {}}, {2, {Lcid(1031)}}},
         1031,
         1031},
        {"the last default is the fallback", {{1, {Default()}}, {2, {Default()}}}, 1041, 2},
        {"a default among other ids", {{7, {Default(), Lcid(1041)}}, {9, {}}}, 1031, 7},
        {"hexadecimal and decimal ids are the same numbers", {{0x411, {Lcid(0x411)}}}, 1041, 1041},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapLanguage(c.table, c.current), c.code) << c.name;
}

TEST(LanguageMapping, CurrentLanguage)
{
    // 0 stands for no code from an open script and an empty optional for no N: option; each passes
    // the choice on to the next source.
    EXPECT_EQ(SelectCurrentLanguage(1041, 1031ul, 1033), 1041ul) << "an open script's code first";
    EXPECT_EQ(SelectCurrentLanguage(0, 1031ul, 1033), 1031ul) << "then N:";
    EXPECT_EQ(SelectCurrentLanguage(0, {}, 1033), 1033ul) << "then the user's default";
}

class MainSectionTest : public schematest::SchemaFileSetTest {};

TEST_F(MainSectionTest, EveryKey)
{
    // Besides the known keys there is an unknown one, a repeated one and a later empty one. This
    // test does not write INC.OIF, and the open must succeed all the same.
    Write("SETUP.OIF",
          "[Main]\n"
          "DirImage=%Pics%\n"
          "CurrentDirImage=HERE\n"
          "InstallationFlag=%Flag%\n"
          "FirstEasyOnly=yes\n"
          "DefPanelSection=%NotSubstituted%\n"
          "DefPanelSection=Welcome\n"
          "WindowCaption=\"%Product% Setup\"\n"
          "Menubar=\"About %Product%...\",\"About,%Extra%\"\n"
          "ExecuteFirst=Start\n"
          "Include=INC.OIF\n"
          "Unknown=ignored\n"
          "WindowCaption=\n"
          "\n"
          "[Welcome]\nA=1\n\n"
          "[Strings]\nPics=IMAGES\nFlag=MYFLAG\nProduct=Main\nExtra=EXTRA.OIF\n");
    Write("SETUPRES.OIF", "[Strings]\nProduct=Widget\n");
    std::unique_ptr<CInfWalkInfo> script = OpenMain();
    ASSERT_NE(script, nullptr);
    const CMain& main = script->Main();
    // Both image directories come out as full paths under the base directory, after the %...%
    // names have been replaced.
    EXPECT_EQ(main.DirImage, InBase("IMAGES"));
    EXPECT_EQ(main.CurrentDirImage, InBase("HERE"));
    EXPECT_EQ(main.InstallationFlag, "MYFLAG");
    EXPECT_TRUE(main.FirstEasyOnly);
    EXPECT_EQ(main.DefPanelSection, "Welcome");  // the later one wins
    // The resource script's Strings win; an empty later value is not given.
    EXPECT_EQ(main.WindowCaption, "Widget Setup");
    ASSERT_NE(main.Menubar, nullptr);
    EXPECT_EQ(main.Menubar->Caption, "About Widget...");
    EXPECT_EQ(main.Menubar->Action, 0x103E9u);  // the first file action of FileID 1
    // The lower half of the action id is the number to look up in the map. Section and file are
    // stored in upper case, which makes later references match in any case.
    EXPECT_EQ(script->ActionMap().GetKeyTriple(main.Menubar->Action & 0xFFFF),
              (CActionSectionKey{"ABOUT", "", "EXTRA.OIF"}));
    // One above the menu bar's number: a reference not seen before takes the next free one.
    EXPECT_EQ(main.ExecuteFirst, 0x103EAu);
    EXPECT_EQ(script->ActionMap().GetKeyTriple(main.ExecuteFirst & 0xFFFF),
              (CActionSectionKey{"START", "", ""}));
}

TEST_F(MainSectionTest, DefaultsAndParserAlone)
{
    Write("SETUP.OIF",
          "[Main]\nDefPanelSection=P\nFirstEasyOnly=maybe\nMenubar=\nExecuteFirst=\",,\"\n\n"
          "[P]\nA=1\n\n[Other]\nKey=value\n\n[Empty]\n");
    std::unique_ptr<CInfWalkInfo> script = OpenMain("SETUP.OIF", "");
    ASSERT_NE(script, nullptr);
    const CMain& main = script->Main();
    EXPECT_FALSE(main.FirstEasyOnly);
    EXPECT_EQ(main.Menubar, nullptr);  // no value, no menu bar
    // The quoted value is not empty, but its section name is, so it gives no action: number 0 in
    // the lower half.
    EXPECT_EQ(main.ExecuteFirst & 0xFFFF, 0u);
    EXPECT_EQ(main.DirImage, "");
    EXPECT_EQ(main.WindowCaption, "");

    // The walker's position is the same afterwards; no [Main], no record.
    ASSERT_TRUE(script->FindKey("Other", "Key"));
    // Run by hand on an open script whose walker stands on another section, to show that the
    // parser searches for [Main] itself and then returns to where it was.
    CMainSectionParser parser;
    EXPECT_TRUE(parser.Parse(*script));
    std::unique_ptr<CMain> made(parser.Release());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->DefPanelSection, "P");
    std::string field;
    // Field 1 is still that of [Other], so a caller can parse [Main] in the middle of its own
    // reading.
    script->GetField(1, field);
    EXPECT_EQ(field, "value");

    Write("NOMAIN.OIF", "[P]\nA=1\n");
    std::unique_ptr<CInfWalkInfo> noMain = OpenMain("NOMAIN.OIF", "");
    EXPECT_EQ(noMain, nullptr);  // a main script needs [Main]

    // A Menubar line with only an action still makes a menu bar.
    ASSERT_TRUE(script->FindKey("Other", "Key"));
    // This parser takes the walker's current line, so Key=value serves as the menu bar: the first
    // field is the caption, and the missing second one gives action number 0.
    CMenubarParser menubar;
    EXPECT_TRUE(menubar.Parse(*script));
    std::unique_ptr<CMenubar> bar(menubar.Release());
    EXPECT_EQ(bar->Caption, "value");
    EXPECT_EQ(bar->Action & 0xFFFF, 0u);
}

// A caption whose trail bytes are a backslash and "|" stays as written.
TEST_F(MainSectionTest, DoubleByteCaptions)
{
    scripttest::CodePage932 cp;
    // Without the code page the bytes would be read one by one, and the trail bytes would pass for
    // a real backslash and bar.
    if (!cp.active)
        GTEST_SKIP() << "code page 932 not active";
    const std::string hyoji = "\x95\x5C\x8E\xA6";  // two characters, the first ends in 0x5C
    Write("SETUP.OIF", "[Main]\nDefPanelSection=P\nWindowCaption=" + hyoji + "%Name%\n" +
                           "Menubar=\"" + hyoji +
                           "\\n\",About\n\n[P]\nA=1\n\n[Strings]\nName=\x83\x7C\n");
    std::unique_ptr<CInfWalkInfo> script = OpenMain("SETUP.OIF", "");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->Main().WindowCaption, hyoji + "\x83\x7C");
    ASSERT_NE(script->Main().Menubar, nullptr);
    EXPECT_EQ(script->Main().Menubar->Caption, hyoji + "\\n");  // no line breaks here
}

}  // namespace
