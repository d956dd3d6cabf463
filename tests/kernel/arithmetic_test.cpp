#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "net.h"
#include "neuron.h"
#include "reference.h"

namespace {

static_assert(std::numeric_limits<long double>::digits == 64,
              "these cases are built for a 64-bit long double significand");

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
    EXPECT_EQ(ref::Bits(ref::Sigmoid(static_cast<long double>(kHidden) - 1.0L)), ref::Bits(kOutput));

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
        EXPECT_EQ(ref::Bits(z[i]), ref::Bits(ref::Sigmoid(-static_cast<long double>(w[i]))));
}

// ---- Precision, order and roundings of a neuron's output ------------------

// Other ways of forming the output that the kernel must not use.
enum Alternative : unsigned {
    kFloatSum = 1u << 0,          // float accumulator, float products
    kDoubleSum = 1u << 1,         // double accumulator
    kDoubleBeforeBias = 1u << 2,  // long double sum rounded to double before the bias
    kReversed = 1u << 3,          // long double, last term first
    kPairwise = 1u << 4,          // long double, halves summed recursively
    kExact = 1u << 5,             // no rounding at all until the end
    kLongDoubleExp = 1u << 6,     // exp of the long double net input, not of its double
    kDoubleQuotient = 1u << 7,    // 1 / (1 + e) formed in double
};
constexpr unsigned kAllAlternatives = (1u << 8) - 1;

__extension__ typedef __int128 Int128;

struct PrecisionCase {
    const char* name;
    std::vector<float> inputs;
    std::vector<float> weights;  // the bias weight last
    long double net;             // worked by hand for a 64-bit sum in index order
    unsigned differs;            // the alternatives that must give another output
    int input_scale;             // 2^input_scale makes every input an integer
    int weight_scale;            // likewise for the weights
};

