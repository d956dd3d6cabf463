// Every path of the forward pass against the reference, the plain loop over
// NeuronOutput: the same outputs to the bit on many shapes, weights and inputs.
// Each test runs once per path this machine can run, named after the path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "internal.h"
#include "net.h"
#include "splitmix.h"

namespace {

struct Mix : SplitMix64 {
    float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() >> 40) / 16777216.0f; }
    // Any finite float of either sign with an exponent from 2^-lo_exp to 2^hi_exp.
    float WideRange(int lo_exp, int hi_exp)
    {
        const int e = lo_exp + static_cast<int>(Next() % static_cast<std::uint64_t>(hi_exp - lo_exp + 1));
        const float v = std::ldexp(1.0f + static_cast<float>(Next() >> 41) / 8388608.0f, e);
        return (Next() & 1) ? v : -v;
    }
};

std::vector<std::uint32_t> Bits(const std::vector<float>& v)
{
    std::vector<std::uint32_t> bits(v.size());
    if (!v.empty())
        std::memcpy(bits.data(), v.data(), v.size() * sizeof(float));
    return bits;
}

using quarn::detail::ForwardPath;

std::vector<float> Reference(const quarn::Net& net, const std::vector<float>& x)
{
    return quarn::detail::UpdateReference(net, x);
}

void ExpectSame(ForwardPath path, const quarn::Net& net, const std::vector<float>& x, const std::string& what)
{
    const std::vector<float> want = Reference(net, x);
    const std::vector<float> got = quarn::detail::Forward(net, x, path);
    EXPECT_EQ(Bits(got), Bits(want)) << what;
}

class UpdateFast : public ::testing::TestWithParam<ForwardPath> {
protected:
    std::vector<float> Run(const quarn::Net& net, const std::vector<float>& x) const
    {
        return quarn::detail::Forward(net, x, GetParam());
    }
};

// clang-format off
enum class Weights { kDrawn, kWide, kTiny, kLarge };
// clang-format on

struct Case {
    int inputs, outputs, hidden_layers, per_hidden;
    Weights weights;
};

// Shapes cover lane groups of every size with every remainder of four inputs,
// wide layers, a walk of the first layer only, and inputs that make sums
// cancel, saturate or overflow the exponential.
const Case kCases[] = {
    // clang-format off
    {2, 2, 2, 3, Weights::kDrawn},      {1, 1, 1, 1, Weights::kDrawn},      {0, 2, 1, 3, Weights::kDrawn},
    {2, 2, 1, 0, Weights::kDrawn},      {2, 2, 0, 3, Weights::kDrawn},      {3, 5, 1, 7, Weights::kDrawn},
    {4, 6, 2, 8, Weights::kDrawn},      {5, 13, 1, 9, Weights::kDrawn},     {6, 1, 3, 14, Weights::kDrawn},
    {7, 15, 2, 15, Weights::kDrawn},    {8, 2, 1, 13, Weights::kDrawn},     {9, 9, 2, 11, Weights::kDrawn},
    {10, 3, 1, 21, Weights::kDrawn},    {11, 4, 0, 29, Weights::kDrawn},    {64, 64, 3, 64, Weights::kDrawn},
    {67, 65, 2, 66, Weights::kDrawn},   {129, 7, 1, 127, Weights::kDrawn},  {300, 10, 1, 301, Weights::kDrawn},
    {1031, 9, 1, 37, Weights::kDrawn},  {17, 3, 1, 1029, Weights::kDrawn},  {5, 5, 4, 6, Weights::kWide},
    {33, 8, 2, 31, Weights::kWide},     {200, 20, 1, 99, Weights::kWide},   {13, 13, 1, 13, Weights::kTiny},
    {70, 7, 2, 23, Weights::kTiny},     {9, 4, 1, 10, Weights::kLarge},     {90, 14, 1, 45, Weights::kLarge},
    // clang-format on
};

void SetWeights(quarn::Net& net, Weights kind, Mix& mix)
{
    if (kind == Weights::kDrawn)
        return;
    std::vector<float> w(static_cast<std::size_t>(net.GetNumberOfWeights()));
    for (float& v : w) {
        switch (kind) {
        case Weights::kWide: v = mix.WideRange(-60, 3); break;  // many terms below the sum's last bit
        case Weights::kTiny: v = mix.WideRange(-140, -100); break;
        default: v = mix.WideRange(2, 9); break;  // sums far past where the exponential saturates
        }
    }
    net.PutWeights(w);
}

