#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "internal.h"
#include "net.h"
#include "neuron.h"
#include "reference.h"
#include "soft_extended.h"

namespace {

// One neuron evaluated both on its own and as the only walked neuron of a net.
float ThroughNeuron(const std::vector<float>& x, const std::vector<float>& w)
{
    quarn::Neuron neuron(static_cast<int>(x.size()));
    neuron.weights = w;
    return quarn::NeuronOutput(neuron, x.data());
}

float ThroughNet(const std::vector<float>& x, const std::vector<float>& w)
{
    quarn::Net net(static_cast<int>(x.size()), 1, 0, 1);
    if (net.GetNumberOfWeights() != static_cast<int>(w.size()))
        throw std::logic_error("case does not fit the net");
    net.PutWeights(w);
    const std::vector<float> y = net.Update(x);
    if (y.size() != 1)
        throw std::logic_error("expected one output");
    return y[0];
}

// The same neuron through every forward path this machine has, the software
// one among them, each held to the expected bits.
void ExpectEveryPathGives(const std::vector<float>& x, const std::vector<float>& w, std::uint32_t expected)
{
    quarn::Net net(static_cast<int>(x.size()), 1, 0, 1);
    net.PutWeights(w);
    for (quarn::detail::ForwardPath path : quarn::detail::AvailablePaths()) {
        const std::vector<float> y = quarn::detail::Forward(net, x, path);
        ASSERT_EQ(y.size(), 1u) << quarn::detail::PathName(path);
        EXPECT_EQ(ref::Bits(y[0]), expected) << quarn::detail::PathName(path) << ": " << y[0];
    }
}

using quarn::soft::Extended;

// Plain float and double arithmetic, each result stored as its own type even
// where the compiler would keep it wider (x87 code for 32-bit x86).
float F(float v)
{
    volatile float r = v;
    return r;
}

double D(double v)
{
    volatile double r = v;
    return r;
}

Extended One()
{
    return quarn::soft::FromDouble(1.0);
}

// The output from an exponential already taken: 1 / (1 + e) at 64 bits, to float.
float FromExp(const Extended& e)
{
    return quarn::soft::ToFloat(quarn::soft::Divide(One(), quarn::soft::Add(One(), e)));
}

// The output for a net input given as a double.
float SigmoidOf(double net)
{
    return FromExp(quarn::soft::FromDouble(std::exp(-net)));
}

float SigmoidOf(const Extended& net)
{
    return SigmoidOf(quarn::soft::ToDouble(net));
}

// ---- Worked outputs ----------------------------------------------------------

struct WorkedCase {
    const char* name;
    std::vector<float> inputs;
    std::vector<float> weights;  // the bias weight last
    float expected;              // nearest float to the exact logistic, worked out apart
    double approx;               // the same, as a decimal
};

void PrintTo(const WorkedCase& c, std::ostream* os)
{
    *os << c.name;
}

class WorkedOutput : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedOutput, MatchesTheHandValue)
{
    const WorkedCase& c = GetParam();
    EXPECT_NEAR(c.expected, c.approx, 1e-7) << "table entry is wrong";
    EXPECT_EQ(ref::Bits(ref::NeuronOut(c.weights, c.inputs)), ref::Bits(c.expected)) << "reference disagrees";

