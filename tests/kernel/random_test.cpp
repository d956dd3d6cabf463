/*
 * Pins the kernel's random draws to hand-worked values and, for 200000 draws, to the separate
 * ref::Lcg model. The generator's state is shared by the whole process and building a Net consumes
 * draws, so each test resets it first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "net.h"
#include "random.h"
#include "reference.h"

namespace {

TEST(Random, FirstDrawsFromStartState)
{
    quarn::RandomReset();
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int e : expected)
        EXPECT_EQ(quarn::RandomDraw(), e);
}

TEST(Random, FirstWeightOfDefaultNet)
{
    quarn::RandomReset();
    quarn::Net net;
    ASSERT_EQ(net.GetNumberOfWeights(), 29);
    // The first draw minus the second, about -0.5623; taking them in the other order would flip
    // the sign.
    EXPECT_EQ(net.GetWeights()[0], static_cast<float>((41.0 - 18467.0) / 32767.0));
}

struct SequenceCase {
    const char* name;
    std::uint32_t state;
    int first[4];  // worked by hand from the recurrence
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class RandomSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(RandomSequence, FollowsTheRecurrence)
{
    const SequenceCase& c = GetParam();
    quarn::RandomReset(c.state);
    for (int e : c.first)
        EXPECT_EQ(quarn::RandomDraw(), e);

    // Far along the sequence too, where a wrong modulus or shift would show.
    quarn::RandomReset(c.state);
    ref::Lcg lcg(c.state);
    for (int i = 0; i < 200000; ++i) {
        const int want = lcg.Next();
        const int got = quarn::RandomDraw();
        // Stops at the first mismatch, since generators out of step would fail on nearly every
        // later draw.
        ASSERT_EQ(got, want) << "draw " << i;
    }
}

// From state 0 the first step leaves 2531011, and 2531011 >> 16 is 38.
INSTANTIATE_TEST_SUITE_P(
    States, RandomSequence,
    ::testing::Values(SequenceCase{"One", 1u, {41, 18467, 6334, 26500}},
                      SequenceCase{"Zero", 0u, {38, 7719, 21238, 2437}},
                      SequenceCase{"AllOnes", 0xFFFFFFFFu, {35, 29739, 3374, 11141}},
                      // Bit 31 never reaches a draw: the same draws as from 0.
                      SequenceCase{"TopBitOnly", 0x80000000u, {38, 7719, 21238, 2437}},
                      SequenceCase{"Other", 12345u, {7584, 19164, 25795, 22125}}),
    ref::ByName());

TEST(Random, ResetRestartsTheSequence)
{
    quarn::RandomReset(99u);
    for (int i = 0; i < 10; ++i)
        quarn::RandomDraw();
    // Without an argument the state returns to 1, not to the 99 last given.
    quarn::RandomReset();
    EXPECT_EQ(quarn::RandomDraw(), 41);
    EXPECT_EQ(quarn::RandomDraw(), 18467);
}

}  // namespace
