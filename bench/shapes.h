#ifndef QUARN_BENCH_SHAPES_H
#define QUARN_BENCH_SHAPES_H

// The networks every benchmark measures, from the default net to the largest
// that still fits a cache-bound run; named inputs-width x hidden layers-outputs.

namespace bench {

struct Shape {
    const char* name;
    int inputs, outputs, hidden_layers, per_hidden;  // as Net takes them
    bool default_net;                                // built by Net()
};

const Shape kShapes[] = {
    {"2-3x2-2", 2, 2, 2, 3, true},
    {"16-32x1-4", 16, 4, 1, 32, false},
    {"64-64x3-64", 64, 64, 3, 64, false},
    {"784-128x2-10", 784, 10, 2, 128, false},
    {"512-512x2-512", 512, 512, 2, 512, false},
    {"1024-1024x1-16", 1024, 16, 1, 1024, false},
};

// Nets so small that the call's own costs (allocations, checks, the
// floating-point state) weigh as much as the sums.
const Shape kTinyShapes[] = {
    {"2-3x1-1", 2, 1, 1, 3, false},
    {"10-20x1-1", 10, 1, 1, 20, false},
    // 10-20x1-1's output layer alone: one neuron of 20 inputs, whose sum waits
    // on each addition in turn (Net(20, 1, 0, 1): no hidden layer).
    {"20-1", 20, 1, 0, 1, false},
};

}  // namespace bench

#endif
