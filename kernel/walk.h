#ifndef QUARN_KERNEL_WALK_H
#define QUARN_KERNEL_WALK_H

// What the walking operations (the weights' count, GetWeights, PutWeights and
// the forward pass) visit of a net whose counts and vectors may disagree. The
// kernel's own and its tests': not installed.

#include <cstddef>
#include <cstdint>

#include "net.h"

namespace quarn::detail {

// num_hidden_layers + 1 layers, never more than held; a layer's first
// num_neurons neurons and a neuron's first num_weights weights, each never
// more than its vector holds.
inline int WalkedLayers(const Net& net)
{
    const std::int64_t wanted = static_cast<std::int64_t>(net.num_hidden_layers) + 1;
    const std::int64_t held = static_cast<std::int64_t>(net.layers.size());
    if (wanted <= 0)
        return 0;
    return static_cast<int>(wanted < held ? wanted : held);
}

inline std::size_t Within(int count, std::size_t held)
{
    if (count <= 0)
        return 0;
    return static_cast<std::size_t>(count) < held ? static_cast<std::size_t>(count) : held;
}

inline std::size_t WalkedNeurons(const NeuronLayer& layer)
{
    return Within(layer.num_neurons, layer.neurons.size());
}

inline std::size_t WalkedWeights(const Neuron& neuron)
{
    return Within(neuron.num_weights, neuron.weights.size());
}

// Whether the forward pass can evaluate the neuron: it holds every weight it
// counts, at least its bias weight, and reads at most `width` inputs.
inline bool Evaluable(const Neuron& neuron, std::size_t width)
{
    return neuron.num_weights > 0 && static_cast<std::size_t>(neuron.num_weights) <= neuron.weights.size() &&
           static_cast<std::size_t>(neuron.num_weights - 1) <= width;
}

// Whether a walked layer holds every neuron it counts.
inline bool Evaluable(const NeuronLayer& layer)
{
    return layer.num_neurons <= 0 || static_cast<std::size_t>(layer.num_neurons) <= layer.neurons.size();
}

}  // namespace quarn::detail

#endif
