#include "random.h"

#include "internal.h"

namespace quarn {

namespace {

std::uint32_t g_state = 1;

constexpr std::uint32_t kMul = 214013u;
constexpr std::uint32_t kAdd = 2531011u;

int Draw15(std::uint32_t state)
{
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

// (r1 - r2) / 32767 rounded to float. The double product is within 2^-52 of
// the quotient, and no quotient of two draws lies within 2^-39 of a point
// halfway between floats, so this rounds as the float division does.
float Weight(int r1, int r2)
{
    return static_cast<float>(static_cast<double>(r1 - r2) * (1.0 / kRandomMax));
}

}  // namespace

int RandomDraw()
{
    // Unsigned arithmetic wraps modulo 2^32, as the generator needs.
    g_state = g_state * kMul + kAdd;
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

void RandomWeights(float* out, int n)
{
    // Rounded to nearest whatever rounding the caller has set.
    const detail::FpEnvironment fp;
    // Jump-ahead constants: step^k(s) = s * mul_k + add_k, so that the four
    // draws of two weights come from one state in parallel, not one by one.
    constexpr std::uint32_t mul2 = kMul * kMul, add2 = kAdd * kMul + kAdd;
    constexpr std::uint32_t mul3 = mul2 * kMul, add3 = add2 * kMul + kAdd;
    constexpr std::uint32_t mul4 = mul3 * kMul, add4 = add3 * kMul + kAdd;
    std::uint32_t s = g_state;
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const std::uint32_t s1 = s * kMul + kAdd, s2 = s * mul2 + add2;
        const std::uint32_t s3 = s * mul3 + add3, s4 = s * mul4 + add4;
        out[i] = Weight(Draw15(s1), Draw15(s2));
        out[i + 1] = Weight(Draw15(s3), Draw15(s4));
        s = s4;
    }
    if (i < n) {
        const std::uint32_t s1 = s * kMul + kAdd, s2 = s * mul2 + add2;
        out[i] = Weight(Draw15(s1), Draw15(s2));
        s = s2;
    }
    g_state = s;
}

void RandomReset(std::uint32_t state)
{
    g_state = state;
}

}  // namespace quarn