std::vector<float> Inputs(int n, Mix& mix, int style)
{
    std::vector<float> x(static_cast<std::size_t>(n));
    for (float& v : x) {
        switch (style) {
        case 0: v = mix.Uniform(-1.0f, 1.0f); break;
        case 1: v = mix.Uniform(0.0f, 1.0f); break;
        case 2: v = mix.WideRange(-149, 20); break;
        default: v = mix.WideRange(-30, 30); break;
        }
    }
    return x;
}

TEST_P(UpdateFast, SameBitsAsReferenceOnManyShapes)
{
    Mix mix{7};
    for (const Case& c : kCases) {
        quarn::Net net(c.inputs, c.outputs, c.hidden_layers, c.per_hidden);
        SetWeights(net, c.weights, mix);
        for (int style = 0; style < 4; ++style)
            for (int trial = 0; trial < 3; ++trial)
                // clang-format off
                ExpectSame(GetParam(), net, Inputs(c.inputs, mix, style), "shape " + std::to_string(c.inputs) + "," +
                                                                  std::to_string(c.outputs) + "," +
                                                                  std::to_string(c.hidden_layers) + "," +
                                                                  std::to_string(c.per_hidden) + " style " +
                                                                  std::to_string(style));
        // clang-format on
    }
}

TEST_P(UpdateFast, SameBitsOnRandomShapes)
{
    Mix mix{99};
    for (int trial = 0; trial < 60; ++trial) {
        const int inputs = static_cast<int>(mix.Next() % 90);
        const int outputs = static_cast<int>(mix.Next() % 20);
        const int hidden = static_cast<int>(mix.Next() % 4);
        const int per_hidden = static_cast<int>(mix.Next() % 40);
        quarn::Net net(inputs, outputs, hidden, per_hidden);
        SetWeights(net, (trial % 3 == 0) ? Weights::kWide : Weights::kDrawn, mix);
        ExpectSame(GetParam(), net, Inputs(inputs, mix, trial % 4), "trial " + std::to_string(trial));
    }
}

