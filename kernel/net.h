#ifndef QUARN_KERNEL_NET_H
#define QUARN_KERNEL_NET_H

#include <vector>

#include "neuron.h"

namespace quarn {

// A fully connected feed-forward network of sigmoid neurons.
//
// Arithmetic: each neuron's weighted sum is held with a 64-bit significand,
// rounding to nearest; terms are added in index order and the bias weight is
// subtracted in that precision. -net is rounded to double for exp(), 1 / (1 + e)
// is formed with the same 64-bit significand and the output rounded to float.
// Update sets the floating-point state this needs (x87 precision and rounding,
// SSE rounding without flush-to-zero or denormals-are-zero) for the duration
// of the call and gives the caller's state back, so the outputs do not depend
// on it. Every NaN output is the one quiet NaN with the bits 0x7FC00000,
// whatever NaNs went in.
//
// The walking operations (Update, GetWeights, PutWeights, GetNumberOfWeights)
// follow the stored counts: num_hidden_layers + 1 layers, num_neurons neurons
// of a layer and num_weights weights of a neuron, each never more than its
// vector holds, and a count of zero or less walks nothing.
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

    int GetNumberOfWeights() const;  // always GetWeights().size()
    std::vector<float> GetWeights() const;
    // Takes the leading GetNumberOfWeights() values; a shorter vector changes nothing.
    void PutWeights(std::vector<float> weights);

    // The forward pass: the last walked layer's outputs, or an empty vector when
    // the input length is not num_inputs or the walked layers do not fit
    // together: a neuron without its bias weight, one that counts more weights
    // or a layer that counts more neurons than it holds, or a neuron that reads
    // more inputs than the layer before gives.
    std::vector<float> Update(std::vector<float> inputs);
};

// The output of one neuron for the first num_weights - 1 values of inputs,
// computed as Update does; the NaN above for a neuron without its bias weight
// or with fewer weights than it counts.
float NeuronOutput(const Neuron& neuron, const float* inputs);

}  // namespace quarn

#endif
