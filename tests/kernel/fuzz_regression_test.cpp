// Inputs the kernel fuzzer found faults with, kept as plain tests.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <stdexcept>

#include "neuron.h"
#include "random.h"

namespace {

struct RefusedLayer {
    const char* name;
    int num_neurons;
    int inputs_per_neuron;
};

void PrintTo(const RefusedLayer& c, std::ostream* os)
{
    *os << c.name;
}

// A layer of neurons that refuse their fan-in reserved room for every neuron
// first: 64 GiB for INT_MAX neurons, so the caller got bad_alloc (or an
// out-of-memory abort) instead of the refusal. Fuzz input: 02 f1 f1.
class FuzzRegressionRefusedLayer : public ::testing::TestWithParam<RefusedLayer> {};

TEST_P(FuzzRegressionRefusedLayer, ThrowsLengthErrorBeforeAllocatingOrDrawing)
{
    const RefusedLayer c = GetParam();
    quarn::RandomReset();
    EXPECT_THROW(quarn::NeuronLayer(c.num_neurons, c.inputs_per_neuron), std::length_error);
    EXPECT_EQ(quarn::RandomDraw(), 41);  // the first draw from the start state
}

INSTANTIATE_TEST_SUITE_P(Kernel, FuzzRegressionRefusedLayer,
                         ::testing::Values(RefusedLayer{"IntMaxNeurons", INT_MAX, INT_MAX},
                                           RefusedLayer{"TwoToThe30Neurons", 1 << 30, INT_MAX}),
                         [](const ::testing::TestParamInfo<RefusedLayer>& info) { return info.param.name; });

}  // namespace
