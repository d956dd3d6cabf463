/*
 * Pins down how quarn::Net builds its layers, walks them and computes outputs, comparing it bit
 * for bit with the helpers in ref. Building takes two random draws per weight, so tests that check
 * drawn values or draw positions reset the generator first and count from draw 0. The layers held
 * and the sizes recorded are separate state: ModNet changes the sizes, CreateNet appends layers,
 * and GetWeights, PutWeights and Update walk num_hidden_layers + 1 layers from the front, capped
 * at those held. That is why many tests look at the walked weights and the held weights
 * separately.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "net.h"
#include "random.h"
#include "reference.h"

namespace {

// Signs alternate and magnitudes differ between neighbours, so a swapped or dropped input shows up
// in the sums: scale 1 gives 0.5, -1.5, 1.5, -3. Scale 0 gives +0 and -0 in turn.
std::vector<float> SomeInputs(std::size_t n, float scale)
{
    std::vector<float> x;
    for (std::size_t k = 0; k < n; ++k)
        x.push_back(scale * static_cast<float>(k + 1) * (k % 2 ? -0.75f : 0.5f));
    return x;
}

// Comparing bit patterns tells -0 from +0 and lets a NaN equal itself; comparing the float vectors
// with == would do neither.
std::vector<std::uint32_t> BitsOf(const std::vector<float>& v)
{
    std::vector<std::uint32_t> b;
    for (float f : v)
        b.push_back(ref::Bits(f));
    return b;
}

// Every weight held, walked or not, layer by layer.
std::vector<float> HeldWeights(const quarn::Net& net)
{
    std::vector<float> w;
    // This nesting is also the order in which weights are drawn, so the result can be compared
    // directly with a run of ref::Weights.
    for (const quarn::NeuronLayer& layer : net.layers)
        for (const quarn::Neuron& neuron : layer.neurons)
            w.insert(w.end(), neuron.weights.begin(), neuron.weights.end());
    return w;
}

// ---- Shapes ------------------------------------------------------------------

struct LayerShape {
    int num_neurons;
    int inputs_per_neuron;
    std::size_t neurons_held;
    int num_weights;  // of each neuron
};

// One set of constructor arguments with the layers it must build. The layers list covers what is
// held; the walked_ fields cover the part that weight access and Update reach, which is smaller
// when H is 0 or negative.
struct ShapeCase {
    const char* name;
    int I, O, H, P;
    std::vector<LayerShape> layers;
    // Sum of neurons times weights over the walked layers. OneHidden has 5 * 5 + 1 * 6 = 31.
    int walked_weights;
    // H + 1, or 0 for a negative H, whatever the number of layers held.
    std::size_t walked_layers;
    std::size_t outputs;  // length of Update's result for a well-sized input
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// a dump of the struct's bytes, so it has to stay in the namespace of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetShape : public ::testing::TestWithParam<ShapeCase> {};

// Construction is checked in two stages: first everything held, then the walked weights as a
// prefix of it. ZeroHidden holds 9 + 8 = 17 weights and so takes 34 draws, yet only the first 9
// weights are walked.
TEST_P(NetShape, BuildsCountsAndDrawsInWalkingOrder)
{
    const ShapeCase& c = GetParam();
    // Must come before the net is built, because the expected weights are counted from draw 0.
    quarn::RandomReset();
    const quarn::Net net(c.I, c.O, c.H, c.P);

    EXPECT_EQ(net.num_inputs, c.I);
    EXPECT_EQ(net.num_outputs, c.O);
    EXPECT_EQ(net.num_hidden_layers, c.H);
    EXPECT_EQ(net.neurons_per_hidden_layer, c.P);
    // An assertion, not an expectation: the loop below indexes net.layers by the table's length.
    ASSERT_EQ(net.layers.size(), c.layers.size());
    std::size_t held = 0;
    for (std::size_t i = 0; i < c.layers.size(); ++i) {
        const quarn::NeuronLayer& layer = net.layers[i];
        EXPECT_EQ(layer.num_neurons, c.layers[i].num_neurons) << "layer " << i;
        EXPECT_EQ(layer.inputs_per_neuron, c.layers[i].inputs_per_neuron) << "layer " << i;
        ASSERT_EQ(layer.neurons.size(), c.layers[i].neurons_held) << "layer " << i;
        for (const quarn::Neuron& neuron : layer.neurons) {
            EXPECT_EQ(neuron.num_weights, c.layers[i].num_weights) << "layer " << i;
            // Counts the weights really stored rather than num_weights, so the draw check below
            // rests on what the net holds.
            held += neuron.weights.size();
        }
    }

    // Weight k of the first net after a reset comes from draws 2k and 2k + 1,
    // walked or not, and nothing else is drawn.
    const std::vector<float> expected = ref::Weights(held);
    EXPECT_EQ(BitsOf(HeldWeights(net)), BitsOf(expected));
    EXPECT_TRUE(ref::NextDrawsAt(2 * held));

    EXPECT_EQ(net.GetNumberOfWeights(), c.walked_weights);
    const std::vector<float> weights = net.GetWeights();
    ASSERT_EQ(weights.size(), static_cast<std::size_t>(c.walked_weights));
    // Walking starts at layer 0, so the walked weights are the leading part of the held ones.
    EXPECT_EQ(BitsOf(weights),
              BitsOf(std::vector<float>(expected.begin(), expected.begin() + c.walked_weights)));
    for (float w : weights) {
        EXPECT_GE(w, -1.0f);
        EXPECT_LE(w, 1.0f);
    }
}

// No reset is needed here: the reference pass reads the weights out of the net itself, so the
// check holds for whatever was drawn.
TEST_P(NetShape, UpdateMatchesAPlainForwardPass)
{
    const ShapeCase& c = GetParam();
    quarn::Net net(c.I, c.O, c.H, c.P);
    // Keeps a negative count from turning into a huge std::size_t.
    const std::size_t n = c.I > 0 ? static_cast<std::size_t>(c.I) : 0;
    // Scale 0 leaves the bias weights alone to decide the outputs, -3 flips the input signs, and
    // 40 drives the sums far from zero.
    for (float scale : {0.0f, 1.0f, -3.0f, 40.0f}) {
        const std::vector<float> x = SomeInputs(n, scale);
        const std::vector<float> y = net.Update(x);
        ASSERT_EQ(y.size(), c.outputs) << "scale " << scale;
        // With no layers walked, both sides must be empty; the input is not handed through as the
        // result.
        EXPECT_EQ(BitsOf(y), BitsOf(ref::Forward(net.layers, c.walked_layers, x))) << "scale " << scale;
        for (float v : y) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
}

// Each inner brace lists neurons, inputs per neuron, neurons held and weights per neuron, the last
// being inputs + 1 for the bias and 0 when the layer is empty. ThreeHidden adds up to 4 * 3 + 4 *
// 5 + 4 * 5 + 2 * 5 = 62. ZeroHidden returns 3 outputs, those of its hidden layer, although O is
// 2. EmptyHidden still gives 2 outputs, from neurons that have nothing but a bias weight.
INSTANTIATE_TEST_SUITE_P(
    Sizes, NetShape,
    ::testing::Values(
        ShapeCase{"OneHidden", 4, 1, 1, 5, {{5, 4, 5, 5}, {1, 5, 1, 6}}, 31, 2, 1},
        ShapeCase{"ThreeHidden", 2, 2, 3, 4, {{4, 2, 4, 3}, {4, 4, 4, 5}, {4, 4, 4, 5}, {2, 4, 2, 5}}, 62, 4, 2},
        ShapeCase{"OneHiddenOfThree", 2, 2, 1, 3, {{3, 2, 3, 3}, {2, 3, 2, 4}}, 17, 2, 2},
        // Same layers as one hidden layer, but only the first is walked.
        ShapeCase{"ZeroHidden", 2, 2, 0, 3, {{3, 2, 3, 3}, {2, 3, 2, 4}}, 9, 1, 3},
        ShapeCase{"NegativeHidden", 2, 2, -1, 3, {{3, 2, 3, 3}, {2, 3, 2, 4}}, 0, 0, 0},
        ShapeCase{"VeryNegativeHidden", 2, 2, -5, 3, {{3, 2, 3, 3}, {2, 3, 2, 4}}, 0, 0, 0},
        ShapeCase{"NoOutputs", 2, 0, 1, 3, {{3, 2, 3, 3}, {0, 3, 0, 0}}, 9, 2, 0},
        ShapeCase{"NoInputs", 0, 2, 1, 3, {{3, 0, 3, 1}, {2, 3, 2, 4}}, 11, 2, 2},
        ShapeCase{"EmptyHidden", 2, 2, 1, 0, {{0, 2, 0, 0}, {2, 0, 2, 1}}, 2, 2, 2},
        ShapeCase{"EmptyHiddenTwice", 1, 1, 2, 0, {{0, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, 1, 1}}, 1, 3, 1}),
    ref::ByName());

// The weights come to 3 * 3 + 3 * 4 + 2 * 4 = 29, hence the 58 draws at the end.
TEST(NetDefault, IsTwoInputsTwoOutputsTwoHiddenLayersOfThree)
{
    quarn::RandomReset();
    const quarn::Net net;
    EXPECT_EQ(net.num_inputs, 2);
    EXPECT_EQ(net.num_outputs, 2);
    EXPECT_EQ(net.num_hidden_layers, 2);
    EXPECT_EQ(net.neurons_per_hidden_layer, 3);
    ASSERT_EQ(net.layers.size(), 3u);
    const int neurons[] = {3, 3, 2};
    const int weights[] = {3, 4, 4};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(net.layers[i].neurons.size(), static_cast<std::size_t>(neurons[i]));
        for (const quarn::Neuron& neuron : net.layers[i].neurons)
            EXPECT_EQ(neuron.num_weights, weights[i]);
    }
    EXPECT_EQ(net.GetNumberOfWeights(), 29);
    EXPECT_EQ(BitsOf(net.GetWeights()), BitsOf(ref::Weights(29)));
    EXPECT_TRUE(ref::NextDrawsAt(58));
}

// Construction does not reset the generator. The first net uses draws 0 to 57, so the second one's
// 4 weights start at draw 58; the second argument of ref::Weights counts draws, not weights.
TEST(NetDefault, TwoNetsInARunTakeSuccessiveStretches)
{
    quarn::RandomReset();
    const quarn::Net first;
    const quarn::Net second(1, 1, 1, 1);
    EXPECT_EQ(BitsOf(first.GetWeights()), BitsOf(ref::Weights(29)));
    EXPECT_EQ(BitsOf(second.GetWeights()), BitsOf(ref::Weights(4, 58)));
}

// ---- Update's input check ----------------------------------------------------

struct WrongInputCase {
    const char* name;
    int I, O, H, P;
    // Length of the vector passed to Update, chosen to differ from I.
    std::size_t length;
};

void PrintTo(const WrongInputCase& c, std::ostream* os)
{
    *os << c.name;
}

class WrongInputLength : public ::testing::TestWithParam<WrongInputCase> {};

// Update needs exactly num_inputs values. A wrong length is reported by an empty result, not by an
// exception, and the net stays as it was.
TEST_P(WrongInputLength, GivesAnEmptyResultAndChangesNothing)
{
    const WrongInputCase& c = GetParam();
    quarn::Net net(c.I, c.O, c.H, c.P);
    const std::vector<float> before = HeldWeights(net);
    EXPECT_TRUE(net.Update(SomeInputs(c.length, 1.0f)).empty());
    EXPECT_EQ(BitsOf(HeldWeights(net)), BitsOf(before));
}

// Covers one value too few and one too many. A negative input count matches no length at all, so
// even the empty vector is refused for I = -1.
INSTANTIATE_TEST_SUITE_P(Lengths, WrongInputLength,
                         ::testing::Values(WrongInputCase{"DefaultEmpty", 2, 2, 2, 3, 0},
                                           WrongInputCase{"DefaultOne", 2, 2, 2, 3, 1},
                                           WrongInputCase{"DefaultThree", 2, 2, 2, 3, 3},
                                           WrongInputCase{"FourInputsGivenFive", 4, 1, 1, 5, 5},
                                           WrongInputCase{"NoInputsGivenOne", 0, 2, 1, 3, 1},
                                           WrongInputCase{"NegativeInputsGivenNone", -1, 2, 1, 3, 0},
                                           WrongInputCase{"NegativeInputsGivenOne", -1, 2, 1, 3, 1}),
                         ref::ByName());

// Passes a named vector, so any write through to the caller's data would show in the comparison.
TEST(NetUpdate, LeavesTheCallersInputAlone)
{
    quarn::Net net;
    const std::vector<float> original = {0.75f, -2.5f};
    std::vector<float> x = original;
    const std::vector<float> y = net.Update(x);
    EXPECT_EQ(y.size(), 2u);
    EXPECT_EQ(BitsOf(x), BitsOf(original));
}

// Update keeps nothing between calls: equal inputs give identical bits, and layers held are
// untouched.
TEST(NetUpdate, ChangesNothingAndRepeats)
{
    quarn::Net net;
    const std::vector<float> before = HeldWeights(net);
    const std::vector<float> y1 = net.Update({0.5f, 0.25f});
    const std::vector<float> y2 = net.Update({0.5f, 0.25f});
    EXPECT_EQ(BitsOf(y1), BitsOf(y2));
    EXPECT_EQ(BitsOf(HeldWeights(net)), BitsOf(before));
}

// ---- Weight access -----------------------------------------------------------

std::vector<float> Ramp(std::size_t n)
{
    // Neighbours differ by 0.125 and the values are exact in float, so each one identifies its
    // index: index 0 is -1, index 8 is 0. A weight stored in the wrong place cannot go unnoticed.
    std::vector<float> v;
    for (std::size_t i = 0; i < n; ++i)
        v.push_back(0.125f * static_cast<float>(i) - 1.0f);
    return v;
}

// A longer vector is accepted: 29 of the 40 values are used and the other 11 ignored.
TEST(NetWeights, PutWeightsUsesTheLeadingValues)
{
    quarn::Net net;
    const std::vector<float> values = Ramp(40);
    net.PutWeights(values);
    EXPECT_EQ(BitsOf(net.GetWeights()), BitsOf(std::vector<float>(values.begin(), values.begin() + 29)));
    // The layout is layer, neuron, weight with the bias weight last.
    EXPECT_EQ(net.layers[0].neurons[0].weights, (std::vector<float>{values[0], values[1], values[2]}));
    // Layer 0 takes 3 * 3 = 9 values and two neurons of layer 1 take 2 * 4 more, so this neuron
    // starts at index 17.
    EXPECT_EQ(net.layers[1].neurons[2].weights,
              (std::vector<float>{values[17], values[18], values[19], values[20]}));
    // Layers 0 and 1 take 9 + 12 = 21 values and one output neuron takes 4, so this one starts at
    // index 25.
    EXPECT_EQ(net.layers[2].neurons[1].weights,
              (std::vector<float>{values[25], values[26], values[27], values[28]}));
}

// A 1-1-1-1 net has 2 + 2 = 4 weights, one for each special value. They are stored without
// clamping or normalising.
TEST(NetWeights, PutWeightsStoresTheExactBits)
{
    quarn::Net net(1, 1, 1, 1);
    // memcpy builds the float from its bit pattern, which keeps the payload and avoids aliasing a
    // float through an integer pointer.
    const float quiet_nan_with_payload = [] {
        const std::uint32_t b = 0x7FC01234u;
        float f;
        std::memcpy(&f, &b, sizeof f);
        return f;
    }();
    const std::vector<float> values = {-0.0f, std::numeric_limits<float>::denorm_min(), quiet_nan_with_payload,
                                       -std::numeric_limits<float>::infinity()};
    net.PutWeights(values);
    EXPECT_EQ(BitsOf(net.GetWeights()), BitsOf(values));
}

// Compares the held weights too, because the net with 0 hidden layers keeps an output layer that
// GetWeights does not return and PutWeights must not touch.
TEST(NetWeights, PutOfGetChangesNothing)
{
    // Taken by value because the elements of an initializer list are const, while Update and
    // PutWeights run here on a net that can be changed.
    for (quarn::Net net : {quarn::Net(), quarn::Net(2, 2, 0, 3), quarn::Net(2, 2, 3, 4)}) {
        const std::vector<float> before = HeldWeights(net);
        const std::vector<float> y = net.Update(SomeInputs(2, 1.0f));
        net.PutWeights(net.GetWeights());
        EXPECT_EQ(BitsOf(HeldWeights(net)), BitsOf(before));
        EXPECT_EQ(BitsOf(net.Update(SomeInputs(2, 1.0f))), BitsOf(y));
    }
}

// With H = 0, 9 of the 17 held weights are walked, so the output layer has to survive PutWeights.
// With H = -1 nothing is walked, and even 17 values, enough for every held weight, change nothing.
TEST(NetWeights, OnlyWalkedLayersAreReplaced)
{
    quarn::Net net(2, 2, 0, 3);
    const std::vector<float> output_layer = net.layers[1].neurons[1].weights;
    net.PutWeights(Ramp(9));
    EXPECT_EQ(BitsOf(net.GetWeights()), BitsOf(Ramp(9)));
    EXPECT_EQ(BitsOf(net.layers[1].neurons[1].weights), BitsOf(output_layer));

    quarn::Net none(2, 2, -1, 3);
    const std::vector<float> before = HeldWeights(none);
    none.PutWeights(Ramp(17));
    EXPECT_EQ(BitsOf(HeldWeights(none)), BitsOf(before));
}

// Overwrites all 29 weights of the copy, so storage shared with the source would be noticed.
TEST(NetCopy, IsDeep)
{
    const quarn::Net source;
    const std::vector<float> before = source.GetWeights();
    quarn::Net copy = source;
    copy.PutWeights(std::vector<float>(29, 0.0f));
    EXPECT_EQ(BitsOf(source.GetWeights()), BitsOf(before));
    EXPECT_EQ(copy.GetNumberOfWeights(), 29);
}

// ---- ModNet and CreateNet ----------------------------------------------------

TEST(NetModNet, ChangesSizesOnlyAndWalksFewerLayers)
{
    quarn::RandomReset();
    quarn::Net net;
    const std::vector<float> before = HeldWeights(net);
    // 5 outputs and 9 neurons per hidden layer fit none of the layers held, which shows that the
    // walk uses the layers' own shapes. The input count stays 2 so that Update still accepts x.
    net.ModNet(2, 5, 1, 9);
    EXPECT_EQ(net.num_inputs, 2);
    EXPECT_EQ(net.num_outputs, 5);
    EXPECT_EQ(net.num_hidden_layers, 1);
    EXPECT_EQ(net.neurons_per_hidden_layer, 9);
    ASSERT_EQ(net.layers.size(), 3u);
    EXPECT_EQ(BitsOf(HeldWeights(net)), BitsOf(before));
    EXPECT_TRUE(ref::NextDrawsAt(58));  // ModNet draws nothing

    EXPECT_EQ(net.GetNumberOfWeights(), 21);  // 3 * 3 + 3 * 4
    EXPECT_EQ(BitsOf(net.GetWeights()), BitsOf(std::vector<float>(before.begin(), before.begin() + 21)));
    const std::vector<float> x = {0.5f, -1.5f};
    const std::vector<float> y = net.Update(x);
    ASSERT_EQ(y.size(), 3u);  // the second hidden layer's outputs
    EXPECT_EQ(BitsOf(y), BitsOf(ref::Forward(net.layers, 2, x)));
}

// CreateNet adds to the layers instead of replacing them, so a second call leaves the results of
// the first in force until the walk reaches further.
TEST(NetCreateNet, AppendsBehindTheLayersHeld)
{
    quarn::RandomReset();
    quarn::Net net;
    const std::vector<float> first = HeldWeights(net);
    const std::vector<float> y = net.Update({1.0f, 2.0f});
    net.CreateNet();

    ASSERT_EQ(net.layers.size(), 6u);
    const std::size_t neurons[] = {3, 3, 2, 3, 3, 2};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(net.layers[i].neurons.size(), neurons[i]) << "layer " << i;
    // The new layers take the next stretch of draws; walking still starts at layer 0.
    EXPECT_EQ(BitsOf(HeldWeights(net)), BitsOf(ref::Weights(58)));
    EXPECT_EQ(BitsOf(net.GetWeights()), BitsOf(first));
    EXPECT_EQ(BitsOf(net.Update({1.0f, 2.0f})), BitsOf(y));

    // After new sizes, CreateNet builds from them.
    net.ModNet(1, 1, 1, 1);
    // One hidden neuron and one output neuron, each with an input weight and a bias weight, become
    // layers 6 and 7.
    net.CreateNet();
    ASSERT_EQ(net.layers.size(), 8u);
    EXPECT_EQ(net.layers[6].neurons.size(), 1u);
    EXPECT_EQ(net.layers[6].neurons[0].num_weights, 2);
    EXPECT_EQ(net.layers[7].neurons[0].num_weights, 2);
    EXPECT_EQ(net.GetNumberOfWeights(), 9 + 12);  // walks layers 0 and 1
}

// ---- Beyond the caller's limits ----------------------------------------------

TEST(NetBeyondLimits, ShortPutWeightsChangesNothing)
{
    // The default net needs 29 values. With 28 a partial write would be possible, but the length
    // decides before anything is stored.
    for (std::size_t n : {0u, 1u, 28u}) {
        quarn::Net net;
        const std::vector<float> before = HeldWeights(net);
        net.PutWeights(Ramp(n));
        EXPECT_EQ(BitsOf(HeldWeights(net)), BitsOf(before)) << n << " values";
    }
}

class WalkPastHeldLayers : public ::testing::TestWithParam<int> {};

// ModNet may ask for more layers than were built. Three hidden layers would mean a walk of 4, but
// 3 are held, so counts, weights and outputs stay those of the whole default net.
TEST_P(WalkPastHeldLayers, WalksOnlyTheLayersHeld)
{
    quarn::Net net;
    const std::vector<float> before = net.GetWeights();
    const std::vector<float> x = {0.5f, -0.5f};
    const std::vector<float> y = net.Update(x);

    net.ModNet(2, 2, GetParam(), 3);
    EXPECT_EQ(net.GetNumberOfWeights(), 29);
    EXPECT_EQ(BitsOf(net.GetWeights()), BitsOf(before));
    EXPECT_EQ(BitsOf(net.Update(x)), BitsOf(y));
    net.PutWeights(Ramp(29));
    EXPECT_EQ(BitsOf(net.GetWeights()), BitsOf(Ramp(29)));
}

// INT_MAX is here because adding 1 for the output layer would overflow an int.
INSTANTIATE_TEST_SUITE_P(HiddenLayers, WalkPastHeldLayers, ::testing::Values(3, 10, INT_MAX));

// The input length matches num_inputs, so the empty result comes from the empty walk and not from
// the length check.
TEST(NetBeyondLimits, HiddenLayersOfIntMinWalkNothing)
{
    quarn::Net net;
    net.ModNet(2, 2, INT_MIN, 3);
    EXPECT_EQ(net.GetNumberOfWeights(), 0);
    EXPECT_TRUE(net.GetWeights().empty());
    EXPECT_TRUE(net.Update({1.0f, 1.0f}).empty());
}

// The vector's length agrees with num_inputs, yet the first layer's neurons still expect 2 inputs.
// Update has to notice this itself, or it would read past the end of the vector.
TEST(NetBeyondLimits, TooFewInputsForTheFirstLayerGiveEmpty)
{
    for (int inputs : {0, 1}) {
        quarn::Net net;
        net.ModNet(inputs, 2, 2, 3);
        EXPECT_TRUE(net.Update(SomeInputs(static_cast<std::size_t>(inputs), 1.0f)).empty())
            << inputs << " inputs";
    }
}

// Here num_inputs is 3 while the first layer still has 2 inputs per neuron. The third value is
// large, so reading it would be likely to show in the outputs.
TEST(NetBeyondLimits, ExtraInputsAreNotRead)
{
    quarn::Net net;
    const std::vector<float> y = net.Update({0.25f, -4.0f});
    net.ModNet(3, 2, 2, 3);
    EXPECT_EQ(BitsOf(net.Update({0.25f, -4.0f, 1000.0f})), BitsOf(y));
}

struct NoBiasCase {
    const char* name;
    int I, O, H, P;
    int walked_inputs;  // num_inputs set by ModNet before Update
};

void PrintTo(const NoBiasCase& c, std::ostream* os)
{
    *os << c.name;
}

class WalkedNeuronWithoutBias : public ::testing::TestWithParam<NoBiasCase> {};

// A neuron with num_weights of 0 or less has no bias weight to read, so Update gives up with an
// empty result. Such neurons add 0 to the weight count, never a negative amount.
TEST_P(WalkedNeuronWithoutBias, GivesEmpty)
{
    const NoBiasCase& c = GetParam();
    quarn::Net net(c.I, c.O, c.H, c.P);
    // Changes at most the input count, so that the input passes the length check and Update gets
    // as far as the neuron.
    net.ModNet(c.walked_inputs, c.O, c.H, c.P);
    EXPECT_EQ(net.GetNumberOfWeights(), 0);
    EXPECT_TRUE(net.Update(SomeInputs(static_cast<std::size_t>(c.walked_inputs), 1.0f)).empty());
}

// P is the fan-in of the output layer, so P = -3 gives output neurons with num_weights -2 and P =
// -1 gives 0. In the last case I = -1 does the same to the first layer, the only one walked with H
// = 0; setting the inputs to 0 then makes an empty vector acceptable.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WalkedNeuronWithoutBias,
    ::testing::Values(NoBiasCase{"OutputsOfMinusTwoWeights", 2, 2, 1, -3, 2},  // num_weights -2
                      NoBiasCase{"OutputsOfZeroWeights", 2, 2, 1, -1, 2},
                      NoBiasCase{"FirstLayerOfZeroWeights", -1, 1, 0, 3, 0}),
    ref::ByName());

// ---- Sizes at the ends of int ------------------------------------------------

struct TooBigCase {
    const char* name;
    int I, O, H, P;
};

void PrintTo(const TooBigCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetTooBig : public ::testing::TestWithParam<TooBigCase> {};

// The sizes are checked as a whole before the first layer is built; otherwise draws would already
// have been taken when the exception arrives.
TEST_P(NetTooBig, ThrowsBeforeBuildingAnything)
{
    const TooBigCase& c = GetParam();
    quarn::RandomReset();
    EXPECT_THROW(quarn::Net(c.I, c.O, c.H, c.P), std::length_error);
    EXPECT_TRUE(ref::NextDrawsAt(0));
}

// Both the total of weights and the number of layers must fit an int. OneNeuronTooBig needs
// INT_MAX + 1 weights in a single neuron. In ManyLayersNoOutputs the negative output count must
// count as zero: subtracted, it would bring 2 * INT_MAX hidden weights down to -2.
INSTANTIATE_TEST_SUITE_P(
    Sizes, NetTooBig,
    ::testing::Values(
        TooBigCase{"ManyLayers", 2, 2, INT_MAX, 2},
        // 2 + 2 * (2^30 - 1) = 2^31 weights, every layer small.
        TooBigCase{"JustOverByLayers", 1, 1, 1073741823, 1},
        // 1 * 2 + (2^30 - 1) * 2 = 2^31 weights in two layers.
        TooBigCase{"JustOverByOutputs", 1, 1073741823, 1, 1},
        // One middle layer alone holds 46341 * 46342 > INT_MAX weights.
        TooBigCase{"OneLayerTooBig", 1, 1, 3, 46341},
        TooBigCase{"OneNeuronTooBig", INT_MAX, 1, 1, 1},
        TooBigCase{"AllIntMax", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        TooBigCase{"ManyLayersNoOutputs", 1, INT_MIN, INT_MAX, 1},
        // No weights at all, but INT_MAX + 1 layers.
        TooBigCase{"ManyEmptyLayers", 0, 0, INT_MAX, 0}),
    ref::ByName());

TEST(NetTooBig, CountsTheLayersAlreadyHeld)
{
    // 4 held + 2 + 2 * 1073741821 = 2^31: over by one only because of the held layers.
    quarn::RandomReset();
    // Takes draws 0 to 7 for its 4 weights, which is where the final check expects the generator
    // to be.
    quarn::Net net(1, 1, 1, 1);
    const std::vector<float> before = HeldWeights(net);
    net.ModNet(1, 1073741821, 1, 1);
    // The new layers alone would need 2147483644 weights, which still fits an int. A refused
    // CreateNet leaves layers, weights and generator as they were.
    EXPECT_THROW(net.CreateNet(), std::length_error);
    EXPECT_EQ(net.layers.size(), 2u);
    EXPECT_EQ(BitsOf(HeldWeights(net)), BitsOf(before));
    EXPECT_TRUE(ref::NextDrawsAt(8));
}

struct ExtremeCase {
    const char* name;
    int I, O, H, P;
    int walked_weights;
    // Draws taken by construction, two per weight held, whether or not the weight is walked.
    std::size_t draws;
};

void PrintTo(const ExtremeCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetExtremeSizes : public ::testing::TestWithParam<ExtremeCase> {};

// Sizes that sound extreme but need few or no weights must build normally. Update still returns
// empty for each length tried, either because the length is wrong or because nothing is walked.
TEST_P(NetExtremeSizes, BuildWithoutOverflowAndRejectEveryInput)
{
    const ExtremeCase& c = GetParam();
    quarn::RandomReset();
    quarn::Net net(c.I, c.O, c.H, c.P);
    EXPECT_TRUE(ref::NextDrawsAt(c.draws));
    EXPECT_EQ(net.GetNumberOfWeights(), c.walked_weights);
    EXPECT_EQ(net.GetWeights().size(), static_cast<std::size_t>(c.walked_weights));
    for (std::size_t n : {0u, 1u, 2u})
        EXPECT_TRUE(net.Update(SomeInputs(n, 1.0f)).empty()) << n << " inputs";
}

// IntMinInputs has a first neuron without weights and an output neuron with 2, hence 4 draws.
// IntMinHidden still builds the two layers of a one-hidden net, 4 weights and 8 draws, but walks
// none of them; its input of length 1 is therefore answered with empty as well.
INSTANTIATE_TEST_SUITE_P(
    Sizes, NetExtremeSizes,
    ::testing::Values(ExtremeCase{"AllIntMin", INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0, 0},
                      ExtremeCase{"IntMaxInputsNoNeurons", INT_MAX, INT_MIN, INT_MIN, INT_MIN, 0, 0},
                      ExtremeCase{"IntMaxInputsEmptyLayers", INT_MAX, 0, 1, 0, 0, 0},
                      ExtremeCase{"IntMinInputs", INT_MIN, 1, 1, 1, 2, 4},
                      ExtremeCase{"IntMinHidden", 1, 1, INT_MIN, 1, 0, 8}),
    ref::ByName());

}  // namespace
