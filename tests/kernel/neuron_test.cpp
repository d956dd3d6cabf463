/*
 * Checks the random weight formula and the two types built on it, Neuron and NeuronLayer, against
 * the reference generator in ref. A weight is the difference of two consecutive draws divided by
 * 32767, and neurons and layers fill their weights in order from that one global sequence. A test
 * that predicts values therefore sets the generator state first, constructs, and then often checks
 * where the next draw falls. The last tests show that copies share no weights with their source.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "neuron.h"
#include "random.h"
#include "reference.h"

namespace {

// ---- The weight formula ------------------------------------------------------

struct WeightCase {
    const char* name;
    // The first draw, which counts positive; r2 is the one after it and is subtracted.
    int r1;
    int r2;
    float expected;  // nearest float to (r1 - r2) / 32767, worked out by hand
};

void PrintTo(const WeightCase& c, std::ostream* os)
{
    *os << c.name;
}

// Whether f is the float nearest to d / 32767. Each product below is exact in
// long double (a 24-bit significand times a 15-bit integer).
bool IsNearestQuotient(float f, int d)
{
    // Measures the error multiplied by 32767, so no division, and no rounding from one, enters the
    // comparison.
    const auto error = [d](float g) { return std::fabs(static_cast<long double>(g) * 32767.0L - d); };
    // It is enough to beat the two neighbouring floats. The targets 2 and -2 lie outside the
    // weight range, so a neighbour exists on both sides even for f = 1 or f = -1.
    return error(f) < error(std::nextafter(f, 2.0f)) && error(f) < error(std::nextafter(f, -2.0f));
}

class WeightFormula : public ::testing::TestWithParam<WeightCase> {};

// The table entry and the generator state are verified before the kernel runs, so a failure in the
// last line points at RandomWeight and not at the test's own data.
TEST_P(WeightFormula, IsTheRoundedQuotientOfTwoDraws)
{
    const WeightCase& c = GetParam();
    ASSERT_TRUE(IsNearestQuotient(c.expected, c.r1 - c.r2)) << "table entry is wrong";

    // Looks for a generator state whose next two draws are r1 and r2. The result is optional, so
    // it has to be checked before it is dereferenced.
    const std::optional<std::uint32_t> state = ref::StateBefore(c.r1, c.r2);
    ASSERT_TRUE(state.has_value());
    ref::Lcg check(*state);
    ASSERT_EQ(check.Next(), c.r1);
    ASSERT_EQ(check.Next(), c.r2);

    quarn::RandomReset(*state);
    const float w = quarn::RandomWeight();
    EXPECT_EQ(ref::Bits(w), ref::Bits(c.expected)) << w << " vs " << c.expected;
}

// HalfUp is 16384 / 32767, about 0.50001526. Swapping the draws flips the sign, and equal draws
// cancel to +0, which the bit comparison tells from -0. The extremes 32767 and 0 reach exactly 1
// and -1.
INSTANTIATE_TEST_SUITE_P(
    Draws, WeightFormula,
    ::testing::Values(
        // Divided by 32767, not 32768: the result is just above one half.
        WeightCase{"HalfUp", 16384, 0, 0x1.0002p-1f},
        WeightCase{"HalfDown", 0, 16384, -0x1.0002p-1f},
        WeightCase{"PlusOne", 32767, 0, 1.0f},
        WeightCase{"MinusOne", 0, 32767, -1.0f},
        WeightCase{"EqualDraws", 12345, 12345, 0.0f},  // +0, not -0
        WeightCase{"BothZero", 0, 0, 0.0f},
        WeightCase{"BothMax", 32767, 32767, 0.0f},
        WeightCase{"SmallestStep", 1, 0, 0x1.0002p-15f},
        WeightCase{"FirstDrawsOfARun", 41, 18467, -0x1.1fea4p-1f}),
    ref::ByName());

// Confirms the hexadecimal literal used in the table: it is 0.5 + 2^-16, distinct from 0.5 in
// float, so a divisor of 32768 would fail the HalfUp case.
TEST(WeightFormula, HalfUpIsNotOneHalf)
{
    EXPECT_NE(0x1.0002p-1f, 0.5f);
    EXPECT_FLOAT_EQ(0x1.0002p-1f, 0.50001526f);
}

TEST(WeightFormula, MatchesTheReferenceAlongTheFixedSequence)
{
    quarn::RandomReset();
    const std::vector<float> expected = ref::Weights(50000);
    // Assertions stop the loop at the first difference; once the sequence is out of step, later
    // mismatches would say nothing new.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const float w = quarn::RandomWeight();
        ASSERT_EQ(ref::Bits(w), ref::Bits(expected[i])) << "weight " << i;
        ASSERT_GE(w, -1.0f);
        ASSERT_LE(w, 1.0f);
    }
}

// ---- Neuron ------------------------------------------------------------------

struct NeuronCase {
    const char* name;
    int num_inputs;
    // num_inputs + 1, kept as computed even when negative, while weights_held is then 0.
    int num_weights;
    std::size_t weights_held;
};

void PrintTo(const NeuronCase& c, std::ostream* os)
{
    *os << c.name;
}

class NeuronShape : public ::testing::TestWithParam<NeuronCase> {};

// The final check proves that construction took exactly two draws per weight, so nothing built
// afterwards is shifted.
TEST_P(NeuronShape, HoldsItsCountAndDrawsTwicePerWeight)
{
    const NeuronCase& c = GetParam();
    quarn::RandomReset();
    const quarn::Neuron neuron(c.num_inputs);

    EXPECT_EQ(neuron.num_weights, c.num_weights);
    ASSERT_EQ(neuron.weights.size(), c.weights_held);
    const std::vector<float> expected = ref::Weights(c.weights_held);
    for (std::size_t i = 0; i < c.weights_held; ++i)
        EXPECT_EQ(ref::Bits(neuron.weights[i]), ref::Bits(expected[i])) << "weight " << i;
    EXPECT_TRUE(ref::NextDrawsAt(2 * c.weights_held));
}

// MinusFive records -5 + 1 = -4 weights but stores and draws none. IntMin is fine because adding 1
// moves it away from the limit; the overflow lies at INT_MAX.
INSTANTIATE_TEST_SUITE_P(Inputs, NeuronShape,
                         ::testing::Values(NeuronCase{"BiasOnly", 0, 1, 1},
                                           NeuronCase{"OneInput", 1, 2, 2},
                                           NeuronCase{"SevenInputs", 7, 8, 8},
                                           NeuronCase{"MinusOne", -1, 0, 0},
                                           NeuronCase{"MinusFive", -5, -4, 0},
                                           NeuronCase{"IntMin", INT_MIN, INT_MIN + 1, 0}),
                         ref::ByName());

// INT_MAX inputs plus the bias would be 2^31 weights. The refusal has to come before the first
// draw, both for a lone neuron and for one built by a layer.
TEST(NeuronLimits, TooManyWeightsForAnIntThrowsWithoutDrawing)
{
    quarn::RandomReset();
    EXPECT_THROW(quarn::Neuron{INT_MAX}, std::length_error);
    EXPECT_THROW(quarn::NeuronLayer(1, INT_MAX), std::length_error);
    EXPECT_TRUE(ref::NextDrawsAt(0));
}

// ---- NeuronLayer -------------------------------------------------------------

struct LayerCase {
    const char* name;
    int num_neurons;
    int inputs_per_neuron;
    std::size_t neurons_held;
    // clang-format off
    int num_weights;            // of every neuron held
    // Separate from num_weights because that may be negative, while this is used as a size and in
    // index arithmetic.
    std::size_t weights_held;   // per neuron
    // clang-format on
};

void PrintTo(const LayerCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture may share its name with a struct in another test source because each sits in an
// unnamed namespace.
class LayerShape : public ::testing::TestWithParam<LayerCase> {};

// A layer records its arguments unchanged, even a negative neuron count, and holds no neurons in
// that case.
TEST_P(LayerShape, KeepsItsArgumentsAndFillsNeuronsInOrder)
{
    const LayerCase& c = GetParam();
    quarn::RandomReset();
    const quarn::NeuronLayer layer(c.num_neurons, c.inputs_per_neuron);

    EXPECT_EQ(layer.num_neurons, c.num_neurons);
    EXPECT_EQ(layer.inputs_per_neuron, c.inputs_per_neuron);
    ASSERT_EQ(layer.neurons.size(), c.neurons_held);

    // Neuron j's weight i comes from the (j * per_neuron + i)-th pair of draws.
    const std::vector<float> expected = ref::Weights(c.neurons_held * c.weights_held);
    // The flat index puts neurons one after another: in ThreeByTwo, weight 1 of neuron 2 is
    // expected[2 * 3 + 1], made from draws 14 and 15.
    for (std::size_t j = 0; j < c.neurons_held; ++j) {
        const quarn::Neuron& neuron = layer.neurons[j];
        EXPECT_EQ(neuron.num_weights, c.num_weights);
        ASSERT_EQ(neuron.weights.size(), c.weights_held);
        for (std::size_t i = 0; i < c.weights_held; ++i)
            EXPECT_EQ(ref::Bits(neuron.weights[i]), ref::Bits(expected[j * c.weights_held + i]))
                << "neuron " << j << " weight " << i;
    }
    EXPECT_TRUE(ref::NextDrawsAt(2 * c.neurons_held * c.weights_held));
}

// For layers without neurons the last two numbers are compared with nothing, since the loop over
// neurons does not run.
INSTANTIATE_TEST_SUITE_P(Sizes, LayerShape,
                         ::testing::Values(LayerCase{"ThreeByTwo", 3, 2, 3, 3, 3},  // 18 draws
                                           LayerCase{"OneBiasOnly", 1, 0, 1, 1, 1},
                                           LayerCase{"NoNeurons", 0, 7, 0, 0, 0},
                                           LayerCase{"NegativeNeurons", -3, 7, 0, 0, 0},
                                           LayerCase{"NeuronsWithoutWeights", 2, -1, 2, 0, 0},
                                           LayerCase{"NeuronsWithNegativeCount", 2, -5, 2, -4, 0},
                                           // No neuron is built, so the huge fan-in is harmless.
                                           LayerCase{"IntMinNeuronsIntMaxInputs", INT_MIN, INT_MAX, 0, 0, 0}),
                         ref::ByName());

TEST(LayerDraws, SuccessiveLayersTakeSuccessiveStretches)
{
    quarn::RandomReset();
    const quarn::NeuronLayer first(3, 2);   // draws 0 ... 17
    const quarn::NeuronLayer empty(-4, 3);  // draws nothing
    const quarn::NeuronLayer second(2, 1);  // draws 18 ... 29

    // Starts at draw 18, after the 3 * 3 weights of the first layer. The second layer has 2 * 2 =
    // 4 weights, which is 8 draws.
    const std::vector<float> expected = ref::Weights(2 * 2, 18);
    for (std::size_t j = 0; j < 2; ++j)
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(ref::Bits(second.neurons[j].weights[i]), ref::Bits(expected[2 * j + i]));

    // The same constructions in a fresh run give the same weights.
    quarn::RandomReset();
    // The empty layer is left out this time; the weights still match because it took no draws.
    const quarn::NeuronLayer first_again(3, 2);
    const quarn::NeuronLayer second_again(2, 1);
    for (std::size_t j = 0; j < 3; ++j)
        EXPECT_EQ(first_again.neurons[j].weights, first.neurons[j].weights);
    for (std::size_t j = 0; j < 2; ++j)
        EXPECT_EQ(second_again.neurons[j].weights, second.neurons[j].weights);
}

// ---- Copies ------------------------------------------------------------------

TEST(Copies, NeuronCopyOwnsItsWeights)
{
    const quarn::Neuron source(2);
    const std::vector<float> before = source.weights;

    quarn::Neuron copy = source;
    // 7 lies outside the range of drawn weights, so the write is certain to change the value and
    // would show in the source if storage were shared.
    copy.weights[1] = 7.0f;
    EXPECT_EQ(source.weights, before);
    EXPECT_EQ(copy.num_weights, 3);

    // Starts with one weight, so the assignment has to replace both the count and the vector.
    quarn::Neuron assigned(0);
    assigned = source;
    assigned.weights[0] = -7.0f;
    EXPECT_EQ(source.weights, before);
    EXPECT_EQ(assigned.num_weights, 3);
    EXPECT_EQ(assigned.weights.size(), 3u);
}

TEST(Copies, LayerCopyOwnsItsNeuronsAndKeepsCounts)
{
    const quarn::NeuronLayer source(3, 2);
    const std::vector<float> before = source.neurons[1].weights;

    quarn::NeuronLayer copy = source;
    copy.neurons[1].weights[2] = 7.0f;
    EXPECT_EQ(source.neurons[1].weights, before);
    EXPECT_EQ(copy.num_neurons, 3);
    EXPECT_EQ(copy.inputs_per_neuron, 2);

    // Begins with no neurons and different counts, so an assignment that copied the neurons but
    // not the counts would fail below.
    quarn::NeuronLayer assigned(-3, 9);
    assigned = source;
    assigned.neurons[1].weights[0] = -7.0f;
    EXPECT_EQ(source.neurons[1].weights, before);
    EXPECT_EQ(assigned.num_neurons, 3);
    EXPECT_EQ(assigned.inputs_per_neuron, 2);
    EXPECT_EQ(assigned.neurons.size(), 3u);
}

}  // namespace
