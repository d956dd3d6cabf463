#include "net.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace quarn {

namespace {

constexpr std::int64_t kMaxWeights = std::numeric_limits<int>::max();

// Weights of a layer of n neurons with k inputs each, as Neuron counts them.
std::int64_t LayerWeights(int n, int k)
{
    if (n <= 0 || k < 0)
        return 0;
    return static_cast<std::int64_t>(n) * (static_cast<std::int64_t>(k) + 1);
}

std::int64_t HeldWeights(const std::vector<NeuronLayer>& layers)
{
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
    const std::int64_t per_middle = LayerWeights(P, P);
    std::int64_t budget = kMaxWeights - HeldWeights(layers) - LayerWeights(P, I) - LayerWeights(O, P);
    if (budget < 0 || (per_middle > 0 && middle > budget / per_middle))
        throw std::length_error("quarn::Net: weight count does not fit an int");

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

int Net::WalkedLayers() const
{
    const std::int64_t wanted = static_cast<std::int64_t>(num_hidden_layers) + 1;
    const std::int64_t held = static_cast<std::int64_t>(layers.size());
    if (wanted <= 0)
        return 0;
    return static_cast<int>(wanted < held ? wanted : held);
}

int Net::GetNumberOfWeights() const
{
    const int walked = WalkedLayers();
    int count = 0;
    for (int i = 0; i < walked; ++i)
        for (const Neuron& neuron : layers[static_cast<std::size_t>(i)].neurons)
            if (neuron.num_weights > 0)
                count += neuron.num_weights;
    return count;
}

std::vector<float> Net::GetWeights() const
{
    std::vector<float> weights;
    weights.reserve(static_cast<std::size_t>(GetNumberOfWeights()));
    const int walked = WalkedLayers();
    for (int i = 0; i < walked; ++i)
        for (const Neuron& neuron : layers[static_cast<std::size_t>(i)].neurons)
            weights.insert(weights.end(), neuron.weights.begin(), neuron.weights.end());
    return weights;
}

void Net::PutWeights(std::vector<float> weights)
{
    if (weights.size() < static_cast<std::size_t>(GetNumberOfWeights()))
        return;
    std::size_t index = 0;
    const int walked = WalkedLayers();
    for (int i = 0; i < walked; ++i)
        for (Neuron& neuron : layers[static_cast<std::size_t>(i)].neurons)
            for (float& w : neuron.weights)
                w = weights[index++];
}

float NeuronOutput(const Neuron& neuron, const float* inputs)
{
    const int m = neuron.num_weights - 1;
    const float* w = neuron.weights.data();
    long double s = 0.0L;
    for (int k = 0; k < m; ++k)
        s += static_cast<long double>(inputs[k]) * w[k];  // exact in a 64-bit significand
    const long double net = s - w[m];                      // the bias input is -1
    const double e = std::exp(static_cast<double>(-net));
    return static_cast<float>(1.0L / (1.0L + e));
}

std::vector<float> Net::Update(std::vector<float> inputs)
{
    std::vector<float> result;
    if (inputs.size() != static_cast<std::size_t>(num_inputs) || num_inputs < 0)
        return result;
    const int walked = WalkedLayers();
    if (walked == 0)
        return result;

    for (int i = 0; i < walked; ++i) {
        if (i > 0)
            inputs = result;
        result.clear();
        for (const Neuron& neuron : layers[static_cast<std::size_t>(i)].neurons) {
            const bool fits = neuron.num_weights > 0 &&
                              static_cast<std::size_t>(neuron.num_weights - 1) <= inputs.size() &&
                              neuron.weights.size() == static_cast<std::size_t>(neuron.num_weights);
            if (!fits)
                return {};
            result.push_back(NeuronOutput(neuron, inputs.data()));
        }
    }
    return result;
}

}  // namespace quarn
