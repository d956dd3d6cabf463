// quarn::Run, the forward pass into the caller's buffer, on every path by
// name against the vector form Update takes, and CheckRun's reasons: one row
// per cause of an empty Update.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "forward_into.h"
#include "internal.h"
#include "net.h"
#include "run.h"
#include "splitmix.h"

namespace {

using quarn::RunFailure;
using quarn::detail::ForwardPath;

// Copies the floats' bit patterns into integers, so that EXPECT_EQ compares bits. Compared as
// floats, a NaN would differ from itself and -0 would equal +0.
std::vector<std::uint32_t> Bits(const float* v, std::size_t n)
{
    std::vector<std::uint32_t> bits(n);
    // memcpy must not be given a null pointer even for zero bytes, and an empty vector's data()
    // may be null.
    if (n != 0)
        std::memcpy(bits.data(), v, n * sizeof(float));
    return bits;
}

std::vector<std::uint32_t> Bits(const std::vector<float>& v)
{
    return Bits(v.data(), v.size());
}

// Draws n values in [-2, 2). The top 24 bits of a draw, 0 to 2^24 - 1, less 2^23 and over 2^22: 0
// gives -2, 2^23 gives 0, 2^24 - 1 gives just under 2. Integers of this size fit a float exactly
// and the divisor is a power of two, so nothing is rounded. A negative n gives an empty vector.
std::vector<float> Inputs(int n, SplitMix64& mix)
{
    std::vector<float> x(static_cast<std::size_t>(n < 0 ? 0 : n));
    for (float& v : x)
        v = static_cast<float>(static_cast<std::int64_t>(mix.Next() >> 40) - (1 << 23)) / static_cast<float>(1 << 22);
    return x;
}

// Fixture whose parameter is the forward path under test. The tests pass GetParam() to the forms
// that take a path, so each comparison stays within one path.
class RunOnPath : public ::testing::TestWithParam<ForwardPath> {
protected:
    // Runs into a buffer one value larger than needed, whose last value must stay.
    std::vector<float> Run(const quarn::Net& net, const std::vector<float>& x, quarn::RunResult& r) const
    {
        const std::size_t n = quarn::detail::OutputCount(net);
        std::vector<float> out(n + 1, 12345.0f);
        // The capacity passed is n + 1, so the spare value is offered to the call. The check below
        // thus catches a write that fills the buffer rather than just the net's outputs.
        r = quarn::detail::ForwardInto(net, x.data(), x.size(), out.data(), out.size(), GetParam());
        EXPECT_EQ(out.back(), 12345.0f) << "wrote past the outputs";
        // Cuts off the spare value. A failed run gives an empty vector, so that leftover 12345s
        // are never compared as outputs.
        out.resize(r.ok() ? r.outputs : 0);
        return out;
    }
};

struct Shape {
    int inputs, outputs, hidden_layers, per_hidden;
};

// The vector form (what Update runs), its chosen-path form and the buffer
// form give the same bits, and the buffer form the same count.
TEST_P(RunOnPath, SameBitsAsUpdate)
{
    // In the order of Shape's fields. With no hidden layers only the first layer is walked, so {2,
    // 2, 0, 3} gives 3 outputs, not 2. With 0 inputs, or 0 neurons in the hidden layer, the
    // neurons that follow have nothing but a bias weight.
    const Shape shapes[] = {
        {2, 2, 2, 3},
        {2, 1, 1, 3},
        {10, 1, 1, 20},
        {1, 1, 1, 1},
        {0, 2, 1, 3},
        {2, 2, 1, 0},
        {2, 2, 0, 3},
        {5, 13, 1, 9},
        {7, 15, 2, 15},
        {64, 64, 3, 64},
        {17, 3, 1, 300},
        {300, 2, 1, 5},
        {3, 400, 1, 4},
        {9, 9, 0, 260},
    };
    // One generator serves the whole table, so a row added in the middle changes the inputs of the
    // rows after it.
    SplitMix64 mix{5};
    for (const Shape& s : shapes) {
        // The weights are drawn from the kernel's shared generator, which is not reset here. That
        // does no harm, because the expected values come from this same net.
        const quarn::Net net(s.inputs, s.outputs, s.hidden_layers, s.per_hidden);
        // Labels a shape as inputs, neurons per hidden layer x hidden layers, outputs: {10, 1, 1,
        // 20} reads 10-20x1-1.
        const std::string what = std::to_string(s.inputs) + "-" + std::to_string(s.per_hidden) + "x" +
                                 std::to_string(s.hidden_layers) + "-" + std::to_string(s.outputs);
        for (int trial = 0; trial < 3; ++trial) {
            const std::vector<float> x = Inputs(s.inputs, mix);
            const std::vector<float> want = quarn::detail::Forward(net, x, GetParam());
            // An empty result would make the comparisons below hold between two empty vectors and
            // prove nothing.
            ASSERT_FALSE(want.empty()) << what;
            quarn::RunResult r{};
            const std::vector<float> got = Run(net, x, r);
            EXPECT_TRUE(r.ok()) << what << ": " << quarn::FailureName(r.failure);
            EXPECT_EQ(r.outputs, want.size()) << what;
            EXPECT_EQ(Bits(got), Bits(want)) << what;
            // Update and the public Run take no path argument, so their bits are compared only
            // when the parameter is the path they choose.
            if (GetParam() == quarn::detail::ChosenPath()) {
                EXPECT_EQ(Bits(net.Update(x)), Bits(want)) << what;
                // Exactly as large as the outputs, where the fixture's buffer has one value to
                // spare.
                std::vector<float> y(want.size());
                EXPECT_TRUE(quarn::Run(net, x.data(), x.size(), y.data(), y.size())) << what;
                EXPECT_EQ(Bits(y), Bits(want)) << what;
            }
        }
    }
}

// The outputs may go into the inputs' own storage, also when the first
// layer is the last one walked and reads that storage.
TEST_P(RunOnPath, OutputsIntoTheInputsStorage)
{
    // The inputs' length is also the output capacity, so no shape may give more outputs than it
    // has inputs. {8, 2, 0, 5} puts 5 outputs into 8 places, and {3, 2, 0, 3} fills its 3 exactly.
    const Shape shapes[] = {{8, 2, 1, 5}, {8, 2, 0, 5}, {3, 2, 0, 3}, {12, 12, 2, 12}};
    SplitMix64 mix{9};
    for (const Shape& s : shapes) {
        const quarn::Net net(s.inputs, s.outputs, s.hidden_layers, s.per_hidden);
        std::vector<float> x = Inputs(s.inputs, mix);
        // Must come before the run below, which overwrites x.
        const std::vector<float> want = quarn::detail::Forward(net, x, GetParam());
        const quarn::RunResult r = quarn::detail::ForwardInto(net, x.data(), x.size(), x.data(), x.size(), GetParam());
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(Bits(x.data(), r.outputs), Bits(want)) << s.inputs << "-" << s.per_hidden << "x" << s.hidden_layers;
    }
}

TEST_P(RunOnPath, ShortBufferSaysHowManyAndWritesNothing)
{
    const quarn::Net net(4, 3, 1, 6);
    const std::vector<float> x = {0.5f, -1.0f, 0.25f, 2.0f};
    float y[3] = {7.0f, 7.0f, 7.0f};
    // The array holds three values but the call is told two, so a stray third write would land
    // inside y and show in the comparison.
    const quarn::RunResult r = quarn::detail::ForwardInto(net, x.data(), x.size(), y, 2, GetParam());
    EXPECT_EQ(r.failure, RunFailure::kOutputSpace);
    EXPECT_EQ(r.outputs, 3u);
    EXPECT_EQ(Bits(y, 3), Bits(std::vector<float>{7.0f, 7.0f, 7.0f}));
    // The same buffer with its full length runs: a capacity equal to the output count is enough.
    EXPECT_TRUE(quarn::detail::ForwardInto(net, x.data(), x.size(), y, 3, GetParam()).ok());
}

// One row per cause: the net, the input's length, what CheckRun and Run say,
// and the sentence. Update gives the empty vector for each.
struct Cause {
    const char* name;
    std::function<quarn::Net()> make;
    std::size_t input_length;
    RunFailure failure;
    // -1 where the cause is not tied to a layer or a neuron. Where several neurons share the
    // fault, the rows expect the first.
    int layer, neuron;
    // Their meaning goes with the cause: num_inputs and the length given, or a count and what is
    // held. Signed, since a net built with -1 inputs reports -1 as wanted.
    long long wanted, found;
    const char* explained;
};

// Builds a net and then changes it, for rows whose counts disagree with what the layers and
// neurons hold.
quarn::Net Edited(int i, int o, int h, int p, const std::function<void(quarn::Net&)>& edit)
{
    quarn::Net net(i, o, h, p);
    edit(net);
    return net;
}

// Weight counts include the bias weight, which explains the numbers. With -1 neurons per hidden
// layer an output neuron counts -1 + 1 = 0 weights. A neuron built for 3 inputs counts 4 weights
// and reads 3 inputs.
const Cause kCauses[] = {
    {"input too long", [] { return quarn::Net(2, 2, 1, 3); }, 3, RunFailure::kInputLength, -1, -1, 2, 3,
     "the input has 3 values, but num_inputs is 2"},
    {"input too short", [] { return quarn::Net(2, 2, 1, 3); }, 1, RunFailure::kInputLength, -1, -1, 2, 1,
     "the input has 1 values, but num_inputs is 2"},
    {"negative num_inputs", [] { return quarn::Net(-1, 2, 1, 3); }, 0, RunFailure::kInputLength, -1, -1, -1, 0,
     "the input has 0 values, but num_inputs is -1"},
    {"no layer walked", [] { return quarn::Net(2, 2, -1, 3); }, 2, RunFailure::kNoLayer, -1, -1, 0, 2,
     "walks no layer: num_hidden_layers + 1 is 0, 2 layers held"},
    {"no layer held", [] { return Edited(2, 2, 1, 3, [](quarn::Net& n) { n.layers.clear(); }); }, 2,
     RunFailure::kNoLayer, -1, -1, 2, 0, "walks no layer: num_hidden_layers + 1 is 2, 0 layers held"},
    {"output layer without neurons", [] { return quarn::Net(2, 0, 1, 3); }, 2, RunFailure::kNoOutputs, 1, -1, 1, 0,
     "the last walked layer, layer 1, counts 0 neurons: no outputs"},
    {"layer counts more neurons than held",
     [] { return Edited(2, 2, 1, 3, [](quarn::Net& n) { n.layers[0].num_neurons = 4; }); }, 2,
     RunFailure::kMissingNeurons, 0, -1, 4, 3, "layer 0 counts 4 neurons, but holds 3"},
    {"neuron without bias weight",
     [] { return Edited(2, 2, 1, 3, [](quarn::Net& n) { n.layers[1].neurons[1].num_weights = 0; }); }, 2,
     RunFailure::kNoBiasWeight, 1, 1, 1, 0, "layer 1 neuron 1 counts 0 weights: not even its bias weight"},
    {"negative neurons per hidden layer", [] { return quarn::Net(2, 2, 1, -1); }, 2, RunFailure::kNoBiasWeight, 1,
     0, 1, 0, "layer 1 neuron 0 counts 0 weights: not even its bias weight"},
    {"neuron counts more weights than held",
     [] { return Edited(2, 2, 1, 3, [](quarn::Net& n) { n.layers[0].neurons[2].weights.resize(2); }); }, 2,
     RunFailure::kMissingWeights, 0, 2, 3, 2, "layer 0 neuron 2 counts 3 weights, but holds 2"},
    {"ModNet to fewer inputs than the first layer reads",
     [] { return Edited(3, 2, 1, 3, [](quarn::Net& n) { n.ModNet(2, 2, 1, 3); }); }, 2,
     RunFailure::kTooManyInputs, 0, 0, 3, 2, "layer 0 neuron 0 reads 3 inputs, but layer 0 is given 2"},
    {"neuron reads more than the layer before gives",
     [] {
         // The count and the vector both grow to 5, so the weights held still match the count.
         // What remains wrong is reading 5 - 1 = 4 inputs from a layer of 3 neurons.
         return Edited(2, 2, 1, 3, [](quarn::Net& n) {
             n.layers[1].neurons[0].num_weights = 5;
             n.layers[1].neurons[0].weights.resize(5);
         });
     },
     2, RunFailure::kTooManyInputs, 1, 0, 4, 3, "layer 1 neuron 0 reads 4 inputs, but layer 1 is given 3"},
};

TEST(CheckRun, OneRowPerCause)
{
    for (const Cause& c : kCauses) {
        SCOPED_TRACE(c.name);
        const quarn::Net net = c.make();
        const quarn::RunCheck check = quarn::CheckRun(net, c.input_length);
        EXPECT_EQ(check.failure, c.failure) << quarn::FailureName(check.failure);
        EXPECT_FALSE(check.ok());
        EXPECT_EQ(check.layer, c.layer);
        EXPECT_EQ(check.neuron, c.neuron);
        EXPECT_EQ(check.wanted, c.wanted);
        EXPECT_EQ(check.found, c.found);
        EXPECT_EQ(quarn::Explain(check), c.explained);

        const std::vector<float> x(c.input_length, 0.5f);
        EXPECT_TRUE(net.Update(x).empty());
        // Room for more outputs than any row's net has, so that a short buffer cannot be the
        // reported cause.
        float y[8];
        const quarn::RunResult r = quarn::Run(net, x.data(), x.size(), y, 8);
        EXPECT_EQ(r.failure, c.failure) << quarn::FailureName(r.failure);
        // Zero here, whereas a short buffer reports the number of outputs needed.
        EXPECT_EQ(r.outputs, 0u);
    }
}

// CheckRun is given no buffer, so this failure can come only from Run. Explain takes a RunCheck,
// so the test fills one by hand to get the sentence.
TEST(CheckRun, TheOutputBufferIsRunsOwnCause)
{
    const quarn::Net net(2, 2, 1, 3);
    float y[1];
    const float x[2] = {0.5f, 0.5f};
    const quarn::RunResult r = quarn::Run(net, x, 2, y, 1);
    EXPECT_EQ(r.failure, RunFailure::kOutputSpace);
    EXPECT_EQ(r.outputs, 2u);
    EXPECT_STREQ(quarn::FailureName(r.failure), "output space");
    quarn::RunCheck as_check;
    as_check.failure = r.failure;
    as_check.wanted = 2;
    as_check.found = 1;
    EXPECT_EQ(quarn::Explain(as_check), "the buffer holds 1 values, but there are 2 outputs");
}

// What runs, including what ModNet leaves running: the count of outputs, and
// inputs beyond what the first layer reads are ignored.
TEST(CheckRun, WhatRuns)
{
    struct Row {
        int built[4];
        int modded[4];  // ModNet's arguments, or the built ones again
        std::size_t outputs;
    };
    // ModNet changes the counts but not the layers held. {2, 5, 1, 9} walks 1 + 1 = 2 layers and
    // ends on a hidden layer of 3 neurons, so 3 outputs, not 5. {2, 5, 7, 9} asks for 8 layers,
    // and the walk ends at the third and last one held, with 2 outputs.
    const Row rows[] = {
        {{2, 2, 2, 3}, {2, 2, 2, 3}, 2},
        {{2, 2, 0, 3}, {2, 2, 0, 3}, 3},  // the first layer only
        {{2, 2, 2, 3}, {2, 5, 1, 9}, 3},  // two of three layers
        {{2, 2, 2, 3}, {2, 5, 7, 9}, 2},  // more layers than held: those held
        {{2, 1, 1, 4}, {5, 1, 1, 4}, 1},  // reads the first 2 of 5 inputs
        {{2, 2, 1, 0}, {2, 2, 1, 0}, 2},  // a hidden layer without neurons
    };
    for (const Row& row : rows) {
        quarn::Net net(row.built[0], row.built[1], row.built[2], row.built[3]);
        net.ModNet(row.modded[0], row.modded[1], row.modded[2], row.modded[3]);
        // The length must match num_inputs as ModNet left it, not as the net was built.
        const quarn::RunCheck check = quarn::CheckRun(net, static_cast<std::size_t>(row.modded[0]));
        EXPECT_TRUE(check.ok()) << quarn::Explain(check);
        EXPECT_EQ(check.outputs, row.outputs);
        EXPECT_EQ(quarn::Explain(check), "runs: " + std::to_string(row.outputs) + " outputs");
        EXPECT_EQ(net.Update(std::vector<float>(static_cast<std::size_t>(row.modded[0]), 0.25f)).size(), row.outputs);
    }
}

TEST(CheckRun, AfterModNetToMoreInputsTheRestAreIgnored)
{
    quarn::Net net(2, 1, 1, 4);
    net.ModNet(5, 1, 1, 4);
    const std::vector<float> a = net.Update({1.0f, 0.5f, 0.0f, 0.0f, 0.0f});
    // The three values past the second differ greatly from those above, so reading any of them
    // with a nonzero weight would disturb the sum.
    const std::vector<float> b = net.Update({1.0f, 0.5f, 9.0f, -3.0f, 1e30f});
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(Bits(a), Bits(b));
    // Copies the net and sets the copy back to 2 inputs. Equal bits then show that the extra
    // inputs were ignored, not merely that they had the same effect twice.
    const quarn::Net first_two = [&] {
        quarn::Net n = net;
        n.ModNet(2, 1, 1, 4);
        return n;
    }();
    EXPECT_EQ(Bits(first_two.Update({1.0f, 0.5f})), Bits(a));
}

}  // namespace

namespace quarn::detail {
// GoogleTest finds this printer by argument-dependent lookup, so it must be declared in
// ForwardPath's own namespace, not in the unnamed one.
void PrintTo(ForwardPath path, std::ostream* os);
}  // namespace quarn::detail

namespace {

// Runs each TEST_P above once for every path AvailablePaths returns.
INSTANTIATE_TEST_SUITE_P(Paths, RunOnPath, ::testing::ValuesIn(quarn::detail::AvailablePaths()),
                         [](const ::testing::TestParamInfo<ForwardPath>& info) {
                             // The name becomes part of the test's name, so it must be unique
                             // among the paths and hold only letters, digits and underscores.
                             return std::string(quarn::detail::PathName(info.param));
                         });

}  // namespace
