// RandomWeights, the bulk form the neurons are filled with, against repeated
// RandomWeight calls: the same weights to the bit and the same draws taken.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "neuron.h"
#include "random.h"

namespace {

std::uint32_t Bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST(RandomWeights, SameAsOneAtATime)
{
    struct Case {
        std::uint32_t state;
        int n;
    };
    // clang-format off
    const Case cases[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 29}, {7, 4}, {0, 5}, {0xFFFFFFFFu, 6},
                          {0x80000000u, 7}, {12345, 1000}, {987654321u, 4097}};
    // clang-format on
    for (const Case& c : cases) {
        quarn::RandomReset(c.state);
        std::vector<float> want;
        for (int i = 0; i < c.n; ++i)
            want.push_back(quarn::RandomWeight());
        const int next_want = quarn::RandomDraw();

        quarn::RandomReset(c.state);
        std::vector<float> got(static_cast<std::size_t>(c.n) + 1, 7.0f);
        quarn::RandomWeights(got.data(), c.n);
        EXPECT_EQ(got.back(), 7.0f) << "wrote past n";
        EXPECT_EQ(quarn::RandomDraw(), next_want) << "state " << c.state << " n " << c.n;
        for (int i = 0; i < c.n; ++i)
            ASSERT_EQ(Bits(got[static_cast<std::size_t>(i)]), Bits(want[static_cast<std::size_t>(i)]))
                << "state " << c.state << " weight " << i;
    }
    quarn::RandomReset();
}

TEST(RandomWeights, ManyStatesCoverTheDifferences)
{
    // Long runs from spread-out states reach nearly every difference of two draws.
    std::vector<float> got(1 << 16);
    for (std::uint32_t state = 3; state < 40; state += 6) {
        quarn::RandomReset(state * 0x9E3779B9u);
        for (float& w : got)
            w = quarn::RandomWeight();
        quarn::RandomReset(state * 0x9E3779B9u);
        std::vector<float> bulk(got.size());
        quarn::RandomWeights(bulk.data(), static_cast<int>(bulk.size()));
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(Bits(bulk[i]), Bits(got[i])) << "state " << state << " weight " << i;
    }
    quarn::RandomReset();
}

TEST(RandomWeights, DoubleProductRoundsAsFloatDivision)
{
    // The arithmetic fact the bulk form relies on, for every difference.
    for (int d = -quarn::kRandomMax; d <= quarn::kRandomMax; ++d)
        ASSERT_EQ(Bits(static_cast<float>(static_cast<double>(d) * (1.0 / quarn::kRandomMax))),
                  Bits(static_cast<float>(d) / static_cast<float>(quarn::kRandomMax)))
            << d;
}

TEST(RandomWeights, NeuronDrawsAsBefore)
{
    // A neuron's weights are its draws in weight order, two per weight.
    for (int inputs : {0, 1, 2, 5, 64}) {
        quarn::RandomReset(99);
        std::vector<float> want;
        for (int i = 0; i <= inputs; ++i)
            want.push_back(quarn::RandomWeight());
        quarn::RandomReset(99);
        const quarn::Neuron n(inputs);
        ASSERT_EQ(n.weights.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(Bits(n.weights[i]), Bits(want[i]));
    }
    quarn::RandomReset();
}

}  // namespace