void PrintTo(const PrecisionCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<long double> Terms(const PrecisionCase& c)
{
    std::vector<long double> t;
    for (std::size_t k = 0; k < c.inputs.size(); ++k)
        t.push_back(static_cast<long double>(c.inputs[k]) * static_cast<long double>(c.weights[k]));
    return t;
}

long double Bias(const PrecisionCase& c)
{
    return c.weights.back();
}

long double InOrder(const PrecisionCase& c)
{
    long double s = 0.0L;
    for (long double t : Terms(c))
        s += t;
    return s - Bias(c);
}

long double Pairwise(const std::vector<long double>& t, std::size_t lo, std::size_t hi)
{
    if (hi == lo)
        return 0.0L;
    if (hi - lo == 1)
        return t[lo];
    const std::size_t mid = lo + (hi - lo) / 2;
    return Pairwise(t, lo, mid) + Pairwise(t, mid, hi);
}

Int128 ScaledInteger(long double v, int scale)
{
    const long double s = std::ldexp(v, scale);
    if (s != std::trunc(s) || std::fabs(s) >= 0x1p66L)
        throw std::logic_error("value is not a small integer at this scale");
    return static_cast<Int128>(s);
}

long double ExactNet(const PrecisionCase& c)
{
    Int128 s = 0;
    for (std::size_t k = 0; k < c.inputs.size(); ++k) {
        const Int128 x = ScaledInteger(c.inputs[k], c.input_scale);
        const Int128 w = ScaledInteger(c.weights[k], c.weight_scale);
        if (std::fabs(static_cast<long double>(x) * static_cast<long double>(w)) >= 0x1p124L)
            throw std::logic_error("product too large for the exact sum");
        s += x * w;
    }
    s -= ScaledInteger(Bias(c), c.input_scale + c.weight_scale);
    return std::ldexp(static_cast<long double>(s), -(c.input_scale + c.weight_scale));
}

float Output(const PrecisionCase& c, Alternative a)
{
    const std::vector<long double> t = Terms(c);
    switch (a) {
    case kFloatSum: {
        float s = 0.0f;
        for (std::size_t k = 0; k < c.inputs.size(); ++k)
            s += c.inputs[k] * c.weights[k];
        return ref::Sigmoid(s - c.weights.back());
    }
    case kDoubleSum: {
        double s = 0.0;
        for (std::size_t k = 0; k < c.inputs.size(); ++k)
            s += static_cast<double>(c.inputs[k]) * static_cast<double>(c.weights[k]);
        return ref::Sigmoid(s - static_cast<double>(c.weights.back()));
    }
    case kDoubleBeforeBias: {
        long double s = 0.0L;
        for (long double v : t)
            s += v;
        return ref::Sigmoid(static_cast<double>(s) - static_cast<double>(c.weights.back()));
    }
    case kReversed: {
        long double s = 0.0L;
        for (std::size_t k = t.size(); k-- > 0;)
            s += t[k];
        return ref::Sigmoid(s - Bias(c));
    }
    case kPairwise:
        return ref::Sigmoid(Pairwise(t, 0, t.size()) - Bias(c));
    case kExact:
        return ref::Sigmoid(ExactNet(c));
    case kLongDoubleExp:
        return static_cast<float>(1.0L / (1.0L + std::exp(-InOrder(c))));
    case kDoubleQuotient:
        return static_cast<float>(1.0 / (1.0 + std::exp(static_cast<double>(-InOrder(c)))));
    }
    throw std::logic_error("unknown alternative");
}

const Alternative kAlternatives[] = {kFloatSum, kDoubleSum,    kDoubleBeforeBias, kReversed,
                                     kPairwise, kExact,        kLongDoubleExp,    kDoubleQuotient};

class OutputPrecision : public ::testing::TestWithParam<PrecisionCase> {};

TEST_P(OutputPrecision, OnlyTheStatedRoundingsGetIt)
{
    const PrecisionCase& c = GetParam();
    ASSERT_EQ(InOrder(c), c.net) << "hand-worked net input is wrong";
    const float expected = ref::Sigmoid(c.net);

    // The case discriminates: every listed alternative misses, the others agree.
    for (Alternative a : kAlternatives) {
        const float other = Output(c, a);
        if (c.differs & a)
            EXPECT_NE(ref::Bits(other), ref::Bits(expected)) << "alternative " << a << " is not caught";
        else
            EXPECT_EQ(ref::Bits(other), ref::Bits(expected)) << "alternative " << a << " also differs";
    }

    const float neuron = ThroughNeuron(c.inputs, c.weights);
    const float net = ThroughNet(c.inputs, c.weights);
    EXPECT_EQ(ref::Bits(neuron), ref::Bits(expected)) << neuron << " vs " << expected;
    EXPECT_EQ(ref::Bits(net), ref::Bits(expected)) << net << " vs " << expected;
}

// Integers up to 2^70 are exact as products of two floats; 2^60 + 1 fits a
// 64-bit significand but not a 53-bit one, 2^70 + 1 fits neither.
const PrecisionCase kPrecisionCases[] = {
    {"UnitSurvivesBeside2p60", {0x1p30f, 1.0f, -0x1p30f}, {0x1p30f, 1.0f, 0x1p30f, 0.0f}, 1.0L,
     kFloatSum | kDoubleSum, 0, 0},
    {"UnitLostBeside2p70", {0x1p35f, 1.0f, -0x1p35f}, {0x1p35f, 1.0f, 0x1p35f, 0.0f}, 0.0L, kExact, 0, 0},
    {"UnitFirstIsLost", {1.0f, 0x1p35f, -0x1p35f}, {1.0f, 0x1p35f, 0x1p35f, 0.0f}, 0.0L,
     kReversed | kPairwise | kExact, 0, 0},
    {"BiasSubtractedAt64Bits", {0x1p30f, 1.0f}, {0x1p30f, 1.0f, 0x1p60f}, 1.0L,
     kFloatSum | kDoubleSum | kDoubleBeforeBias, 0, 0},
    {"UnitLostThenKept", {0x1p35f, 1.0f, -0x1p35f, 1.0f}, {0x1p35f, 1.0f, 0x1p35f, 1.0f, 0.0f}, 1.0L,
     kReversed | kPairwise | kExact, 0, 0},
    // Near zero the slope of 1/4 makes a 2^-20 difference show in the float output.
    {"SmallTermSurvivesBeside2p40", {0x1p20f, 0x1p-10f, -0x1p20f}, {0x1p20f, 0x1p-10f, 0x1p20f, 0.0f}, 0x1p-20L,
     kFloatSum | kDoubleSum, 10, 10},
    {"SmallTermFirstIsLost", {0x1p-10f, 0x1p22f, -0x1p22f}, {0x1p-10f, 0x1p23f, 0x1p23f, 0.0f}, 0.0L,
     kReversed | kPairwise | kExact, 10, 10},
    // A net input of 64 bits whose double lies across a float rounding boundary of
    // the output from it, by several double ulps either way (found by search).
    {"ExpTakesTheDoubleOfTheNetInput", {1.0f, 1.0f, 1.0f}, {-0x1.3fff94p+4f, 0x1.bd8d6cp-21f, 0x1.80ap-48f, 0.0f},
     -0x9.fffc9909ca4f3fbp+1L, kFloatSum | kLongDoubleExp, 0, 60},
    // 1 + e and its reciprocal rounded to double land on a float midpoint, which
    // the long double quotient misses; with e near 0.007 no ulp of exp() moves it.
    {"QuotientInLongDouble", {1.0f, 1.0f, 1.0f}, {0x1.400022p+2f, 0x1.c810f6p-27f, -0x1.5cp-55f, 0.0f},
     0xa.00011072043d7a9p-1L, kDoubleQuotient, 0, 63},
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
}

INSTANTIATE_TEST_SUITE_P(HiddenLayers, DeepLayerPrecision, ::testing::Values(1, 2, 3));

}  // namespace
