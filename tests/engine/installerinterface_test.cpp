/*
 * Checks the device setup skip reasons and that the broadcast name yields a usable registered
 * message.
 */
#include "engine/installerinterface.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InstallerInterface, DeviceopSkipReasons)
{
    // Of the values 0 to 9, only 0, 1, 2, 4 and 5 are accepted.
    for (unsigned long reason = 0; reason < 10; ++reason)
        EXPECT_EQ(IsDeviceopSkipReason(reason) != FALSE, reason <= 5 && reason != 3) << reason;
    EXPECT_FALSE(IsDeviceopSkipReason(0xFFFFFFFFul));
}

TEST(InstallerInterface, TheBroadcastNameRegisters)
{
    EXPECT_STREQ(kBroadcastMessageName, "SetupLauncherMessage");
    UINT first = RegisterWindowMessageA(kBroadcastMessageName);
    // Registered messages lie from 0xC000 to 0xFFFF; failure returns 0.
    EXPECT_GE(first, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("SETUPLAUNCHERMESSAGE"), first)
        << "registered names compare without case";
}

}  // namespace
