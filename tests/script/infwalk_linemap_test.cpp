// The map from lines of the normalised text back to the lines of the file
// as written, which the script checker reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "script/infwalk.h"
#include "support/testsupport.h"

namespace {

// Each normalised (non-empty) line and the source line it must map to.
struct LineCase {
    // Printed when a check fails, to tell which row it was.
    const char* name;
    // A std::string rather than a C string, because one case has a NUL inside it.
    std::string bytes;
    std::vector<std::pair<std::string, unsigned>> lines;
};

// Splits the normalised text at its NULs and asks for the source line of each piece by its offset.
// Empty pieces, such as the one before a section head, are skipped, and the walk stops at the end
// marker. It relies on each line being closed by a NUL ahead of that marker.
std::vector<std::pair<std::string, unsigned>> MappedLines(CInfWalk& walk)
{
    std::vector<std::pair<std::string, unsigned>> lines;
    const std::string text = walk.NormalisedText();
    for (size_t at = 0; at < text.size() && text[at] != '\x1A';) {
        size_t end = text.find('\0', at);
        if (end > at)
            lines.emplace_back(text.substr(at, end - at), walk.SourceLineOf(at));
        at = end + 1;
    }
    return lines;
}

TEST(InfWalkLineMap, NormalisedLinesMapToTheLinesAsWritten)
{
    const LineCase cases[] = {
        {"plain LF", "[Main]\nA=1\nB=2\n", {{"[Main]", 1}, {"A=1", 2}, {"B=2", 3}}},
        {"CR LF, blanks and comments",
         "; head comment\r\n\r\n[Main]\r\n  A = 1 ; why\r\n\r\n; more\r\n\tB=2\r\n",
         {{"[Main]", 3}, {"A=1", 4}, {"B=2", 7}}},
        {"heads after gaps",
         "[A]\nx=1\n\n\n[B]\ny=2\n",
         {{"[A]", 1}, {"x=1", 2}, {"[B]", 5}, {"y=2", 6}}},
        {"leading blank lines", "\n\n  [A]\nx=1", {{"[A]", 3}, {"x=1", 4}}},
        {"a NUL ends a line inside a source line",
         std::string("[A]\nx=1\0y=2\nz=3\n", 16),
         {{"[A]", 1}, {"x=1", 2}, {"y=2", 2}, {"z=3", 3}}},
        {"quoted semicolon and brackets",
         "[A]\nt=\"a;b\"\n[B]\nu=[c;d]\n",
         {{"[A]", 1}, {"t=\"a;b\"", 2}, {"[B]", 3}, {"u=[c;d]", 4}}},
        {"comment lines between entries", "[A]\n;1\n;2\n;3\nx=1\n", {{"[A]", 1}, {"x=1", 5}}},
    };
    for (const LineCase& c : cases) {
        CInfWalk walk;
        ASSERT_TRUE(walk.OpenFromMemory(c.bytes, FALSE)) << c.name;
        // 0 can stand for "no map" because real lines start at 1.
        EXPECT_EQ(walk.SourceLineOf(0), 0u) << c.name << ": no map before it is asked for";
        // The map is made from the raw bytes, handed over a second time, so they must be the ones
        // the walker was opened with.
        ASSERT_TRUE(walk.MapSourceLines(c.bytes)) << c.name;
        EXPECT_EQ(MappedLines(walk), c.lines) << c.name;
    }
}

TEST(InfWalkLineMap, BuiltFromTheFileAsOpenRead)
{
    testsupport::TempDir dir;
    const std::string bytes = "; x\r\n[Main]\r\n\r\nKey = \"a b\" ; c\r\n[Next]\r\nOther=1";
    ASSERT_TRUE(testsupport::WriteFile(dir.File("S.OIF"), bytes));
    CInfWalk walk;
    ASSERT_TRUE(walk.Open(dir.File("S.OIF").c_str(), FALSE));
    std::string before = walk.NormalisedText();
    ASSERT_TRUE(walk.MapSourceLines(bytes));
    EXPECT_EQ(walk.NormalisedText(), before);  // the loaded text is not touched
    ASSERT_TRUE(walk.FindKey("Main", "Key"));
    EXPECT_EQ(walk.SourceLineOf(walk.OffsetOf(walk.CurrentLine())), 4u);
    ASSERT_TRUE(walk.FindKey("Next", "Other"));
    EXPECT_EQ(walk.SourceLineOf(walk.OffsetOf(walk.CurrentLine())), 6u);

    // Bytes that are not the loaded file give no map.
    EXPECT_FALSE(walk.MapSourceLines("[Main]\nKey=2\n"));
    // The refused call also drops the map made earlier, so no stale line numbers are left to
    // report.
    EXPECT_EQ(walk.SourceLineOf(0), 0u);
    walk.Close();
    // Even the right bytes are refused once the walker is closed.
    EXPECT_FALSE(walk.MapSourceLines(bytes));
}

// Arbitrary text from the bytes that steer the normaliser: the map is
// always made, and its lines never go back and never pass the file's end.
TEST(InfWalkLineMap, ArbitraryTextAlwaysMaps)
{
    // Not a string literal, so there is no closing NUL and sizeof is exactly the 15 characters to
    // choose from.
    const char alphabet[] = {'\n', '\r', ' ', '\t', ';',  '[',    ']',   '"',
                             '=',  ',',  'a', 'K',  '\0', '\x1A', '\x82'};
    // A fixed seed makes each run produce the same texts, so a reported round can be repeated. The
    // unsigned arithmetic wraps by definition.
    unsigned seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        seed = seed * 1103515245u + 12345u;
        // Between 1 and 120 bytes. The high half of the seed is used because the low bits of such
        // a generator repeat quickly.
        size_t length = 1 + (seed >> 16) % 120;
        for (size_t i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            bytes += alphabet[(seed >> 16) % sizeof(alphabet)];
        }
        CInfWalk walk;
        if (!walk.OpenFromMemory(bytes, FALSE))
            continue;
        ASSERT_TRUE(walk.MapSourceLines(bytes)) << "round " << round;
        // The text after the final line feed counts as a line too, hence the limit of feeds + 1.
        unsigned feeds = static_cast<unsigned>(std::count(bytes.begin(), bytes.end(), '\n'));
        // Starting at 1 also makes an answer of 0, meaning no map, fail the first comparison.
        unsigned last = 1;
        const std::string text = walk.NormalisedText();
        // Goes through each offset, not just line starts, so the NULs and the end marker must map
        // in order as well.
        for (size_t at = 0; at < text.size(); ++at) {
            unsigned line = walk.SourceLineOf(at);
            ASSERT_GE(line, last) << "round " << round << " offset " << at;
            ASSERT_LE(line, feeds + 1) << "round " << round << " offset " << at;
            last = line;
        }
    }
}

