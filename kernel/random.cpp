#include "random.h"

#include <atomic>

#include "fp_environment.h"

namespace quarn {

namespace {

// The generator's state is one atomic word, and every call takes all its
// draws from it in one step: it moves the state past them first, then makes
// them from the state it found. So calls on several threads never share a
// draw, however long their draws take, and a thread alone gets exactly the
// sequence of the recurrence.
std::atomic<std::uint32_t> g_state{1};

constexpr std::uint32_t kMul = 214013u;
constexpr std::uint32_t kAdd = 2531011u;

// k steps of the recurrence as one map: step^k(s) = s * mul + add.
// Unsigned arithmetic wraps modulo 2^32, as the generator needs.
struct Jump {
    std::uint32_t mul;
    std::uint32_t add;
};

constexpr Jump Then(Jump first, Jump second)
{
    return {first.mul * second.mul, first.add * second.mul + second.add};
}

constexpr Jump kStep{kMul, kAdd};

// step^(2^k) for every bit k of a step count: a neuron's jump is then one
// composition per set bit of its draw count.
struct Powers {
    Jump of[33];
};

constexpr Powers MakePowers()
{
    Powers p{};
    p.of[0] = kStep;
    for (int k = 1; k < 33; ++k)
        p.of[k] = Then(p.of[k - 1], p.of[k - 1]);
    return p;
}

constexpr Powers kPowers = MakePowers();

// Takes the next `draws` draws (at most 2^33 - 1) for the caller alone and
// returns the state before them.
std::uint32_t Take(std::uint64_t draws)
{
    Jump jump{1u, 0u};
    for (int k = 0; draws != 0; ++k, draws >>= 1)
        if (draws & 1u)
            jump = Then(jump, kPowers.of[k]);
    std::uint32_t s = g_state.load(std::memory_order_relaxed);
    // Relaxed: the state is the only thing shared, and the modification order
    // of one atomic is total, so no two calls take the same state.
    while (!g_state.compare_exchange_weak(s, s * jump.mul + jump.add, std::memory_order_relaxed)) {
    }
    return s;
}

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
    return Draw15(Take(1) * kMul + kAdd);
}

void RandomWeights(float* out, int n)
{
    if (n <= 0)
        return;
    // Rounded to nearest whatever rounding the caller has set.
    const detail::FpEnvironment fp;
    // Jump-ahead constants, so that the four draws of two weights come from
    // one state in parallel, not one by one.
    constexpr Jump two = Then(kStep, kStep), three = Then(two, kStep), four = Then(three, kStep);
    std::uint32_t s = Take(2 * static_cast<std::uint64_t>(n));
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const std::uint32_t s1 = s * kStep.mul + kStep.add, s2 = s * two.mul + two.add;
        const std::uint32_t s3 = s * three.mul + three.add, s4 = s * four.mul + four.add;
        out[i] = Weight(Draw15(s1), Draw15(s2));
        out[i + 1] = Weight(Draw15(s3), Draw15(s4));
        s = s4;
    }
    if (i < n) {
        const std::uint32_t s1 = s * kStep.mul + kStep.add, s2 = s * two.mul + two.add;
        out[i] = Weight(Draw15(s1), Draw15(s2));
    }
}

void RandomReset(std::uint32_t state)
{
    g_state.store(state, std::memory_order_relaxed);
}

}  // namespace quarn
