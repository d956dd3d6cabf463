#ifndef QUARN_KERNEL_NET_H
#define QUARN_KERNEL_NET_H

#include <vector>

#include "api.h"
#include "neuron.h"

namespace quarn {

// A fully connected feed-forward network of sigmoid neurons.
//
// Shape: Net(I, O, H, P) builds a first layer of P neurons with I inputs each,
// H - 1 more layers of P neurons, then O output neurons. Each neuron's weights
// are its input weights, then its bias weight, which enters with the fixed
// input -1: a neuron's net input is sum(x[k] * w[k]) - bias, and its output
// 1 / (1 + exp(-net)), the logistic function with gain 1. New weights follow a
// triangular distribution over [-1, +1] (random.h, neuron.h).
//
// What surprises users of FANN:
// - num_hidden_layers counts the hidden layers alone, and every walking
//   operation (below) walks num_hidden_layers + 1 layers. With 0 that is the
//   first layer only: Update returns its P outputs, GetWeights its P (I + 1)
//   weights, and num_outputs has no effect, though the output layer is built.
//   A negative count walks nothing.
// - ModNet only stores the four sizes: no layer is built, removed or resized.
//   Only CreateNet builds layers, and it appends them behind the old ones.
//   What Update then does is under Update below.
// - Errors have no codes: Update returns an empty vector (below), a short
//   PutWeights changes nothing without a word, and construction throws only
//   std::length_error (below) and std::bad_alloc. CheckRun (run.h) tells
//   which of Update's reasons it is.
//
// Threads: constructing networks (Net, CreateNet, NeuronLayer, Neuron) on
// several threads at once is free of data races. Every neuron takes its draws
// from the one generator of the process in one step, so one thread alone gets
// the same weights as ever, but concurrent constructions interleave their
// neurons' draws in an order nobody promises: for weights that are the same
// in every run, build the networks on one thread, or set them with PutWeights.
// The const members may run on one Net from any number of threads at once,
// as long as nothing changes it meanwhile (PutWeights, ModNet, CreateNet, the
// fields); each thread's Update keeps its own floating-point state and buffers.
//
// Memory: each weight is one float in its neuron's vector, and each neuron a
// 32-byte Neuron (on 64-bit systems) beside the allocator's own bookkeeping
// for that vector, so a network of W weights in N neurons holds about
// 4 W + 50 N bytes of heap: 4.04 to 4.10 bytes per weight from 100 000
// weights up (bench/net_memory measures it). Copies are deep. GetWeights makes
// a further 4 W; Update allocates the copy of its input (its result takes that
// storage when it fits, else a vector of its own) and, for a hidden layer of
// more than 256 neurons, a buffer per thread that grows to the widest such
// layer and stays until the thread ends. Run (run.h) allocates nothing.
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
struct QUARN_KERNEL_API Net {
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
    // Every walked weight, in walking order (layer by layer, neuron by neuron,
    // each neuron's bias weight last), as a new vector: a second copy of them,
    // 4 bytes per weight.
    std::vector<float> GetWeights() const;
    // Sets the walked weights from the leading GetNumberOfWeights() values, in
    // the order GetWeights gives them; the rest are ignored. A shorter vector
    // changes nothing, and nothing says so. Taken by value: pass std::move(v)
    // to spare the copy of v.
    void PutWeights(std::vector<float> weights);

    // The forward pass: the last walked layer's outputs, or an empty vector when
    // the input length is not num_inputs or the walked layers do not fit
    // together: a neuron without its bias weight, one that counts more weights
    // or a layer that counts more neurons than it holds, or a neuron that reads
    // more inputs than the layer before gives. A last walked layer without
    // neurons (Net(2, 0, 1, 3)) gives the empty vector too. Changes nothing.
    // CheckRun (run.h) says which it is; Run (run.h) is the same pass into a
    // buffer of the caller's.
    //
    // Each neuron reads the first num_weights - 1 values of its layer's input
    // and ignores the rest; layer 0's input is `inputs`, each later layer's the
    // outputs of the one before. After ModNet(I, O, H, P):
    // - the input must hold exactly I values. Layer 0's neurons still read as
    //   many as they were built for: all I when that is their count, the first
    //   ones when I is more (Net(2, 1, 1, 4) then ModNet(5, 1, 1, 4): inputs 0
    //   and 1 are read, 2 to 4 ignored, and the output does not depend on
    //   them), and none of it when I is less: the empty vector.
    // - min(H + 1, layers held) layers are walked: with fewer than built the
    //   outputs are those of a hidden layer (ModNet(2, 5, 1, 9) on Net(): the
    //   3 of the second), with H + 1 <= 0 none and the empty vector.
    // - O and P change nothing until CreateNet builds new layers.
    std::vector<float> Update(std::vector<float> inputs) const;
};

// The output of one neuron for the first num_weights - 1 values of inputs,
// computed as Update does; the NaN above for a neuron without its bias weight
// or with fewer weights than it counts.
QUARN_KERNEL_API float NeuronOutput(const Neuron& neuron, const float* inputs);

}  // namespace quarn

#endif
