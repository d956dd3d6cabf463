// The public fields edited into shapes no constructor makes: every walking
// operation follows the stored counts and never reads or writes past a vector.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "internal.h"
#include "net.h"
#include "reference.h"

namespace {

std::vector<std::uint32_t> BitsOf(const std::vector<float>& v)
{
    std::vector<std::uint32_t> b;
    for (float f : v)
        b.push_back(ref::Bits(f));
    return b;
}

std::size_t Clamp(int count, std::size_t held)
{
    if (count <= 0)
        return 0;
    return static_cast<std::size_t>(count) < held ? static_cast<std::size_t>(count) : held;
}

// The walked weights as net.h words it, written apart from the kernel:
// the first num_hidden_layers + 1 layers, the first num_neurons neurons and
// the first num_weights weights, each cut at what its vector holds.
std::vector<float*> WalkedSlots(quarn::Net& net)
{
    std::vector<float*> slots;
    const std::size_t layers = Clamp(net.num_hidden_layers < 0 ? 0 : net.num_hidden_layers + 1, net.layers.size());
    for (std::size_t i = 0; i < layers; ++i) {
        quarn::NeuronLayer& layer = net.layers[i];
        for (std::size_t j = 0; j < Clamp(layer.num_neurons, layer.neurons.size()); ++j) {
            quarn::Neuron& neuron = layer.neurons[j];
            for (std::size_t k = 0; k < Clamp(neuron.num_weights, neuron.weights.size()); ++k)
                slots.push_back(&neuron.weights[k]);
        }
    }
    return slots;
}

// The forward pass over those counts, or nothing where a neuron lacks a
// weight it counts or an input it reads, or a layer a neuron it counts.
std::vector<float> PlainForward(const quarn::Net& net, std::vector<float> x)
{
    if (net.num_inputs < 0 || x.size() != static_cast<std::size_t>(net.num_inputs) || net.num_hidden_layers < 0)
        return {};
    const std::size_t layers = Clamp(net.num_hidden_layers + 1, net.layers.size());
    for (std::size_t i = 0; i < layers; ++i) {
        const quarn::NeuronLayer& layer = net.layers[i];
        if (layer.num_neurons > static_cast<int>(layer.neurons.size()))
            return {};
        std::vector<float> y;
        for (std::size_t j = 0; j < Clamp(layer.num_neurons, layer.neurons.size()); ++j) {
            const quarn::Neuron& neuron = layer.neurons[j];
            if (neuron.num_weights <= 0 || neuron.num_weights > static_cast<int>(neuron.weights.size()) ||
                static_cast<std::size_t>(neuron.num_weights - 1) > x.size())
                return {};
            const std::vector<float> w(neuron.weights.begin(), neuron.weights.begin() + neuron.num_weights);
            y.push_back(ref::NeuronOut(w, x));
        }
        x = y;
    }
    return x;
}

struct FieldEdit {
    const char* name;
    void (*edit)(quarn::Net&);
    // clang-format off
    int count;                // GetNumberOfWeights(), worked by hand from 3 x 3 + 2 x 4 = 17
    std::size_t outputs;      // length of Update's result; 0 where it is empty
    // clang-format on
};

void PrintTo(const FieldEdit& c, std::ostream* os)
{
    *os << c.name;
}

quarn::Neuron& N(quarn::Net& net, std::size_t layer, std::size_t neuron)
{
    return net.layers[layer].neurons[neuron];
}

// Edits of Net(2, 2, 1, 3): a hidden layer of three neurons of three weights,
// an output layer of two neurons of four.
const FieldEdit kEdits[] = {
    {"AsBuilt", [](quarn::Net&) {}, 17, 2},
    {"OutputLayerCountsOneNeuron", [](quarn::Net& n) { n.layers[1].num_neurons = 1; }, 13, 1},
    {"OutputLayerCountsNone", [](quarn::Net& n) { n.layers[1].num_neurons = 0; }, 9, 0},
    {"OutputLayerCountsThreeOfTwo", [](quarn::Net& n) { n.layers[1].num_neurons = 3; }, 17, 0},
    {"OutputLayerHoldsNone", [](quarn::Net& n) { n.layers[1].neurons.clear(); }, 9, 0},
    {"OutputLayerHoldsAnExtraNeuron",
     [](quarn::Net& n) { n.layers[1].neurons.push_back(n.layers[1].neurons[0]); }, 17, 2},
    // Weight 1 becomes the bias weight; weight 2 is held but not walked.
    {"NeuronCountsTwoOfThreeWeights", [](quarn::Net& n) { N(n, 0, 0).num_weights = 2; }, 16, 2},
    {"OutputNeuronCountsOnlyItsBias", [](quarn::Net& n) { N(n, 1, 1).num_weights = 1; }, 14, 2},
    {"NeuronHoldsAnExtraWeight", [](quarn::Net& n) { N(n, 0, 0).weights.push_back(0.5f); }, 17, 2},
    {"NeuronCountsFourOfThreeWeights", [](quarn::Net& n) { N(n, 0, 1).num_weights = 4; }, 17, 0},
    {"NeuronHoldsNoWeights", [](quarn::Net& n) { N(n, 0, 2).weights.clear(); }, 14, 0},
    {"NeuronCountsZeroWeights", [](quarn::Net& n) { N(n, 1, 0).num_weights = 0; }, 13, 0},
    {"NeuronCountsNegativeWeights", [](quarn::Net& n) { N(n, 0, 0).num_weights = -7; }, 14, 0},
    {"NeuronReadsMoreThanTheInputs",
     [](quarn::Net& n) {
         N(n, 0, 0).num_weights = 4;
         N(n, 0, 0).weights.push_back(0.25f);
     },
     18, 0},
    {"HiddenLayerCountsNone", [](quarn::Net& n) { n.layers[0].num_neurons = 0; }, 8, 0},
    {"HiddenLayerCountsNegative", [](quarn::Net& n) { n.layers[0].num_neurons = -4; }, 8, 0},
    {"HiddenLayerCountsFiveOfThree", [](quarn::Net& n) { n.layers[0].num_neurons = 5; }, 17, 0},
    // The output neurons still read three inputs from a layer that gives two.
    {"HiddenLayerCountsTwo", [](quarn::Net& n) { n.layers[0].num_neurons = 2; }, 14, 0},
    {"HiddenLayerCountsTwoAndOutputsReadTwo",
     [](quarn::Net& n) {
         n.layers[0].num_neurons = 2;
         N(n, 1, 0).num_weights = 3;
         N(n, 1, 1).num_weights = 3;
     },
     12, 2},
    {"EveryCountAboveItsVector",
     [](quarn::Net& n) {
         for (quarn::NeuronLayer& layer : n.layers) {
             layer.num_neurons += 2;
             for (quarn::Neuron& neuron : layer.neurons)
                 neuron.num_weights += 5;
         }
     },
     17, 0},
};

class FieldEdits : public ::testing::TestWithParam<FieldEdit> {};

TEST_P(FieldEdits, EveryWalkFollowsTheCountsWithinTheVectors)
{
    const FieldEdit& c = GetParam();
    quarn::Net net(2, 2, 1, 3);
    c.edit(net);

    std::vector<float> walked;
    for (float* slot : WalkedSlots(net))
        walked.push_back(*slot);
    ASSERT_EQ(walked.size(), static_cast<std::size_t>(c.count)) << "the table and the plain walk disagree";
    EXPECT_EQ(net.GetNumberOfWeights(), c.count);
    EXPECT_EQ(BitsOf(net.GetWeights()), BitsOf(walked));

    // PutWeights writes exactly the walked weights, and one value short writes nothing.
    quarn::Net expected = net;
    std::vector<float> values;
    for (int k = 0; k < c.count; ++k)
        values.push_back(0.0625f * static_cast<float>(k + 1));
    std::vector<float*> slots = WalkedSlots(expected);
    for (std::size_t k = 0; k < slots.size(); ++k)
        *slots[k] = values[k];
    quarn::Net shorter = net;
    if (c.count > 0) {
        shorter.PutWeights(std::vector<float>(values.begin(), values.end() - 1));
        EXPECT_EQ(BitsOf(shorter.GetWeights()), BitsOf(walked));
    }
    net.PutWeights(values);
    ASSERT_EQ(net.layers.size(), expected.layers.size());
    for (std::size_t i = 0; i < net.layers.size(); ++i)
        for (std::size_t j = 0; j < net.layers[i].neurons.size(); ++j)
            EXPECT_EQ(BitsOf(net.layers[i].neurons[j].weights), BitsOf(expected.layers[i].neurons[j].weights))
                << "layer " << i << " neuron " << j;

    const std::vector<float> x = {0.75f, -1.5f};
    const std::vector<float> want = PlainForward(net, x);
    ASSERT_EQ(want.size(), c.outputs) << "the table and the plain forward pass disagree";
    EXPECT_EQ(BitsOf(net.Update(x)), BitsOf(want));
    EXPECT_EQ(BitsOf(quarn::detail::UpdateReference(net, x)), BitsOf(want));
    for (quarn::detail::ForwardPath path : quarn::detail::AvailablePaths())
        EXPECT_EQ(BitsOf(quarn::detail::Forward(net, x, path)), BitsOf(want)) << quarn::detail::PathName(path);
}

INSTANTIATE_TEST_SUITE_P(Net2213, FieldEdits, ::testing::ValuesIn(kEdits), ref::ByName());

TEST(FieldEdits, NeuronOutputOfANeuronWithoutItsWeightsIsTheNaN)
{
    quarn::Neuron neuron(2);
    const float x[] = {1.0f, 2.0f};
    for (int count : {0, -3, 4}) {
        neuron.num_weights = count;
        EXPECT_EQ(ref::Bits(quarn::NeuronOutput(neuron, x)), 0x7FC00000u) << count;
    }
}

}  // namespace