TEST_P(UpdateFast, SpecialInputs)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float big = std::numeric_limits<float>::max();
    const std::vector<std::vector<float>> inputs = {
        // clang-format off
        {inf, 0.5f, -0.25f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {nan, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {big, big, big, big, -big, -big, -big, -big, big},       {tiny, -tiny, tiny, tiny, tiny, -tiny, tiny, 0.0f, 0.0f},
        // clang-format on
        {-0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f},
    };
    quarn::Net net(9, 3, 1, 8);
    for (const std::vector<float>& x : inputs)
        ExpectSame(GetParam(), net, x, "special input");
}

TEST_P(UpdateFast, AfterModNet)
{
    struct ModCase {
        int built[4];
        int modded[4];
        int inputs;  // length of the input given after ModNet
    };
    const ModCase cases[] = {
        {{2, 2, 2, 3}, {2, 5, 1, 9}, 2},    // walks two of three layers
        {{2, 2, 2, 3}, {2, 5, 0, 9}, 2},    // the first layer only
        {{2, 2, 2, 3}, {2, 5, 7, 9}, 2},    // asks for more layers than held
        {{2, 2, 2, 3}, {3, 2, 2, 3}, 3},    // fan-in no longer matches the input
        {{9, 4, 2, 12}, {5, 4, 2, 12}, 5},  // reads fewer inputs than the neurons want
        {{9, 4, 2, 12}, {12, 4, 2, 12}, 12},
        {{9, 4, 2, 12}, {9, 4, -1, 12}, 9},
    };
    Mix mix{3};
    for (const ModCase& c : cases) {
        quarn::Net net(c.built[0], c.built[1], c.built[2], c.built[3]);
        net.ModNet(c.modded[0], c.modded[1], c.modded[2], c.modded[3]);
        // clang-format off
        ExpectSame(GetParam(), net, Inputs(c.inputs, mix, 0), "modded to " + std::to_string(c.modded[0]) + "," +
                                                      std::to_string(c.modded[2]));
        // clang-format on
    }
}

TEST_P(UpdateFast, SecondCreateNetWalksTheFirstLayers)
{
    quarn::Net net(6, 2, 1, 10);
    net.CreateNet();
    Mix mix{5};
    ExpectSame(GetParam(), net, Inputs(6, mix, 0), "two sets of layers");
}

TEST_P(UpdateFast, SeesWeightsWrittenDirectly)
{
    Mix mix{11};
    for (int per_hidden : {3, 7, 8, 16}) {
        quarn::Net net(12, 3, 1, per_hidden);
        const std::vector<float> x = Inputs(12, mix, 1);
        const std::vector<float> before = Run(net, x);
        net.layers[0].neurons[1].weights[0] = 40.0f;  // pushes neuron 1 of the hidden layer to 1.0
        const std::vector<float> after = Run(net, x);
        EXPECT_EQ(Bits(after), Bits(Reference(net, x)));
        EXPECT_NE(Bits(after), Bits(before));
        net.layers[1].neurons.back().weights.back() = -3.0f;
        EXPECT_EQ(Bits(Run(net, x)), Bits(Reference(net, x)));
    }
}

TEST_P(UpdateFast, NeuronsOfOneLayerWithDifferentFanIn)
{
    // Neighbours that read different numbers of inputs cannot share a group.
    quarn::Net net(10, 2, 1, 16);
    Mix mix{13};
    for (int i : {0, 5, 6, 7, 15}) {
        quarn::Neuron& n = net.layers[0].neurons[static_cast<std::size_t>(i)];
        n.num_weights = 1 + i % 10;
        n.weights.resize(static_cast<std::size_t>(n.num_weights));
    }
    ExpectSame(GetParam(), net, Inputs(10, mix, 0), "mixed fan-in");
}

TEST_P(UpdateFast, RefusesWhatTheReferenceRefuses)
{
    struct Break {
        int neuron;
        int num_weights;
        int weights_held;
    };
    const Break breaks[] = {
        {2, 0, 0},    // no bias weight
        {3, -4, 0},   // negative count
        {4, 12, 12},  // reads more inputs than there are
        {5, 6, 4},    // holds fewer weights than it counts
    };
    Mix mix{17};
    for (const Break& b : breaks) {
        quarn::Net net(10, 2, 1, 8);
        quarn::Neuron& n = net.layers[0].neurons[static_cast<std::size_t>(b.neuron)];
        n.num_weights = b.num_weights;
        n.weights.resize(static_cast<std::size_t>(b.weights_held));
        const std::vector<float> x = Inputs(10, mix, 0);
        EXPECT_TRUE(Reference(net, x).empty());
        EXPECT_TRUE(Run(net, x).empty());
    }
}

TEST_P(UpdateFast, RepeatedCallsAndOtherNetsDoNotInterfere)
{
    // The forward pass keeps working storage between calls; a wide net used
    // in between must not leak into a narrow one.
    Mix mix{19};
    quarn::Net narrow(3, 2, 2, 5);
    quarn::Net wide(400, 50, 1, 300);
    const std::vector<float> xn = Inputs(3, mix, 0);
    const std::vector<float> xw = Inputs(400, mix, 0);
    const std::vector<float> first = Run(narrow, xn);
    ExpectSame(GetParam(), wide, xw, "wide");
    EXPECT_EQ(Bits(Run(narrow, xn)), Bits(first));
    ExpectSame(GetParam(), narrow, xn, "narrow");
}

// The output of one neuron with the sum in double: close to NeuronOutput, but
// not its bits whenever the extended sum's rounding shows.
// Every step goes through a volatile double: on 32-bit x86 the compiler keeps
// double arithmetic in x87 registers with a 64-bit significand otherwise,
// which would make this the extended sum it is compared against.
float DoubleSumOutput(const quarn::Neuron& n, const std::vector<float>& x)
{
    volatile double s = 0.0;
    for (int k = 0; k + 1 < n.num_weights; ++k)
        s = s + static_cast<double>(x[static_cast<std::size_t>(k)]) * n.weights[static_cast<std::size_t>(k)];
    const volatile double net = s - n.weights.back();
    const volatile double denominator = 1.0 + std::exp(-net);
    return static_cast<float>(1.0 / denominator);
}

TEST_P(UpdateFast, CancellingSumsShowEveryRounding)
{
    // Term 0 is 2^44 and the bias takes it away again, so the net input is
    // what the small terms add up to on a grid of 2^-19: each rounding of the
    // extended sum, and the order of the additions, reaches the output.
    struct Shape {
        int inputs, neurons;
    };
    const Shape shapes[] = {{2, 7}, {5, 7}, {8, 14}, {9, 3}, {30, 21}, {31, 6}, {64, 7}, {127, 9}, {513, 15}};
    Mix mix{23};
    for (const Shape& shape : shapes) {
        quarn::Net net(shape.inputs, 1, 0, shape.neurons);  // walks the first layer only
        for (quarn::Neuron& n : net.layers[0].neurons) {
            n.weights.front() = 0x1p44f;
            for (std::size_t k = 1; k + 1 < n.weights.size(); ++k)
                n.weights[k] = mix.WideRange(-10, -2);
            n.weights.back() = 0x1p44f;
        }
        bool double_differs = false;
        for (int trial = 0; trial < 4; ++trial) {
            std::vector<float> x = Inputs(shape.inputs, mix, 0);
            x[0] = 1.0f;
            ExpectSame(GetParam(), net, x, "cancelling " + std::to_string(shape.inputs) + "x" + std::to_string(shape.neurons));
            const std::vector<float> y = Reference(net, x);
            for (std::size_t j = 0; j < y.size(); ++j)
                double_differs |= y[j] != DoubleSumOutput(net.layers[0].neurons[j], x);
        }
        if (shape.inputs > 8) {
            EXPECT_TRUE(double_differs) << "the case does not show the extended sum";
        }
    }
}

}  // namespace