    const float neuron = ThroughNeuron(c.inputs, c.weights);
    const float net = ThroughNet(c.inputs, c.weights);
    EXPECT_EQ(ref::Bits(neuron), ref::Bits(c.expected)) << neuron;
    EXPECT_EQ(ref::Bits(net), ref::Bits(c.expected)) << net;
    ExpectEveryPathGives(c.inputs, c.weights, ref::Bits(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Neurons, WorkedOutput,
    ::testing::Values(
        // 0.5 * 1 - 0.25 * 2 - 0.1: 1 / (1 + e^0.1)
        WorkedCase{"ThreeWeights", {1.0f, 2.0f}, {0.5f, -0.25f, 0.1f}, 0x1.e66bdcp-2f, 0.4750208},
        // No input is read: 1 / (1 + e^0.5)
        WorkedCase{"BiasOnly", {}, {0.5f}, 0x1.829a06p-2f, 0.3775407},
        WorkedCase{"NetInputOne", {2.0f}, {1.0f, 1.0f}, 0x1.764d5p-1f, 0.7310586},
        WorkedCase{"NetInputMinusOne", {}, {1.0f}, 0x1.136562p-2f, 0.2689414},
        WorkedCase{"NetInputZero", {3.0f, -2.0f}, {2.0f, 3.0f, 0.0f}, 0.5f, 0.5},
        // Saturation: +100 rounds to exactly 1; at -800 exp overflows and the output is exactly 0.
        WorkedCase{"PlusHundredByBias", {}, {-100.0f}, 1.0f, 1.0},
        WorkedCase{"PlusHundredByInput", {100.0f}, {1.0f, 0.0f}, 1.0f, 1.0},
        WorkedCase{"MinusEightHundredByBias", {}, {800.0f}, 0.0f, 0.0},
        WorkedCase{"MinusEightHundredByInput", {400.0f}, {-2.0f, 0.0f}, 0.0f, 0.0},
        WorkedCase{"PlusEightHundred", {}, {-800.0f}, 1.0f, 1.0},
        // Not yet zero at -100: 3.72e-44 is the subnormal 27 * 2^-149.
        WorkedCase{"MinusHundredIsSubnormal", {}, {100.0f}, 0x1.bp-145f, 3.78e-44}),
    ref::ByName());

TEST(WorkedNet, ZeroWeightsGiveOneHalfEverywhere)
{
    quarn::Net net;
    net.PutWeights(std::vector<float>(29, 0.0f));
    for (const std::vector<float>& x : {std::vector<float>{0.0f, 0.0f}, std::vector<float>{1.0f, -1.0f},
                                        std::vector<float>{1e30f, -1e30f}}) {
        const std::vector<float> y = net.Update(x);
        ASSERT_EQ(y.size(), 2u);
        EXPECT_EQ(y[0], 0.5f);
        EXPECT_EQ(y[1], 0.5f);
    }
}

TEST(WorkedNet, OneByOneChainWithUnitWeights)
{
    // Hidden: 2 * 1 - 1 = 1 gives 0.7310586; output: 0.7310586 - 1 gives 0.4331670.
    constexpr float kHidden = 0x1.764d5p-1f;
    constexpr float kOutput = 0x1.bb9022p-2f;
    EXPECT_NEAR(kHidden, 0.7310586, 1e-7);
    EXPECT_NEAR(kOutput, 0.4331670, 1e-7);
    EXPECT_EQ(ref::Bits(SigmoidOf(static_cast<double>(kHidden) - 1.0)), ref::Bits(kOutput));

    quarn::Net net(1, 1, 1, 1);
    net.PutWeights({1.0f, 1.0f, 1.0f, 1.0f});
    const std::vector<float> y = net.Update({2.0f});
    ASSERT_EQ(y.size(), 1u);
    EXPECT_EQ(ref::Bits(y[0]), ref::Bits(kOutput)) << y[0];

    net.ModNet(1, 1, 0, 1);  // walk the hidden layer only
    const std::vector<float> h = net.Update({2.0f});
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(ref::Bits(h[0]), ref::Bits(kHidden)) << h[0];
}

TEST(WorkedNet, BiasOnlyOutputsBehindAnEmptyHiddenLayer)
{
    quarn::Net net(2, 2, 1, 0);
    net.PutWeights({0.5f, -1.0f});
    const std::vector<float> y = net.Update({123.0f, -7.0f});
    ASSERT_EQ(y.size(), 2u);
    EXPECT_EQ(ref::Bits(y[0]), ref::Bits(0x1.829a06p-2f));  // 1 / (1 + e^0.5)
    EXPECT_EQ(ref::Bits(y[1]), ref::Bits(0x1.764d5p-1f));   // 1 / (1 + e^-1)

    // With the weights drawn at construction, the output is 1 / (1 + e^w).
    const quarn::Net drawn(2, 2, 1, 0);
    const std::vector<float> w = drawn.GetWeights();
    const std::vector<float> z = quarn::Net(drawn).Update({0.0f, 0.0f});
    ASSERT_EQ(z.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(ref::Bits(z[i]), ref::Bits(SigmoidOf(-static_cast<double>(w[i]))));
}

// ---- Precision, order and roundings of a neuron's output ------------------
//
// Each case's net input and output are hand-worked bit patterns held as data,
// so that the cases run alike on every platform, whatever its long double.
// The other ways of forming the output, which each case shows to give other
// bits, are worked with the 64-bit steps of the software arithmetic (checked
// against the x87 in soft_extended_test.cpp) and with plain float and double.

// Other ways of forming the output that the kernel must not use.
enum Alternative : unsigned {
    kFloatSum = 1u << 0,          // float accumulator, float products
    kDoubleSum = 1u << 1,         // double accumulator
    kDoubleBeforeBias = 1u << 2,  // 64-bit sum rounded to double before the bias
    kReversed = 1u << 3,          // 64 bits, last term first
    kPairwise = 1u << 4,          // 64 bits, halves summed recursively
    kExact = 1u << 5,             // no rounding at all until the end
    kLongDoubleExp = 1u << 6,     // exp of the 64-bit net input, not of its double
    kDoubleQuotient = 1u << 7,    // 1 / (1 + e) formed in double
};
constexpr unsigned kAllAlternatives = (1u << 8) - 1;

// A net input held with a 64-bit significand: (-1)^negative * significand * 2^exponent.
struct Net64 {
    bool negative;
    std::uint64_t significand;  // 0 for a zero net input
    int exponent;
};

struct PrecisionCase {
    const char* name;
    std::vector<float> inputs;
    std::vector<float> weights;  // the bias weight last
    Net64 net;                   // worked by hand for a 64-bit sum in index order
    double exact_net;            // worked by hand without rounding, then rounded once to double
    std::uint32_t expected;      // the output's bits, worked by hand from net
    unsigned differs;            // the alternatives that must give another output
};

void PrintTo(const PrecisionCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<Extended> Terms(const PrecisionCase& c)
{
    std::vector<Extended> t;
    for (std::size_t k = 0; k < c.inputs.size(); ++k)
        t.push_back(quarn::soft::Product(c.inputs[k], c.weights[k]));
    return t;
}

Extended Bias(const PrecisionCase& c)
{
    return quarn::soft::FromFloat(c.weights.back());
}

Extended Sum(const std::vector<Extended>& t)
{
    Extended s = quarn::soft::FromDouble(0.0);
    for (const Extended& v : t)
        s = quarn::soft::Add(s, v);
    return s;
}

Extended InOrder(const PrecisionCase& c)
{
    return quarn::soft::Subtract(Sum(Terms(c)), Bias(c));
}

Extended Pairwise(const std::vector<Extended>& t, std::size_t lo, std::size_t hi)
{
    if (hi == lo)
        return quarn::soft::FromDouble(0.0);
    if (hi - lo == 1)
        return t[lo];
    const std::size_t mid = lo + (hi - lo) / 2;
    return quarn::soft::Add(Pairwise(t, lo, mid), Pairwise(t, mid, hi));
}

bool Same(const Extended& v, const Net64& n)
{
    if (n.significand == 0)
        return v.kind == Extended::Kind::kZero;
    return v.kind == Extended::Kind::kFinite && v.negative == n.negative && v.significand == n.significand &&
           v.exponent == n.exponent;
}

float Output(const PrecisionCase& c, Alternative a)
{
    const std::size_t m = c.inputs.size();
    switch (a) {
    case kFloatSum: {
        float s = 0.0f;
        for (std::size_t k = 0; k < m; ++k)
            s = F(s + F(c.inputs[k] * c.weights[k]));
        return SigmoidOf(static_cast<double>(F(s - c.weights.back())));
    }
    case kDoubleSum: {
        double s = 0.0;
        for (std::size_t k = 0; k < m; ++k)
            s = D(s + static_cast<double>(c.inputs[k]) * static_cast<double>(c.weights[k]));
        return SigmoidOf(D(s - static_cast<double>(c.weights.back())));
    }
    case kDoubleBeforeBias:
        return SigmoidOf(D(quarn::soft::ToDouble(Sum(Terms(c))) - static_cast<double>(c.weights.back())));
    case kReversed: {
        std::vector<Extended> t = Terms(c);
        return SigmoidOf(quarn::soft::Subtract(Sum(std::vector<Extended>(t.rbegin(), t.rend())), Bias(c)));
    }
    case kPairwise:
        return SigmoidOf(quarn::soft::Subtract(Pairwise(Terms(c), 0, m), Bias(c)));
    case kExact:
        return SigmoidOf(c.exact_net);
    case kLongDoubleExp: {
        // exp(-net) for net = hi + lo, hi its double: exp(-hi) * (1 - lo), to
        // far better than a double ulp, since lo is below hi's last bit.
        const Extended net = InOrder(c);
        const double hi = quarn::soft::ToDouble(net);
        const double lo = quarn::soft::ToDouble(quarn::soft::Subtract(net, quarn::soft::FromDouble(hi)));
        const double e = std::exp(-hi);
        return FromExp(quarn::soft::Add(quarn::soft::FromDouble(e), quarn::soft::FromDouble(D(-e * lo))));
    }
    case kDoubleQuotient:
        return static_cast<float>(D(1.0 / D(1.0 + std::exp(-quarn::soft::ToDouble(InOrder(c))))));
    }
    throw std::logic_error("unknown alternative");
}

// clang-format off
const Alternative kAlternatives[] = {kFloatSum, kDoubleSum,    kDoubleBeforeBias, kReversed,
                                     kPairwise, kExact,        kLongDoubleExp,    kDoubleQuotient};
// clang-format on

class OutputPrecision : public ::testing::TestWithParam<PrecisionCase> {};

TEST_P(OutputPrecision, OnlyTheStatedRoundingsGetIt)
{
    const PrecisionCase& c = GetParam();
    ASSERT_TRUE(Same(InOrder(c), c.net)) << "hand-worked net input is wrong";
    ASSERT_EQ(ref::Bits(SigmoidOf(InOrder(c))), c.expected) << "hand-worked output is wrong";

    // The case discriminates: every listed alternative misses, the others agree.
    for (Alternative a : kAlternatives) {
        const std::uint32_t other = ref::Bits(Output(c, a));
        if (c.differs & a)
            EXPECT_NE(other, c.expected) << "alternative " << a << " is not caught";
        else
            EXPECT_EQ(other, c.expected) << "alternative " << a << " also differs";
    }

    const float neuron = ThroughNeuron(c.inputs, c.weights);
    const float net = ThroughNet(c.inputs, c.weights);
    EXPECT_EQ(ref::Bits(neuron), c.expected) << neuron;
    EXPECT_EQ(ref::Bits(net), c.expected) << net;
    ExpectEveryPathGives(c.inputs, c.weights, c.expected);
}

constexpr std::uint64_t kOne = std::uint64_t{1} << 63;  // the significand of a power of two

// Integers up to 2^70 are exact as products of two floats; 2^60 + 1 fits a
// 64-bit significand but not a 53-bit one, 2^70 + 1 fits neither.
// 0x3F3B26A8 is 1 / (1 + e^-1) and 0x3F000000 is 1 / 2.
const PrecisionCase kPrecisionCases[] = {
    // clang-format off
    {"UnitSurvivesBeside2p60", {0x1p30f, 1.0f, -0x1p30f}, {0x1p30f, 1.0f, 0x1p30f, 0.0f}, {false, kOne, -63}, 1.0,
     0x3F3B26A8u, kFloatSum | kDoubleSum},
    {"UnitLostBeside2p70", {0x1p35f, 1.0f, -0x1p35f}, {0x1p35f, 1.0f, 0x1p35f, 0.0f}, {false, 0, 0}, 1.0,
     0x3F000000u, kExact},
    {"UnitFirstIsLost", {1.0f, 0x1p35f, -0x1p35f}, {1.0f, 0x1p35f, 0x1p35f, 0.0f}, {false, 0, 0}, 1.0, 0x3F000000u,
     kReversed | kPairwise | kExact},
    {"BiasSubtractedAt64Bits", {0x1p30f, 1.0f}, {0x1p30f, 1.0f, 0x1p60f}, {false, kOne, -63}, 1.0, 0x3F3B26A8u,
     kFloatSum | kDoubleSum | kDoubleBeforeBias},
    {"UnitLostThenKept", {0x1p35f, 1.0f, -0x1p35f, 1.0f}, {0x1p35f, 1.0f, 0x1p35f, 1.0f, 0.0f}, {false, kOne, -63},
     2.0, 0x3F3B26A8u, kReversed | kPairwise | kExact},
    // clang-format on
    // Near zero the slope of 1/4 makes a 2^-20 difference show in the float
    // output: 1/2 + 2^-22 is 0x3F000004.
    // clang-format off
    {"SmallTermSurvivesBeside2p40", {0x1p20f, 0x1p-10f, -0x1p20f}, {0x1p20f, 0x1p-10f, 0x1p20f, 0.0f},
     {false, kOne, -83}, 0x1p-20, 0x3F000004u, kFloatSum | kDoubleSum},
    {"SmallTermFirstIsLost", {0x1p-10f, 0x1p22f, -0x1p22f}, {0x1p-10f, 0x1p23f, 0x1p23f, 0.0f}, {false, 0, 0},
     0x1p-20, 0x3F000000u, kReversed | kPairwise | kExact},
    // clang-format on
    // A net input of 64 bits whose double lies across a float rounding boundary of
    // the output from it, by several double ulps either way (found by search).
    // clang-format off
    {"ExpTakesTheDoubleOfTheNetInput", {1.0f, 1.0f, 1.0f}, {-0x1.3fff94p+4f, 0x1.bd8d6cp-21f, 0x1.80ap-48f, 0.0f},
     {true, 0x9fffc9909ca4f3fbull, -59}, -0x1.3fff93213949ep+4, 0x310DA7F7u,
     kFloatSum | kLongDoubleExp},
    // clang-format on
    // 1 + e and its reciprocal rounded to double land on a float midpoint, which
    // the long double quotient misses; with e near 0.007 no ulp of exp() moves it.
    // clang-format off
    {"QuotientInLongDouble", {1.0f, 1.0f, 1.0f}, {0x1.400022p+2f, 0x1.c810f6p-27f, -0x1.5cp-55f, 0.0f},
     {false, 0xa00011072043d7a9ull, -61}, 0x1.4000220e4087bp+2, 0x3F7E4961u,
     kDoubleQuotient},
    // clang-format on
};

INSTANTIATE_TEST_SUITE_P(Cases, OutputPrecision, ::testing::ValuesIn(kPrecisionCases),
                         ref::ByName());

TEST(OutputPrecisionTable, CatchesEveryAlternative)
{
    unsigned caught = 0;
    for (const PrecisionCase& c : kPrecisionCases)
        caught |= c.differs;
    EXPECT_EQ(caught, kAllAlternatives);
}

// Layers behind the first sum with the same precision: every earlier neuron
// outputs exactly 0.5, and the output neuron sees 2^60 + 1 - 2^60.
class DeepLayerPrecision : public ::testing::TestWithParam<int> {};

TEST_P(DeepLayerPrecision, OutputLayerSumsAt64Bits)
{
    const int hidden_layers = GetParam();
    quarn::Net net(1, 1, hidden_layers, 3);
    std::vector<float> w(static_cast<std::size_t>(net.GetNumberOfWeights()), 0.0f);
    const float last[] = {0x1p61f, 2.0f, -0x1p61f, 0.0f};
    std::copy(std::begin(last), std::end(last), w.end() - 4);
    net.PutWeights(w);

    const std::vector<float> y = net.Update({5.0f});
    ASSERT_EQ(y.size(), 1u);
    EXPECT_EQ(ref::Bits(y[0]), ref::Bits(0x1.764d5p-1f)) << y[0];  // net input 1, not 0
    for (quarn::detail::ForwardPath path : quarn::detail::AvailablePaths()) {
        const std::vector<float> z = quarn::detail::Forward(net, {5.0f}, path);
        ASSERT_EQ(z.size(), 1u);
        EXPECT_EQ(ref::Bits(z[0]), ref::Bits(0x1.764d5p-1f)) << quarn::detail::PathName(path);
    }
}

INSTANTIATE_TEST_SUITE_P(HiddenLayers, DeepLayerPrecision, ::testing::Values(1, 2, 3));

}  // namespace
