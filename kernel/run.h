#ifndef QUARN_KERNEL_RUN_H
#define QUARN_KERNEL_RUN_H

// The forward pass without allocation, and what keeps a net from running.
//
//   float y[10];
//   const quarn::RunResult r = quarn::Run(net, x.data(), x.size(), y, 10);
//   if (!r) { std::puts(quarn::Explain(quarn::CheckRun(net, x.size())).c_str()); ... }
//
// Run gives the same bits as Net::Update, which is built on it, and fails
// exactly where Update returns an empty vector, and for a short buffer.

#include <cstddef>
#include <string>

#include "api.h"
#include "net.h"

namespace quarn {

// Why a net cannot run on an input. In the order they are looked for:
// the input, the walk, the output layer, the caller's buffer, then the walked
// layers in order, neuron by neuron.
enum class RunFailure {
    kNone,
    kInputLength,     // the input's length is not num_inputs (a negative num_inputs fits none)
    kNoLayer,         // num_hidden_layers + 1 <= 0, or the net holds no layer: nothing to walk
    kNoOutputs,       // the last walked layer counts no neuron (Net(2, 0, 1, 3)): nothing to give
    kOutputSpace,     // Run only: the caller's buffer holds fewer values than there are outputs
    kMissingNeurons,  // a walked layer counts more neurons than it holds
    kNoBiasWeight,    // a neuron counts no weight, not even its bias weight
    kMissingWeights,  // a neuron counts more weights than it holds
    kTooManyInputs,   // a neuron reads more inputs than its layer is given
};

// The first failure, where it is and the two numbers that disagree.
struct RunCheck {
    RunFailure failure = RunFailure::kNone;
    int layer = -1;           // the walked layer, from 0; -1 when it is not about one layer
    int neuron = -1;          // the neuron of that layer, from 0; -1 when it is not about one neuron
    long long wanted = 0;     // what the net needs: the inputs, layers, neurons, weights or values
    long long found = 0;      // what it has: the input's length, the layers, neurons or weights held,
                              // the inputs the layer is given, the buffer's size
    std::size_t outputs = 0;  // when it runs: how many outputs it gives

    bool ok() const { return failure == RunFailure::kNone; }
    explicit operator bool() const { return ok(); }
};

// What Run would say for an input of `input_length` values (with room for
// every output); reads the counts only, computes nothing. For each failure:
//   kInputLength     wanted num_inputs, found input_length
//   kNoLayer         wanted num_hidden_layers + 1, found layers.size()
//   kNoOutputs       layer: the last walked; wanted 1, found its num_neurons
//   kMissingNeurons  layer; wanted its num_neurons, found neurons.size()
//   kNoBiasWeight    layer, neuron; wanted 1, found its num_weights
//   kMissingWeights  layer, neuron; wanted its num_weights, found weights.size()
//   kTooManyInputs   layer, neuron; wanted num_weights - 1, found the layer's
//                    inputs (input_length for layer 0, else the outputs of the one before)
QUARN_KERNEL_API RunCheck CheckRun(const Net& net, std::size_t input_length);

// One line in English, e.g. "layer 1 neuron 0 reads 3 inputs, but layer 1 is given 2".
QUARN_KERNEL_API std::string Explain(const RunCheck& check);
QUARN_KERNEL_API const char* FailureName(RunFailure failure);  // "input length", ...

// What Run did: whether it ran, and how many outputs it wrote. With
// kOutputSpace, outputs is the number the buffer must hold; with any other
// failure 0.
struct RunResult {
    RunFailure failure;
    std::size_t outputs;

    bool ok() const { return failure == RunFailure::kNone; }
    explicit operator bool() const { return ok(); }
};

// The forward pass of Net::Update from inputs[0 .. input_length) into
// outputs[0 .. capacity): on success the last walked layer's outputs, the
// same bits as Update. On failure the buffer may hold some values. outputs
// may be the inputs' own storage, but must not overlap it otherwise.
// Allocates nothing, with one exception: a thread's first run of a net with a
// hidden layer of more than 256 neurons grows that thread's buffer for such
// layers (and throws std::bad_alloc if it cannot), which then stays.
QUARN_KERNEL_API RunResult Run(const Net& net, const float* inputs, std::size_t input_length, float* outputs,
                               std::size_t capacity);

}  // namespace quarn

#endif