namespace {

// One layer of n neurons over m inputs, walked alone, with weights drawn wide
// so that sums round; the outputs compared to the bit with the reference.
void ExpectSameLayer(ForwardPath path, int m, int n, Mix& mix)
{
    quarn::Net net(m, 1, 0, n);
    SetWeights(net, Weights::kWide, mix);
    for (int style = 0; style < 4; ++style)
        ExpectSame(path, net, Inputs(m, mix, style), std::to_string(n) + " neurons over " + std::to_string(m) + " inputs");
}

TEST_P(UpdateFast, EveryGroupSizeAndInputCountNearTheSteps)
{
    // Neuron counts 1 to 20 make every group size and every split of a run
    // into groups (9 = 5 + 4, 16 = 8 + 8, 17 = 6 + 6 + 5, ...); input counts
    // cover the neurons summed one by one (0 to 3) and each remainder of four
    // on both sides of one, two and several steps.
    const int input_counts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 15, 16, 17, 31, 32, 33, 35};
    Mix mix{29};
    for (int n = 1; n <= 20; ++n)
        for (int m : input_counts)
            ExpectSameLayer(GetParam(), m, n, mix);
}

TEST_P(UpdateFast, WideLayersAroundGroupBoundaries)
{
    // Widths just below, at and above multiples of seven and eight neurons.
    const int widths[] = {23, 24, 25, 48, 49, 55, 56, 57, 63, 64, 65, 71, 72, 73, 127, 128, 129};
    Mix mix{31};
    for (int n : widths)
        ExpectSameLayer(GetParam(), 37, n, mix);
}

TEST_P(UpdateFast, ChainsOfTinyLayers)
{
    // Layers of one to three neurons feeding each other, so that every layer
    // after the first reads zero to three inputs.
    const Case cases[] = {
        // clang-format off
        {2, 2, 2, 3, Weights::kWide}, {1, 1, 4, 1, Weights::kDrawn}, {3, 2, 3, 2, Weights::kWide},
        {2, 3, 5, 3, Weights::kLarge}, {0, 3, 2, 2, Weights::kDrawn}, {3, 1, 1, 0, Weights::kDrawn},
        {4, 2, 2, 3, Weights::kTiny},  {2, 9, 1, 3, Weights::kWide},
        // clang-format on
    };
    Mix mix{37};
    for (const Case& c : cases) {
        quarn::Net net(c.inputs, c.outputs, c.hidden_layers, c.per_hidden);
        SetWeights(net, c.weights, mix);
        for (int style = 0; style < 4; ++style)
            // clang-format off
            ExpectSame(GetParam(), net, Inputs(c.inputs, mix, style), "tiny chain " + std::to_string(c.hidden_layers) + "x" +
                                                              std::to_string(c.per_hidden));
        // clang-format on
    }
}

