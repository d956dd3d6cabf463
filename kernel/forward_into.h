#ifndef QUARN_KERNEL_FORWARD_INTO_H
#define QUARN_KERNEL_FORWARD_INTO_H

// The forward pass into a caller's buffer on a given path: what Run and
// Update share, and what the tests run on each path by name.

#include <cstddef>

#include "neuron.h"
#include "paths.h"
#include "run.h"

namespace quarn::detail {

// Run on the path. A path without code in this build walks nothing
// (kNoLayer); only an available path is sure to give the arithmetic's bits.
RunResult ForwardInto(const Net& net, const float* x, std::size_t n, float* out, std::size_t capacity,
                      ForwardPath path);

// Evaluates the walked neurons of one layer from the input x (n_in values)
// into y, the layer's groups on the path: the one layer code of Run, Update
// and training. False when a neuron does not fit the input; y may then hold
// some outputs.
bool EvaluateLayer(const NeuronLayer& layer, const float* x, std::size_t n_in, float* y, ForwardPath path);

// The outputs a run gives, if it runs: the last walked layer's neurons.
std::size_t OutputCount(const Net& net);

}  // namespace quarn::detail

#endif
