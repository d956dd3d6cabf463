#include "neuron.h"

#include <climits>
#include <stdexcept>

#include "fp_environment.h"
#include "random.h"

namespace quarn {

float RandomWeight()
{
    const detail::FpEnvironment fp;  // the division rounds to nearest
    const int r1 = RandomDraw();
    const int r2 = RandomDraw();
    // Both operands are exact floats, so one float division rounds the exact
    // quotient to nearest.
    float w = static_cast<float>(r1 - r2) / static_cast<float>(kRandomMax);
    detail::Settled(w);
    return w;
}

Neuron::Neuron(int num_inputs)
{
    if (num_inputs == INT_MAX)
        throw std::length_error("quarn::Neuron: weight count does not fit an int");
    num_weights = num_inputs + 1;
    if (num_weights <= 0)
        return;
    // Made at its size, not resized: resize would leave the standard library's
    // out-of-line code in the static archive, visible to a plugin's exports.
    weights = std::vector<float>(static_cast<std::size_t>(num_weights));
    RandomWeights(weights.data(), num_weights);  // the draws of num_weights RandomWeight() calls
}

NeuronLayer::NeuronLayer(int num_neurons_, int inputs_per_neuron_)
    : num_neurons(num_neurons_), inputs_per_neuron(inputs_per_neuron_)
{
    if (num_neurons <= 0)
        return;
    // The first neuron refuses an oversized fan-in before room for the row is reserved.
    Neuron first(inputs_per_neuron);
    neurons.reserve(static_cast<std::size_t>(num_neurons));
    neurons.push_back(first);
    for (int i = 1; i < num_neurons; ++i)
        neurons.push_back(Neuron(inputs_per_neuron));
}

}  // namespace quarn
