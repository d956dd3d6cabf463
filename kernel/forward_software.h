#ifndef QUARN_KERNEL_FORWARD_SOFTWARE_H
#define QUARN_KERNEL_FORWARD_SOFTWARE_H

// The software path: neuron outputs in the integer arithmetic of
// soft_extended.h, the same bits on every machine; only exp() is the C
// library's. It is what runs where long double is not the x87 format.

namespace quarn {
namespace soft {

// 1 / (1 + e) at 64 bits, rounded to float: the output from e = exp(-net).
float Logistic(double e);

// y[j] for the n neurons w[0 .. n-1], which all read the m inputs x[0 .. m-1]
// with their weights w[j][0 .. m-1] and have the bias weight w[j][m].
void NeuronOutputs(int n, const float* x, const float* const* w, int m, float* y);

// The same for one neuron.
float NeuronOutput(const float* x, const float* w, int m);

}  // namespace soft
}  // namespace quarn

#endif
