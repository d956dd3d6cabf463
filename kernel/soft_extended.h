#ifndef QUARN_KERNEL_SOFT_EXTENDED_H
#define QUARN_KERNEL_SOFT_EXTENDED_H

// A neuron's output worked out with integers only: the sum held with a
// 64-bit significand, rounding to nearest-even, as the x87 holds it. It gives
// the same bits on every machine, whatever its long double and its compiler
// flags; only exp() is the C library's.

#include <cstdint>

namespace quarn {
namespace soft {

// A number with a 64-bit significand and an exponent too wide to overflow
// for anything a neuron computes: (-1)^negative * significand * 2^exponent,
// the significand's top bit set when the number is finite and not zero.
struct Extended {
    // clang-format off
    enum class Kind : std::uint8_t { kZero, kFinite, kInfinity, kNaN };
    // clang-format on
    Kind kind;
    bool negative;
    int exponent;
    std::uint64_t significand;
};

// Exact conversions in.
Extended FromFloat(float f);
Extended FromDouble(double d);

// x * w, exact: two 24-bit significands make at most 48 bits.
Extended Product(float x, float w);

// Rounded to nearest-even at 64 bits; zeros, infinities and NaN as IEEE 754
// and the x87 give them (x - x is +0, inf - inf is NaN).
Extended Add(Extended a, Extended b);
Extended Subtract(Extended a, Extended b);
Extended Divide(Extended a, Extended b);
Extended Negate(Extended a);

// Rounded to nearest-even, with subnormals, overflow to infinity and signed
// zeros. ToFloat gives every NaN as kNaNBits.
double ToDouble(Extended v);
float ToFloat(Extended v);

// The one quiet NaN every NaN output is given.
constexpr std::uint32_t kNaNBits = 0x7FC00000u;

// 1 / (1 + e) at 64 bits, rounded to float: the output from e = exp(-net).
float Logistic(double e);

// The output of a neuron that reads the m inputs x[0 .. m-1] with the weights
// w[0 .. m-1] and has the bias weight w[m].
float NeuronOutput(const float* x, const float* w, int m);

// y[j] = NeuronOutput(x, w[j], m) for the n neurons w[0 .. n-1].
void NeuronOutputs(int n, const float* x, const float* const* w, int m, float* y);

}  // namespace soft
}  // namespace quarn

#endif
