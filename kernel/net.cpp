/*
 * Builds a network's layers from its four sizes, copies the weights out and in as one flat vector,
 * and evaluates the net. CreateNet only ever appends layers, after checking that the totals stay
 * within an int. The weight functions visit layers and neurons through the same Walked... helpers,
 * so the counts and the order of GetNumberOfWeights, GetWeights and PutWeights agree. Update hands
 * the pass to detail::Forward on the chosen path, while UpdateReference runs it one neuron at a
 * time through NeuronOutput.
 */
#include "net.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "forward_software.h"
#include "fp_environment.h"
#include "logistic.h"
#include "paths.h"
#include "platform.h"
#include "walk.h"

namespace quarn {

namespace {

constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// Weights of a layer of n neurons with k inputs each, as Neuron counts them.
std::int64_t LayerWeights(int n, int k)
{
    if (n <= 0 || k < 0)
        return 0;
    // The + 1 is the bias weight: 3 neurons with 2 inputs hold 9 weights. Widening before the sum
    // and the product matters, since k may be the largest int.
    return static_cast<std::int64_t>(n) * (static_cast<std::int64_t>(k) + 1);
}

std::int64_t HeldWeights(const std::vector<NeuronLayer>& layers)
{
    // Counts the stored num_weights rather than the vectors' sizes, and skips negative counts so
    // that they cannot lower the total.
    std::int64_t total = 0;
    for (const NeuronLayer& layer : layers)
        for (const Neuron& neuron : layer.neurons)
            if (neuron.num_weights > 0)
                total += neuron.num_weights;
    return total;
}

}  // namespace

Net::Net() : Net(2, 2, 2, 3) {}

Net::Net(int num_inputs_, int num_outputs_, int num_hidden_layers_, int neurons_per_hidden_layer_)
    : num_inputs(num_inputs_),
      num_outputs(num_outputs_),
      num_hidden_layers(num_hidden_layers_),
      neurons_per_hidden_layer(neurons_per_hidden_layer_)
{
    CreateNet();
}

void Net::CreateNet()
{
    const int I = num_inputs;
    const int O = num_outputs;
    const int H = num_hidden_layers;
    const int P = neurons_per_hidden_layer;

    // Refuse before drawing anything, so that a refused network leaves no trace.
    const std::int64_t middle = H > 1 ? static_cast<std::int64_t>(H) - 1 : 0;
    // Net(2, 2, 2, 3) has a first layer of 9 weights, one middle layer of 12 and an output layer
    // of 8, 29 in all. The outer layers come off the budget first, and the middle ones are tested
    // by division because middle * per_middle could overflow even 64 bits.
    const std::int64_t per_middle = LayerWeights(P, P);
    std::int64_t budget = kIntMax - HeldWeights(layers) - LayerWeights(P, I) - LayerWeights(O, P);
    if (budget < 0 || (per_middle > 0 && middle > budget / per_middle))
        throw std::length_error("quarn::Net: weight count does not fit an int");
    // The walking operations count layers in an int too.
    if (static_cast<std::int64_t>(layers.size()) + middle + 2 > kIntMax)
        throw std::length_error("quarn::Net: layer count does not fit an int");

    // With room for the final count, no push_back below has to reallocate the layers. Two layers
    // are added even when num_hidden_layers is 0 or negative.
    layers.reserve(layers.size() + static_cast<std::size_t>(middle) + 2);
    layers.push_back(NeuronLayer(P, I));
    for (std::int64_t i = 0; i < middle; ++i)
        layers.push_back(NeuronLayer(P, P));
    layers.push_back(NeuronLayer(O, P));
}

void Net::ModNet(int num_inputs_, int num_outputs_, int num_hidden_layers_, int neurons_per_hidden_layer_)
{
    num_inputs = num_inputs_;
    num_outputs = num_outputs_;
    num_hidden_layers = num_hidden_layers_;
    neurons_per_hidden_layer = neurons_per_hidden_layer_;
}

namespace detail {

std::vector<float> UpdateReference(const Net& net, std::vector<float> inputs)
{
    // A negative num_inputs turns into a huge size in the cast, so its sign is tested as well.
    if (inputs.size() != static_cast<std::size_t>(net.num_inputs) || net.num_inputs < 0)
        return {};
    const int walked = WalkedLayers(net);
    if (walked == 0)
        return {};

    // Each layer's outputs become the next layer's input.
    std::vector<float> x = std::move(inputs);
    for (int i = 0; i < walked; ++i) {
        const NeuronLayer& layer = net.layers[static_cast<std::size_t>(i)];
        if (!Evaluable(layer))
            return {};
        // A fresh vector, because each neuron of this layer still has to read the whole of x.
        std::vector<float> y(WalkedNeurons(layer));
        for (std::size_t j = 0; j < y.size(); ++j) {
            const Neuron& neuron = layer.neurons[j];
            // NeuronOutput receives a bare pointer and cannot check its length, so the neuron's
            // count is held against the previous layer's width here.
            if (!Evaluable(neuron, x.size()))
                return {};
            y[j] = NeuronOutput(neuron, x.data());
        }
        x = std::move(y);
    }
    return x;
}

}  // namespace detail

int Net::GetNumberOfWeights() const
{
    const int walked = detail::WalkedLayers(*this);
    int count = 0;
    for (int i = 0; i < walked; ++i) {
        const NeuronLayer& layer = layers[static_cast<std::size_t>(i)];
        for (std::size_t j = 0; j < detail::WalkedNeurons(layer); ++j)
            count += static_cast<int>(detail::WalkedWeights(layer.neurons[j]));
    }
    return count;
}

std::vector<float> Net::GetWeights() const
{
    std::vector<float> weights;
    weights.reserve(static_cast<std::size_t>(GetNumberOfWeights()));
    const int walked = detail::WalkedLayers(*this);
    for (int i = 0; i < walked; ++i) {
        const NeuronLayer& layer = layers[static_cast<std::size_t>(i)];
        for (std::size_t j = 0; j < detail::WalkedNeurons(layer); ++j) {
            const Neuron& neuron = layer.neurons[j];
            const auto first = neuron.weights.begin();
            weights.insert(weights.end(), first, first + static_cast<std::ptrdiff_t>(detail::WalkedWeights(neuron)));
        }
    }
    return weights;
}

void Net::PutWeights(std::vector<float> weights)
{
    // Checked before the first write, so a short vector leaves no half-updated net, and the
    // unchecked next pointer below cannot run past the end. Net() walks 29 weights: 28 values
    // change nothing, and of 30 the last is ignored.
    if (weights.size() < static_cast<std::size_t>(GetNumberOfWeights()))
        return;
    const float* next = weights.data();
    const int walked = detail::WalkedLayers(*this);
    for (int i = 0; i < walked; ++i) {
        NeuronLayer& layer = layers[static_cast<std::size_t>(i)];
        for (std::size_t j = 0; j < detail::WalkedNeurons(layer); ++j) {
            Neuron& neuron = layer.neurons[j];
            const std::size_t n = detail::WalkedWeights(neuron);
            for (std::size_t k = 0; k < n; ++k)
                neuron.weights[k] = *next++;
        }
    }
}

float NeuronOutput(const Neuron& neuron, const float* inputs)
{
    if (neuron.num_weights <= 0 || static_cast<std::size_t>(neuron.num_weights) > neuron.weights.size())
        return detail::CanonicalNan();
    // Has to outlive the sum, the exp and the division, so it is declared before them. It is held
    // for the software branch too, whose exp() is the C library's.
    const detail::FpEnvironment fp;
    // A neuron with one weight has only its bias: m is 0, the sum stays 0 and the output is 1 / (1
    // + exp(w[0])), 0.5 for a bias of 0.
    const int m = neuron.num_weights - 1;
    const float* w = neuron.weights.data();
#if defined(QUARN_X87_LONG_DOUBLE)
    long double s = 0.0L;
    for (int k = 0; k < m; ++k)
        s += static_cast<long double>(inputs[k]) * w[k];  // exact in a 64-bit significand
    // clang-format off
    const long double net = s - w[m];                      // the bias input is -1
    // clang-format on
    float y = detail::Canonical(detail::Logistic(std::exp(static_cast<double>(-net))));
    // Must come before the return: fp's destructor restores the caller's state on the way out, and
    // y has to be rounded to float by then.
    detail::Settled(y);
    return y;
#else
    return soft::NeuronOutput(inputs, w, m);
#endif
}

std::vector<float> Net::Update(std::vector<float> inputs) const
{
    return detail::Forward(*this, std::move(inputs), detail::ChosenPath());
}

}  // namespace quarn
