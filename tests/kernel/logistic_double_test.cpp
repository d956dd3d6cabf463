// The output from a double quotient against Logistic's extended one: the same
// float for every e, most of all where the double lies near a point halfway
// between two floats and must give way.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "fp_environment.h"
#include "logistic_double.h"
#include "splitmix.h"

namespace {

std::uint32_t Bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

void ExpectSame(double e)
{
    const quarn::detail::FpEnvironment fp;
    EXPECT_EQ(Bits(quarn::detail::LogisticFromDouble(e)), Bits(quarn::detail::Logistic(e))) << std::hexfloat << e;
}

TEST(LogisticFromDouble, NearHalfwayPointsBetweenFloats)
{
    // e such that 1 / (1 + e) sweeps, a unit of its last bit at a time, over
    // the point halfway above a float f, for f from 2^-125 to 1.
    SplitMix64 mix{61};
    for (int trial = 0; trial < 4000; ++trial) {
        const int exponent = -static_cast<int>(mix.Next() % 125) - 1;
        const float f = std::ldexp(1.0f + static_cast<float>(mix.Next() >> 41) / 8388608.0f, exponent);
        const double half = static_cast<double>(f) + std::ldexp(1.0, std::ilogb(f) - 24);
        double e = 1.0 / half - 1.0;
        for (int k = 0; k < 24; ++k)
            e = std::nextafter(e, 0.0);
        for (int k = 0; k < 48; ++k, e = std::nextafter(e, std::numeric_limits<double>::infinity()))
            ExpectSame(e);
    }
}

TEST(LogisticFromDouble, NearHalfwayPointsBetweenSubnormalFloats)
{
    // Below 2^-126 floats lie 2^-149 apart whatever their size, on a coarser
    // grid than a normal float's of the same exponent.
    SplitMix64 mix{71};
    for (int trial = 0; trial < 2000; ++trial) {
        const double half = std::ldexp(static_cast<double>(2 * (mix.Next() % (1u << 23)) + 1), -150);
        double e = 1.0 / half - 1.0;
        for (int k = 0; k < 24; ++k)
            e = std::nextafter(e, 0.0);
        for (int k = 0; k < 48; ++k, e = std::nextafter(e, std::numeric_limits<double>::infinity()))
            ExpectSame(e);
    }
}

TEST(LogisticFromDouble, EveryRangeOfE)
{
    SplitMix64 mix{67};
    for (int trial = 0; trial < 200000; ++trial) {
        // Most between 2^-60 and 2^60; a fifth from 2^120 to 2^152, where the
        // outputs are subnormal floats, rounded on their own grid.
        const int exponent = trial % 5 == 0 ? 120 + static_cast<int>(mix.Next() % 33)
                                            : static_cast<int>(mix.Next() % 121) - 60;
        ExpectSame(std::ldexp(1.0 + static_cast<double>(mix.Next() >> 12) / 4503599627370496.0, exponent));
    }
    const double inf = std::numeric_limits<double>::infinity();
    for (double e : {0.0, -0.0, 1.0, 0x1p-53, 0x1p-64, 0x1p124, 0x1p125, 0x1p126, 0x1p127, 0x1p149, 0x1p150,
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), inf,
                     std::numeric_limits<double>::quiet_NaN()})
        ExpectSame(e);
}

}  // namespace
