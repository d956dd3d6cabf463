#ifndef QUARN_TESTS_KERNEL_REFERENCE_H
#define QUARN_TESTS_KERNEL_REFERENCE_H

// Plain, separately written models of the kernel's rules, used as the source
// of expected values. They favour obviousness over speed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "neuron.h"
#include "random.h"
#include "forward_software.h"

namespace ref {

constexpr std::uint32_t kMul = 214013u;
constexpr std::uint32_t kAdd = 2531011u;

class Lcg {
public:
    explicit Lcg(std::uint32_t state = 1) : state_(state) {}
    int Next()
    {
        state_ = state_ * kMul + kAdd;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }
    void Skip(std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            Next();
    }

private:
    std::uint32_t state_;
};

inline std::uint32_t Bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// The quotient is rounded to 64 bits first; it is never close enough to a
// float rounding boundary for that first rounding to change the float.
inline float Weight(int r1, int r2)
{
    return static_cast<float>(static_cast<long double>(r1 - r2) / 32767.0L);
}

// Weights made from the sequence that starts at state 1, from draw `first_draw` on.
inline std::vector<float> Weights(std::size_t count, std::size_t first_draw = 0)
{
    Lcg lcg;
    lcg.Skip(first_draw);
    std::vector<float> w;
    for (std::size_t i = 0; i < count; ++i) {
        const int r1 = lcg.Next();
        const int r2 = lcg.Next();
        w.push_back(Weight(r1, r2));
    }
    return w;
}

// A state from which the generator's next two draws are r1, then r2.
inline std::optional<std::uint32_t> StateBefore(int r1, int r2)
{
    std::uint32_t inverse = kMul;  // Newton's iteration doubles the correct low bits
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - kMul * inverse;
    for (std::uint32_t high = 0; high < 2; ++high)
        for (std::uint32_t low = 0; low < 0x10000u; ++low) {
            const std::uint32_t s1 = (high << 31) | (static_cast<std::uint32_t>(r1) << 16) | low;
            const std::uint32_t s2 = s1 * kMul + kAdd;
            if (static_cast<int>((s2 >> 16) & 0x7FFFu) == r2)
                return (s1 - kAdd) * inverse;
        }
    return std::nullopt;
}

// One neuron: weights.size() - 1 inputs, then the bias weight. In long double
// where that is the x87 format; elsewhere in the software arithmetic, which
// soft_extended_test.cpp checks against the x87 bit for bit.
inline float NeuronOut(const std::vector<float>& weights, const std::vector<float>& inputs)
{
    const std::size_t m = weights.size() - 1;
    if (inputs.size() < m)
        throw std::out_of_range("neuron reads past its inputs");
    if constexpr (std::numeric_limits<long double>::digits == 64) {
        long double sum = 0.0L;
        for (std::size_t k = 0; k < m; ++k)
            sum = sum + static_cast<long double>(inputs[k]) * static_cast<long double>(weights[k]);
        const long double net = sum - static_cast<long double>(weights.back());
        const double e = std::exp(static_cast<double>(-net));
        return static_cast<float>(1.0L / (1.0L + e));
    } else {
        return quarn::soft::NeuronOutput(inputs.data(), weights.data(), static_cast<int>(m));
    }
}

// The forward pass over the first `walked` layers, from the neurons' weight vectors.
inline std::vector<float> Forward(const std::vector<quarn::NeuronLayer>& layers, std::size_t walked,
                                  std::vector<float> inputs)
{
    std::vector<float> outputs;
    for (std::size_t i = 0; i < walked; ++i) {
        outputs.clear();
        for (const quarn::Neuron& neuron : layers.at(i).neurons)
            outputs.push_back(NeuronOut(neuron.weights, inputs));
        inputs = outputs;
    }
    return outputs;
}

// Whether the kernel's next draws are those at `position` of the sequence from
// state 1. Consumes kernel draws.
inline ::testing::AssertionResult NextDrawsAt(std::size_t position)
{
    Lcg lcg;
    lcg.Skip(position);
    for (std::size_t i = 0; i < 4; ++i) {
        const int want = lcg.Next();
        const int got = quarn::RandomDraw();
        if (want != got)
            return ::testing::AssertionFailure()
                   << "draw " << position + i << ": expected " << want << ", got " << got;
    }
    return ::testing::AssertionSuccess();
}

// Names parameterised cases after their `name` field.
struct ByName {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return info.param.name;
    }
};

}  // namespace ref

#endif