TEST_P(UpdateFast, SignedZerosInSumsAndBiases)
{
    // Sums that are a zero of either sign meet biases of either sign, for
    // neurons summed one by one and in groups: eight sums rotating through
    // the registers and three held in place, whose sums start from their
    // first terms, over one step, two steps and a remainder.
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f};
    for (int neurons : {8, 3})
        for (int m : {1, 2, 3, 4, 5, 8, 9}) {
            quarn::Net net(m, 1, 0, neurons);
            std::vector<float> w(static_cast<std::size_t>(net.GetNumberOfWeights()));
            for (std::size_t i = 0; i < w.size(); ++i)
                w[i] = values[(i * 7 + i / 3) % 4];
            net.PutWeights(w);
            for (int pattern = 0; pattern < 16; ++pattern) {
                std::vector<float> x(static_cast<std::size_t>(m));
                for (int k = 0; k < m; ++k)
                    x[static_cast<std::size_t>(k)] = ((pattern >> (k % 4)) & 1) ? -0.0f : 0.0f;
                ExpectSame(GetParam(), net, x,
                           "signed zeros over " + std::to_string(m) + " inputs, " + std::to_string(neurons) + " neurons");
            }
        }
}

TEST_P(UpdateFast, CancellingSumsInEveryLaneAndRemainder)
{
    // As above, with the groups of the wider path: eight sums rotating through
    // the registers, smaller groups from uneven splits, and each remainder of
    // four inputs added after the steps.
    struct Shape {
        int inputs, neurons;
    };
    const Shape shapes[] = {{12, 8}, {13, 8}, {14, 16}, {15, 17}, {16, 9}, {21, 24}, {66, 8}, {67, 23}};
    Mix mix{41};
    for (const Shape& shape : shapes) {
        quarn::Net net(shape.inputs, 1, 0, shape.neurons);
        for (quarn::Neuron& n : net.layers[0].neurons) {
            n.weights.front() = 0x1p44f;
            for (std::size_t k = 1; k + 1 < n.weights.size(); ++k)
                n.weights[k] = mix.WideRange(-10, -2);
            n.weights.back() = 0x1p44f;
        }
        for (int trial = 0; trial < 4; ++trial) {
            std::vector<float> x = Inputs(shape.inputs, mix, 0);
            x[0] = 1.0f;
            ExpectSame(GetParam(), net, x, "cancelling " + std::to_string(shape.inputs) + "x" + std::to_string(shape.neurons));
        }
    }
}

TEST_P(UpdateFast, RunsOfEqualFanInSplitOnTheirOwn)
{
    // A layer whose neurons form runs of 9, 1, 17 and 3 with different fan-in:
    // each run is cut into groups by itself.
    quarn::Net net(20, 2, 1, 30);
    Mix mix{43};
    const int fan_in[] = {20, 6, 13, 2};
    const int run[] = {9, 1, 17, 3};
    std::size_t i = 0;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < run[r]; ++k, ++i) {
            quarn::Neuron& n = net.layers[0].neurons[i];
            n.num_weights = fan_in[r] + 1;
            n.weights.resize(static_cast<std::size_t>(n.num_weights));
        }
    for (int style = 0; style < 4; ++style)
        ExpectSame(GetParam(), net, Inputs(20, mix, style), "runs of fan-in");
}

}  // namespace

namespace quarn::detail {

void PrintTo(ForwardPath path, std::ostream* os)
{
    *os << PathName(path);
}

}  // namespace quarn::detail

