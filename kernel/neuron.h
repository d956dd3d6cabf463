#ifndef QUARN_KERNEL_NEURON_H
#define QUARN_KERNEL_NEURON_H

#include <vector>

#include "api.h"

namespace quarn {

// A neuron is its weights: one per input, then the bias weight.
struct QUARN_KERNEL_API Neuron {
    int num_weights;             // inputs + 1; negative for a negative argument below -1
    std::vector<float> weights;  // weights[num_weights - 1] is the bias weight

    // num_inputs + 1 weights, each (r1 - r2) / 32767 from two draws, rounded to
    // nearest whatever rounding the calling thread has set. The neuron's draws
    // are consecutive, taken in one step (random.h).
    // Throws std::length_error when num_inputs + 1 does not fit an int.
    explicit Neuron(int num_inputs);
};

// A row of neurons that all take the same number of inputs.
struct QUARN_KERNEL_API NeuronLayer {
    std::vector<Neuron> neurons;
    int num_neurons;        // as passed, also when zero or negative
    int inputs_per_neuron;  // as passed

    // Throws std::length_error, before allocating, when num_neurons > 0 and
    // inputs_per_neuron + 1 does not fit an int.
    NeuronLayer(int num_neurons, int inputs_per_neuron);
};

// One random weight in [-1, +1]: two draws, the first one the minuend. The
// two are separate draws (random.h): on several threads at once, another
// thread's draw may come between them.
QUARN_KERNEL_API float RandomWeight();

}  // namespace quarn

#endif
