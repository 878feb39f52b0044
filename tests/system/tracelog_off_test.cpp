#include "system/tracelog.h"

#include <gtest/gtest.h>

#include "support/testsupport.h"

// Never switched on in this program: nothing may be formatted or written.
TEST(TraceLogOff, WritesNothingAndCreatesNoFile)
{
    std::string path = testsupport::TraceLogPath();
    testsupport::RemoveFile(path);
    TraceLV1("%s", "one");
    TraceLV2("%s %s", "two", "args");
    TraceLV3("three");
    TraceLV4("%d", 4);
    TraceApiError(5);
    EXPECT_FALSE(IsTraceEnabled());
    EXPECT_FALSE(testsupport::FileExists(path));
}
