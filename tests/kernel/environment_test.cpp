// Outputs that must not depend on the caller: the floating-point state of the
// calling thread, and which NaN went in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "internal.h"
#include "net.h"
#include "reference.h"
#include "train.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

using quarn::detail::ForwardPath;

std::vector<std::uint32_t> BitsOf(const std::vector<float>& v)
{
    std::vector<std::uint32_t> b;
    for (float f : v)
        b.push_back(ref::Bits(f));
    return b;
}

float FromBits(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// A generator of its own, so that the cases do not depend on the kernel's.
struct Lcg {
    std::uint64_t state;
    std::uint32_t Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    }
    // A float of either sign with an exponent from lo to hi.
    float Scaled(int lo, int hi)
    {
        const int e = lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1));
        const float v = std::ldexp(1.0f + static_cast<float>(Next() >> 8) / 8388608.0f, e);
        return (Next() & 1) ? v : -v;
    }
};

// Networks whose outputs show the state: sums that cancel down to their last
// bits (precision and rounding of the x87 sum), and denormal inputs and
// weights (flush-to-zero and denormals-are-zero), for fan-ins below four,
// which are summed one by one, and above, which are summed in groups.
struct Sensitive {
    quarn::Net net;
    std::vector<std::vector<float>> inputs;
};

// Read only by the x86 tests below; other targets have no state to set.
[[maybe_unused]] std::vector<Sensitive> SensitiveNets()
{
    std::vector<Sensitive> nets;
    Lcg lcg{5};
    for (int fan_in : {2, 3, 5, 9, 33}) {
        // Term 0 is 2^44 and the bias takes it away again.
        Sensitive c{quarn::Net(fan_in, 1, 0, 11), {}};
        for (quarn::Neuron& n : c.net.layers[0].neurons) {
            n.weights.front() = 0x1p44f;
            for (std::size_t k = 1; k + 1 < n.weights.size(); ++k)
                n.weights[k] = lcg.Scaled(-10, -2);
            n.weights.back() = 0x1p44f;
        }
        for (int t = 0; t < 6; ++t) {
            std::vector<float> x(static_cast<std::size_t>(fan_in));
            for (float& v : x)
                v = lcg.Scaled(-3, 0);
            x[0] = 1.0f;
            c.inputs.push_back(x);
        }
        nets.push_back(c);

        // Denormal inputs against weights near the top of the range, so that
        // their products are of the order of one, and denormal weights.
        Sensitive d{quarn::Net(fan_in, 1, 0, 10), {}};
        for (quarn::Neuron& n : d.net.layers[0].neurons) {
            for (std::size_t k = 0; k + 1 < n.weights.size(); ++k)
                n.weights[k] = k % 2 ? lcg.Scaled(-149, -127) : lcg.Scaled(124, 127);
            n.weights.back() = lcg.Scaled(-3, 0);
        }
        for (int t = 0; t < 6; ++t) {
            std::vector<float> x(static_cast<std::size_t>(fan_in));
            for (float& v : x)
                v = t % 2 ? lcg.Scaled(-3, 0) : lcg.Scaled(-135, -127);
            d.inputs.push_back(x);
        }
        nets.push_back(d);
    }
    return nets;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

std::uint16_t GetX87()
{
    std::uint16_t cw;
    // clang-format off
    asm volatile("fnstcw %0" : "=m"(cw));
    // clang-format on
    return cw;
}

// Clears the flags first: a raised flag whose exception gets unmasked traps at
// the next x87 instruction.
void SetX87(std::uint16_t cw)
{
    // clang-format off
    asm volatile("fnclex\n\tfldcw %0" : : "m"(cw) : "memory");
    // clang-format on
}

unsigned GetMxcsr()
{
#if defined(__SSE__)
    return _mm_getcsr();
#else
    return 0x1F80u;
#endif
}

void SetMxcsr(unsigned csr)
{
#if defined(__SSE__)
    // clang-format off
    asm volatile("ldmxcsr %0" : : "m"(csr) : "memory");
    // clang-format on
#else
    (void)csr;
#endif
}

struct FpState {
    const char* name;
    std::uint16_t x87;  // the control word
    unsigned mxcsr;     // control bits; flags clear
    // Whether the cases below show the state in an unguarded sum. SSE rounding
    // reaches an output only through the last bit of exp(), which the float
    // output seldom keeps, and unmasking exceptions changes no value.
    bool shown;
};

void PrintTo(const FpState& s, std::ostream* os)
{
    *os << s.name;
}

// x87: precision in bits 8-9 (00 = 24 bits, 10 = 53, 11 = 64), rounding in
// 10-11, exception masks in 0-5. MXCSR: DAZ bit 6, masks 7-12, rounding 13-14, FTZ 15.
const FpState kStates[] = {
    {"X87Precision24", 0x007F, 0x1F80, true},
    {"X87Precision53", 0x027F, 0x1F80, true},
    {"X87RoundTowardZero", 0x0F7F, 0x1F80, true},
    {"X87RoundUp", 0x0B7F, 0x1F80, true},
    {"MxcsrFlushToZeroDenormalsAreZero", 0x037F, 0x9FC0, true},
    {"MxcsrRoundDown", 0x037F, 0x3F80, false},
    {"Precision53AndFlushToZero", 0x027F, 0x9FC0, true},
    // What a thread started by the Windows runtime has, with -ffast-math start-up code on top.
    {"WindowsThreadFastMath", 0x027F, 0x9FC0 | 0x6000, true},
    {"ExceptionsUnmasked", 0x0360, 0x1800, false},
};

class CallerFpState : public ::testing::TestWithParam<FpState> {};

// Runs `call` with the caller's FP state set to `state`, puts the test's own
// state back, and checks that the call left the caller's state as it found it.
template <class Call>
void AsCallerWith(const FpState& state, Call call)
{
    const std::uint16_t x87_before = GetX87();
    const unsigned mxcsr_before = GetMxcsr();
    SetX87(state.x87);
    SetMxcsr(state.mxcsr);
    call();
    const std::uint16_t x87_after = GetX87();
    const unsigned mxcsr_after = GetMxcsr();
    SetX87(x87_before);
    SetMxcsr(mxcsr_before);

    EXPECT_EQ(x87_after, state.x87);
#if defined(__SSE__)
    EXPECT_EQ(mxcsr_after & 0xFFC0u, state.mxcsr);  // flags raised meanwhile may stay
#else
    (void)mxcsr_after;  // a build without SSE leaves the MXCSR alone
#endif
}

TEST_P(CallerFpState, SameBitsAndTheCallersStateBack)
{
    const FpState& state = GetParam();
    for (const Sensitive& c : SensitiveNets()) {
        for (const std::vector<float>& x : c.inputs) {
            const std::vector<float> want = quarn::detail::UpdateReference(c.net, x);
            ASSERT_FALSE(want.empty());
            std::vector<std::vector<float>> got;
            float one = 0.0f;
            AsCallerWith(state, [&] {
                quarn::Net net = c.net;
                got.push_back(net.Update(x));
                for (ForwardPath path : quarn::detail::AvailablePaths())
                    got.push_back(quarn::detail::Forward(net, x, path));
                got.push_back(quarn::detail::UpdateReference(net, x));
                one = quarn::NeuronOutput(net.layers[0].neurons[0], x.data());
            });
            for (const std::vector<float>& y : got)
                EXPECT_EQ(BitsOf(y), BitsOf(want));
            if (c.net.num_hidden_layers == 0) {
                EXPECT_EQ(ref::Bits(one), ref::Bits(want[0]));
            }
        }
    }
}

TEST_P(CallerFpState, ConstructionDrawsTheSameWeights)
{
    // Each weight is (r1 - r2) / 32767 rounded to nearest, whatever the caller set.
    const FpState& state = GetParam();
    quarn::RandomReset();
    const quarn::Net plain(40, 30, 2, 50);
    quarn::RandomReset();
    const float one = quarn::RandomWeight();

    std::vector<float> weights;
    float again = 0.0f;
    AsCallerWith(state, [&] {
        quarn::RandomReset();
        weights = quarn::Net(40, 30, 2, 50).GetWeights();
        quarn::RandomReset();
        again = quarn::RandomWeight();
    });
    EXPECT_EQ(BitsOf(weights), BitsOf(plain.GetWeights()));
    EXPECT_EQ(ref::Bits(again), ref::Bits(one));
}

TEST_P(CallerFpState, TrainingGivesTheSameWeights)
{
    // Each algorithm's steps are float operations rounded to nearest, whatever
    // the caller set; the epoch callback runs under the caller's own state.
    const FpState& state = GetParam();
    quarn::SampleSet set(3, 2);
    Lcg lcg{9};
    for (int s = 0; s < 12; ++s)
        set.Add({lcg.Scaled(-4, 0), lcg.Scaled(-4, 0), lcg.Scaled(-30, 0)},
                {std::fabs(lcg.Scaled(-4, -1)), std::fabs(lcg.Scaled(-4, -1))});
    for (quarn::TrainAlgorithm a :
         {quarn::TrainAlgorithm::kIncremental, quarn::TrainAlgorithm::kBatch, quarn::TrainAlgorithm::kRprop}) {
        quarn::TrainOptions o;
        o.algorithm = a;
        o.max_epochs = 6;
        o.momentum = 0.4f;
        o.shuffle = true;
        quarn::Net want(3, 2, 2, 5);
        quarn::RandomizeWeights(want, 21);
        quarn::Net net = want;
        const quarn::TrainResult plain = quarn::Train(want, set, o);
        quarn::TrainResult got;
        std::uint16_t x87_in_callback = 0;
        o.on_epoch = [&](int, double) {
            x87_in_callback = GetX87();
            return true;
        };
        AsCallerWith(state, [&] { got = quarn::Train(net, set, o); });
        EXPECT_EQ(BitsOf(net.GetWeights()), BitsOf(want.GetWeights())) << quarn::AlgorithmName(a);
        EXPECT_EQ(got.mse, plain.mse) << quarn::AlgorithmName(a);
        EXPECT_EQ(x87_in_callback, state.x87) << quarn::AlgorithmName(a);
    }
}

INSTANTIATE_TEST_SUITE_P(States, CallerFpState, ::testing::ValuesIn(kStates), ref::ByName());

TEST(CallerFpStateCases, ShowEachStateWhenTheStateIsNotPinned)
{
    // The cases above are only worth something if each state changes some
    // output of a plain sum that does not pin it: here the reference's
    // arithmetic without the kernel's guard.
    for (const FpState& state : kStates) {
        if (!state.shown)
            continue;
        bool differs = false;
        for (const Sensitive& c : SensitiveNets()) {
            for (const std::vector<float>& x : c.inputs) {
                // clang-format off
              for (const quarn::Neuron& n : c.net.layers[0].neurons) {
                auto plain = [&] {
                    volatile long double s = 0.0L;
                    for (int k = 0; k + 1 < n.num_weights; ++k) {
                        volatile double p = static_cast<double>(x[static_cast<std::size_t>(k)]) * n.weights[k];
                        s = s + p;
                    }
                    volatile double e = std::exp(static_cast<double>(-(s - n.weights.back())));
                    return static_cast<float>(1.0L / (1.0L + e));
                };
                const float before = plain();
                SetX87(state.x87);
                SetMxcsr(state.mxcsr);
                const float during = plain();
                SetX87(0x037F);
                SetMxcsr(0x1F80);
                differs |= ref::Bits(before) != ref::Bits(during);
              }
                // clang-format on
            }
        }
#if !defined(__SSE__)
        if (state.x87 == 0x037F)
            continue;  // no SSE unit to change
#endif
        EXPECT_TRUE(differs) << state.name;
    }
}

#endif

// ---- NaN outputs -------------------------------------------------------------

struct NanCase {
    const char* name;
    // clang-format off
    int inputs, neurons, hidden;  // Net(inputs, neurons, hidden, neurons)
    // clang-format on
    std::vector<std::uint32_t> x;  // the first input values; the rest 0.5
    std::uint32_t weight;          // given to every weight when not 0
};

void PrintTo(const NanCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr std::uint32_t kInf = 0x7F800000u;

const NanCase kNanCases[] = {
    // Two NaNs with different payloads meet in one sum: which payload survives
    // depends on the instruction, so on the path.
    {"TwoPayloadsFewInputs", 2, 3, 0, {0x7FC01234u, 0xFFC00077u}, 0},
    {"TwoPayloadsInGroupsOfEight", 9, 8, 0, {0x7FC01234u, 0xFFC00077u}, 0},
    {"TwoPayloadsInGroupsOfSeven", 12, 7, 0, {0x7FC00001u, 0x7FDFFFFFu}, 0},
    {"SignallingNan", 5, 5, 1, {0x7F800001u}, 0},
    {"NegativeNanThroughThreeLayers", 6, 9, 2, {0xFFFFFFFFu}, 0},
    {"InfinityTimesZero", 4, 6, 0, {kInf}, 0x00000000u | 0x80000000u},
    {"InfinitiesOfOppositeSign", 7, 4, 0, {kInf, kInf | 0x80000000u}, 0x3F800000u},
    {"NanWeights", 10, 16, 0, {}, 0x7FA00005u},
};

class NanOutputs : public ::testing::TestWithParam<NanCase> {};

TEST_P(NanOutputs, AreAllTheOneQuietNan)
{
    const NanCase& c = GetParam();
    quarn::Net net(c.inputs, c.neurons, c.hidden, c.neurons);
    if (c.weight != 0)
        net.PutWeights(std::vector<float>(static_cast<std::size_t>(net.GetNumberOfWeights()), FromBits(c.weight)));
    std::vector<float> x(static_cast<std::size_t>(c.inputs), 0.5f);
    for (std::size_t k = 0; k < c.x.size(); ++k)
        x[k] = FromBits(c.x[k]);

    // Every neuron reads a NaN, or the infinities, so every output is NaN.
    const std::vector<std::uint32_t> want(static_cast<std::size_t>(c.neurons), 0x7FC00000u);
    EXPECT_EQ(BitsOf(net.Update(x)), want);
    EXPECT_EQ(BitsOf(quarn::detail::UpdateReference(net, x)), want);
    for (ForwardPath path : quarn::detail::AvailablePaths())
        EXPECT_EQ(BitsOf(quarn::detail::Forward(net, x, path)), want) << quarn::detail::PathName(path);
    if (c.hidden == 0) {
        for (const quarn::Neuron& n : net.layers[0].neurons)
            EXPECT_EQ(ref::Bits(quarn::NeuronOutput(n, x.data())), 0x7FC00000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, NanOutputs, ::testing::ValuesIn(kNanCases), ref::ByName());

}  // namespace
