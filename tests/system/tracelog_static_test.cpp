#include "system/tracelog.h"

#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

// Traces from a static constructor, which any static object of a program
// may do: the trace lock must already exist by then.
struct TracesEarly {
    TracesEarly()
    {
        testsupport::RemoveFile(testsupport::TraceLogPath());
        EnableTrace();
        TraceLV2("%s", "TracesEarly::TracesEarly()");
    }
} g_tracesEarly;

TEST(TraceLogStatic, LineFromAStaticConstructorIsWritten)
{
    std::string text;
    ASSERT_TRUE(testsupport::ReadFile(testsupport::TraceLogPath(), text));
    std::vector<std::string> lines = testsupport::SplitLines(text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("]LV2: TracesEarly::TracesEarly()"), std::string::npos) << lines[0];
}

}  // namespace