// Every field read is reported, with the line it was read from.
class RecordingObserver : public IFieldReadObserver {
public:
    void FieldRead(const CInfWalk& walker, size_t line, int index) override
    {
        // The line arrives as an offset, so the walker needs its map before the reads, or 0 would
        // be recorded.
        reads.emplace_back(walker.SourceLineOf(line), index);
    }
    std::vector<std::pair<unsigned, int>> reads;
};

TEST(InfWalkLineMap, FieldReadsAreReportedToTheObserver)
{
    const std::string bytes = "[A]\nx=1,2\n\ny=3\n";
    CInfWalk walk;
    ASSERT_TRUE(walk.OpenFromMemory(bytes, FALSE));
    ASSERT_TRUE(walk.MapSourceLines(bytes));
    RecordingObserver observer;
    // The observer is set on the class, not on one walker, so it must be taken off again before
    // this local object goes away.
    CInfWalk::SetFieldReadObserver(&observer);
    std::string field;
    walk.FindKey("A", "y");
    walk.GetField(1, field);
    walk.FindKey("A", "x");
    walk.GetField(0, field);
    walk.GetField(2, field);
    CInfWalk::SetFieldReadObserver(nullptr);
    walk.GetField(1, field);  // no longer observed
    // y is read before x, so the list follows the order of reads, not of the file. The exact match
    // also shows that FindKey reports nothing itself.
    EXPECT_EQ(observer.reads, (std::vector<std::pair<unsigned, int>>{{4, 1}, {2, 0}, {2, 2}}));
}

}  // namespace
