/*
 * Checks sys::RuntimePower in three ways: against std::pow within a relative tolerance, exactly
 * where the result is simple, and through the whole-number colour components cut from it.
 */
#include "system/runtimemath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RuntimeMath, PowersAsTheCppLibraryComputesThem)
{
    struct Case {
        double base;
        double exponent;
    } cases[] = {
        {224.0 / 255.0, 1.0 / 1.8},
        {228.0 / 255.0, 1.0 / 1.8},
        {248.0 / 255.0, 1.0 / 1.8},
        {224.0 / 255.0, 1.0 / 0.4},
        {228.0 / 255.0, 1.0 / 0.4},
        {248.0 / 255.0, 1.0 / 0.4},
        {1.0 / 255.0, 2.2},
        {0.5, 0.5},
        {2.0, 10.0},
        {10.0, -3.0},
        {3.0, 0.0},
        {7.5, 1.0},
    };
    for (const Case& c : cases) {
        double expected = std::pow(c.base, c.exponent);
        // The tolerance grows with the expected value: 1024 may be off by about 1e-11, 0.001 only
        // by about 1e-17.
        EXPECT_NEAR(expected, sys::RuntimePower(c.base, c.exponent), std::fabs(expected) * 1e-14)
            << c.base << " ** " << c.exponent;
    }
}

TEST(RuntimeMath, ExactCasesAreExact)
{
    struct Case {
        double base;
        double exponent;
        double expected;
    } cases[] = {
        {0.0, 0.5, 0.0},  {1.0, 0.4, 1.0}, {1.0, 2.5, 1.0}, {2.0, 10.0, 1024.0},
        {0.25, 0.5, 0.5}, {9.0, 0.5, 3.0}, {5.0, 0.0, 1.0}, {10.0, -2.0, 0.01},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, sys::RuntimePower(c.base, c.exponent))
            << c.base << " ** " << c.exponent;
}

// The disabled button colours: 255 * (v / 255) ** (1 / gamma), cut to a
// whole number, for the faces the buttons use.
TEST(RuntimeMath, GammaComponentsOfTheDisabledButtons)
{
    struct Case {
        int value;
        double gamma;
        int expected;
    } cases[] = {
        {224, 1.8, 237}, {228, 1.8, 239}, {248, 1.8, 251}, {224, 0.4, 184},
        {228, 0.4, 192}, {248, 0.4, 237}, {0, 1.8, 0},     {255, 0.4, 255},
    };
    // The cast drops the fraction, so a power slightly too small can cost a whole step: 255 at
    // gamma 0.4 is 255 * 1 ** 2.5 and would become 254.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected,
                  static_cast<int>(255.0 * sys::RuntimePower(c.value / 255.0, 1.0 / c.gamma)))
            << c.value << " at gamma " << c.gamma;
}

}  // namespace
