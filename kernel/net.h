#ifndef QUARN_KERNEL_NET_H
#define QUARN_KERNEL_NET_H

#include <vector>

#include "neuron.h"

namespace quarn {

// A fully connected feed-forward network of sigmoid neurons.
//
// Arithmetic: each neuron's weighted sum is held in long double, which on
// x86-64 is the x87 format with a 64-bit significand, rounding to nearest;
// terms are added in index order and the bias weight is subtracted in that
// precision. -net is rounded to double for exp(), 1 / (1 + e) is formed in
// long double and the output rounded to float.
struct Net {
    int num_inputs;
    int num_outputs;
    int num_hidden_layers;
    int neurons_per_hidden_layer;
    std::vector<NeuronLayer> layers;  // first hidden layer first, output layer last

    Net();  // 2 inputs, 2 outputs, 2 hidden layers of 3 neurons
    Net(int num_inputs, int num_outputs, int num_hidden_layers, int neurons_per_hidden_layer);

    // Appends the layers for the current sizes behind those already held.
    // Throws std::length_error when the weights or layers held would not fit an int count.
    void CreateNet();

    // Stores new sizes; the layers keep their shapes and weights.
    void ModNet(int num_inputs, int num_outputs, int num_hidden_layers, int neurons_per_hidden_layer);

    int GetNumberOfWeights() const;
    std::vector<float> GetWeights() const;
    // Takes the leading GetNumberOfWeights() values; a shorter vector changes nothing.
    void PutWeights(std::vector<float> weights);

    // The forward pass: the last walked layer's outputs, or an empty vector when
    // the input length is not num_inputs or the walked layers do not fit together.
    std::vector<float> Update(std::vector<float> inputs);

    // The same forward pass, one neuron after another through NeuronOutput:
    // the plain form the fast one is checked against.
    std::vector<float> UpdateReference(std::vector<float> inputs) const;

    // Number of layers the walking operations visit: num_hidden_layers + 1,
    // never more than the layers held.
    int WalkedLayers() const;
};

// The output of one neuron for the first num_weights - 1 values of inputs.
float NeuronOutput(const Neuron& neuron, const float* inputs);

}  // namespace quarn

#endif