namespace {

TEST(ForwardPaths, UpdateTakesTheFirstAvailable)
{
    const std::vector<ForwardPath> paths = quarn::detail::AvailablePaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(quarn::detail::ChosenPath(), paths.front());
    EXPECT_EQ(paths.back(), ForwardPath::kSoftware);  // integer arithmetic runs everywhere
    quarn::Net net(20, 3, 1, 17);
    Mix mix{47};
    const std::vector<float> x = Inputs(20, mix, 0);
    EXPECT_EQ(Bits(net.Update(x)), Bits(quarn::detail::Forward(net, x, paths.front())));
}

// Which group code a path runs.
struct Code {
    quarn::detail::GroupNets nets;
    quarn::detail::GroupOutputs outputs;
    bool operator==(const Code& o) const { return nets == o.nets && outputs == o.outputs; }
};

Code CodeOf(ForwardPath path)
{
    const quarn::detail::GroupKernel& k = quarn::detail::ChooseKernel(path);
    return {k.nets, k.outputs};
}

// The tests above run each available path by name. A path given a name and
// an availability but another path's code, or none, would run that code
// under its own name and pass them all: each must have code of its own.
TEST(ForwardPaths, EachAvailablePathRunsItsOwnKernel)
{
    const std::vector<ForwardPath> paths = quarn::detail::AvailablePaths();
    for (std::size_t a = 0; a < paths.size(); ++a) {
        const std::string name = quarn::detail::PathName(paths[a]);
        const quarn::detail::GroupKernel& k = quarn::detail::ChooseKernel(paths[a]);
        EXPECT_NE(k.nets == nullptr, k.outputs == nullptr) << name << ": one entry point";
        EXPECT_GE(k.lanes, 1) << name;
        EXPECT_LE(k.lanes, quarn::detail::kMaxLanes) << name;
        for (std::size_t b = a + 1; b < paths.size(); ++b) {
            const std::string other = quarn::detail::PathName(paths[b]);
            EXPECT_NE(name, other);
            EXPECT_FALSE(CodeOf(paths[a]) == CodeOf(paths[b])) << name << " runs " << other << "'s code";
        }
    }
}

// Whether this build is one that the table's target word names, from the
// compiler's own macros rather than the kernel's.
bool BuildIsTarget(const std::string& target)
{
    if (target == "any")
        return true;
#if defined(__x86_64__)
    if (target == "x86-64")
        return true;
#endif
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
    if (target == "x87")
        return true;
#endif
    return false;
}

// A row left out of a build it belongs in would leave its path untested with
// every test passing; what a CPU lacks, the CI scripts check per machine.
TEST(ForwardPaths, EveryPathOfThisBuildsTargetIsInTheBuild)
{
    const std::vector<ForwardPath> available = quarn::detail::AvailablePaths();
    for (int i = 0; i < static_cast<int>(ForwardPath::kCount); ++i) {
        const ForwardPath path = static_cast<ForwardPath>(i);
        const quarn::detail::PathFacts facts = quarn::detail::Facts(path);
        const std::string target = facts.target, cpu = facts.cpu;
        EXPECT_TRUE(target == "any" || target == "x86-64" || target == "x87") << facts.name << ": target " << target;
        EXPECT_EQ(facts.in_build, BuildIsTarget(target)) << facts.name << ": target " << target;
        if (cpu == "-") {
            EXPECT_TRUE(facts.cpu_has) << facts.name << " needs no CPU feature";
        }
        const bool listed = std::find(available.begin(), available.end(), path) != available.end();
        EXPECT_EQ(listed, facts.in_build && facts.cpu_has) << facts.name;
    }
}

TEST(ForwardPaths, SoftwareSumsShortNeuronsInItsOwnArithmetic)
{
    // The long double shortcut for fewer than four inputs gives the x87's bits
    // only where long double is the x87 format; the software path never takes it.
    EXPECT_FALSE(quarn::detail::SumsFewInputsAlone(ForwardPath::kSoftware));
}

TEST(ForwardPaths, NotAPathGivesTheEmptyResult)
{
    const quarn::Net net(3, 2, 1, 4);
    EXPECT_TRUE(quarn::detail::Forward(net, {0.5f, 0.25f, -1.0f}, ForwardPath::kCount).empty());
    EXPECT_STREQ(quarn::detail::PathName(ForwardPath::kCount), "?");
}

INSTANTIATE_TEST_SUITE_P(Paths, UpdateFast, ::testing::ValuesIn(quarn::detail::AvailablePaths()),
                         [](const ::testing::TestParamInfo<ForwardPath>& info) {
                             return std::string(quarn::detail::PathName(info.param));
                         });

}  // namespace
