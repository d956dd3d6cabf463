#include <gtest/gtest.h>

#include "net.h"
#include "random.h"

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
    EXPECT_EQ(net.GetWeights()[0], static_cast<float>((41.0 - 18467.0) / 32767.0));
}

}  // namespace
