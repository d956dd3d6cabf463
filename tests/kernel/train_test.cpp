// Training (train.h): worked cases, the plain reference bit for bit, the
// gradient against finite differences, learning XOR, the refusals, stopping,
// shuffling and seeding, on every forward path by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "random.h"
#include "reference.h"
#include "splitmix.h"
#include "backward.h"
#include "train_internal.h"
#include "train_reference.h"

namespace quarn::detail {
// Declared in ForwardPath's own namespace, where googletest finds it by argument-dependent lookup;
// without it the parameter would not be printed through this function here.
void PrintTo(ForwardPath path, std::ostream* os);  // update_fast_test.cpp
}

namespace {

using quarn::Net;
using quarn::SampleSet;
using quarn::StopReason;
using quarn::TrainAlgorithm;
using quarn::TrainOptions;
using quarn::detail::ForwardPath;

// Comparing bits instead of floats tells -0 from 0 and lets a NaN equal itself, which == on floats
// does not.
std::vector<std::uint32_t> Bits(const std::vector<float>& v)
{
    std::vector<std::uint32_t> b(v.size());
    // An empty vector's data() may be null, and memcpy must not be given a null pointer even for 0
    // bytes.
    if (!v.empty())
        std::memcpy(b.data(), v.data(), v.size() * sizeof(float));
    return b;
}

// The worked net: 2-2-1, hidden weights 0 and output weights 1, so that both
// hidden outputs are 0.5 and the output is s(1) = 0.7310586 for any input.
Net WorkedNet()
{
    Net net(2, 1, 1, 2);
    // Three weights per neuron, the bias last: two hidden neurons at indices 0 to 5, then the
    // output neuron at 6 to 8. The bias input is -1, so the output neuron sums 0.5 + 0.5 - 0 = 1.
    net.PutWeights({0, 0, 0, 0, 0, 0, 1, 1, 0});
    return net;
}

// Each row is one sample, its inputs followed by its targets, and is cut at inputs. A row must
// therefore have at least that many values.
SampleSet Set(int inputs, int outputs, const std::vector<std::vector<float>>& rows)
{
    SampleSet set(inputs, outputs);
    for (const std::vector<float>& r : rows)
        set.Add(std::vector<float>(r.begin(), r.begin() + inputs), std::vector<float>(r.begin() + inputs, r.end()));
    return set;
}

SampleSet Xor()
{
    return Set(2, 1, {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}});
}

// Random shapes' sets: inputs in [-1, 1), targets in [0, 1).
SampleSet RandomSet(int inputs, int outputs, int samples, std::uint64_t seed)
{
    SplitMix64 mix{seed};
    // The top 24 bits of a draw over 2^24 are exact in a float and stay below 1. Doubling and
    // subtracting 1 is exact as well, so the sets are the same on every machine.
    const auto unit = [&mix] { return static_cast<float>(mix.Next() >> 40) / 16777216.0f; };
    SampleSet set(inputs, outputs);
    // Inputs and targets come from one stream, sample by sample, so swapping the two inner loops
    // would change every set made from a given seed.
    for (int s = 0; s < samples; ++s) {
        for (int k = 0; k < inputs; ++k)
            set.inputs.push_back(unit() * 2.0f - 1.0f);
        for (int k = 0; k < outputs; ++k)
            set.targets.push_back(unit());
    }
    return set;
}

// What is not set here keeps the defaults of TrainOptions, the RPROP constants among them. Rate
// and momentum have no part in an RPROP step.
TrainOptions Options(TrainAlgorithm algorithm, int epochs, float rate = 0.7f, float momentum = 0.0f)
{
    TrainOptions o;
    o.algorithm = algorithm;
    o.max_epochs = epochs;
    o.learning_rate = rate;
    o.momentum = momentum;
    return o;
}

// The parameter is the forward path. Tests train through Run rather than quarn::Train, so that
// each of them is repeated on every available path instead of the one the kernel would choose.
class Training : public ::testing::TestWithParam<ForwardPath> {
protected:
    quarn::TrainResult Run(Net& net, const SampleSet& set, const TrainOptions& o)
    {
        return quarn::detail::TrainOnPath(net, set, o, GetParam());
    }
};

// One epoch by hand. With x = (1, 0), t = 0: y = s(1) = 0.73105858,
// e = -y, y (1 - y) = 0.19661193, the output's d = -0.14373484; each hidden
// neuron's b = d * 1 and its d = b * 0.25 = -0.03593371. A weight's step is
// rate * d * x (bias: -rate * d).
struct WorkedCase {
    const char* name;
    TrainAlgorithm algorithm;
    std::vector<std::vector<float>> samples;
    // In the order of GetWeights: both hidden neurons, then the output neuron, each with its bias
    // last.
    std::vector<float> weights;  // after one epoch, rate 1
    double mse;
};

const float kDo = -0.14373484f, kDh = -0.03593371f;

// In the batch row each input is 1 in just one of the two samples, so its hidden weight gets half
// of kDh, -0.01796686. The biases see both samples, and their two halves add up to a whole step.
// Both samples give the same error, because hidden weights of 0 hide the input, hence the one MSE
// in all rows: 0.73105858 squared.
const WorkedCase kWorked[] = {
    // incremental, the one sample (1, 0) -> 0: the input 0 leaves w1 alone.
    {"incremental", TrainAlgorithm::kIncremental, {{1, 0, 0}}, {kDh, 0, -kDh, kDh, 0, -kDh, 1 + 0.5f * kDo, 1 + 0.5f * kDo, -kDo}, 0.53444665},
    // batch over (1, 0) -> 0 and (0, 1) -> 0, both from the starting weights:
    // G = 2 d x summed, halved by rate / 2.
    {"batch", TrainAlgorithm::kBatch, {{1, 0, 0}, {0, 1, 0}}, {kDh / 2, kDh / 2, -kDh, kDh / 2, kDh / 2, -kDh, 1 + 0.5f * kDo, 1 + 0.5f * kDo, -kDo}, 0.53444665},
    // RPROP over the same: every weight moves 0.1 against its gradient.
    {"rprop", TrainAlgorithm::kRprop, {{1, 0, 0}, {0, 1, 0}}, {-0.1f, -0.1f, 0.1f, -0.1f, -0.1f, 0.1f, 0.9f, 0.9f, 0.1f}, 0.53444665},
};

TEST_P(Training, OneEpochWorkedByHand)
{
    for (const WorkedCase& c : kWorked) {
        Net net = WorkedNet();
        const quarn::TrainResult r = Run(net, Set(2, 1, c.samples), Options(c.algorithm, 1, 1.0f));
        EXPECT_EQ(r.epochs, 1) << c.name;
        EXPECT_EQ(r.reason, StopReason::kMaxEpochs) << c.name;
        // The MSE belongs to the outputs before the step, so it is the same for all three
        // algorithms even though their weights end up apart.
        EXPECT_NEAR(r.mse, c.mse, 1e-7) << c.name;
        const std::vector<float> w = net.GetWeights();
        // An ASSERT, since the loop below indexes both vectors by the length of one.
        ASSERT_EQ(w.size(), c.weights.size());
        for (std::size_t k = 0; k < w.size(); ++k)
            EXPECT_NEAR(w[k], c.weights[k], 2e-7) << c.name << ", weight " << k;
    }
}

TEST_P(Training, MomentumAddsThePreviousStep)
{
    // Two epochs of the one sample with momentum 0.5: the second step is the
    // new gradient step plus half the first. Output bias: first step -d1; the
    // second -d2 - 0.5 d1, d2 from the weights after the first.
    Net net = WorkedNet();
    const SampleSet set = Set(2, 1, {{1, 0, 0}});
    Run(net, set, Options(TrainAlgorithm::kIncremental, 1, 1.0f));
    // Index 8 is the output bias. It starts at 0, so its value after one epoch is the first step
    // itself, about 0.1437.
    const float after_one = net.GetWeights()[8];
    // A copy trained on without momentum gives the bare second gradient step, taken from the
    // weights after the first epoch.
    Net plain = net;
    Run(plain, set, Options(TrainAlgorithm::kIncremental, 1, 1.0f));
    const float second_plain = plain.GetWeights()[8] - after_one;

    Net with = WorkedNet();
    Run(with, set, Options(TrainAlgorithm::kIncremental, 2, 1.0f, 0.5f));
    // The first step has no predecessor, so momentum leaves it as it was and both runs reach the
    // second epoch with the same weights. From there the sum is first step, plain second step and
    // half of the first.
    EXPECT_NEAR(with.GetWeights()[8], after_one + second_plain + 0.5f * after_one, 1e-6);
}

// The reference bit for bit: shapes with one neuron and many, several
// layers, every algorithm, momentum, shuffled and not.
struct Case {
    int inputs, outputs, hidden_layers, per_hidden, samples, epochs;
    TrainAlgorithm algorithm;
    float rate, momentum;
    bool shuffle;
};

// The sizes run from one neuron per layer to 64, many of them odd, so that loops working on
// several lanes at once also meet leftovers. The rates in the RPROP rows have no effect on the
// result.
const Case kCases[] = {
    {2, 1, 1, 2, 4, 5, TrainAlgorithm::kIncremental, 0.7f, 0.0f, false},
    {2, 1, 1, 2, 4, 5, TrainAlgorithm::kBatch, 0.7f, 0.0f, false},
    {2, 1, 1, 2, 4, 5, TrainAlgorithm::kRprop, 0.7f, 0.0f, false},
    {5, 3, 1, 9, 13, 4, TrainAlgorithm::kIncremental, 0.3f, 0.9f, true},
    {5, 3, 1, 9, 13, 4, TrainAlgorithm::kBatch, 1.5f, 0.5f, true},
    {5, 3, 1, 9, 13, 6, TrainAlgorithm::kRprop, 0.7f, 0.0f, true},
    {8, 2, 3, 7, 10, 3, TrainAlgorithm::kIncremental, 0.7f, 0.0f, false},
    {8, 2, 3, 7, 10, 3, TrainAlgorithm::kRprop, 0.7f, 0.0f, false},
    {1, 1, 2, 1, 3, 8, TrainAlgorithm::kRprop, 0.7f, 0.0f, true},
    {20, 4, 1, 33, 9, 3, TrainAlgorithm::kIncremental, 0.2f, 0.3f, true},
    {20, 4, 1, 33, 9, 3, TrainAlgorithm::kBatch, 0.9f, 0.0f, false},
    {20, 4, 2, 64, 6, 4, TrainAlgorithm::kRprop, 0.7f, 0.0f, true},
    {0, 2, 1, 3, 2, 4, TrainAlgorithm::kBatch, 0.7f, 0.0f, false},  // no inputs: biases alone
};

TEST_P(Training, SameBitsAsThePlainReference)
{
    std::uint32_t seed = 11;
    for (const Case& c : kCases) {
        Net net(c.inputs, c.outputs, c.hidden_layers, c.per_hidden);
        quarn::RandomizeWeights(net, ++seed);
        // Copied after seeding and before training: both sides must start from the same bits.
        Net want = net;
        const SampleSet set = RandomSet(c.inputs, c.outputs, c.samples, seed);
        TrainOptions o = Options(c.algorithm, c.epochs, c.rate, c.momentum);
        o.shuffle = c.shuffle;
        o.shuffle_seed = seed * 7;
        std::vector<double> mse;
        // The reference ignores the callback, so passing the same options to both fills mse from
        // the kernel's run alone.
        o.on_epoch = [&mse](int, double e) {
            mse.push_back(e);
            return true;
        };
        const quarn::TrainResult r = Run(net, set, o);
        const trainref::Outcome ref = trainref::Train(want, set, o);
        const std::string what = std::string(quarn::AlgorithmName(c.algorithm)) + " " + std::to_string(c.inputs) +
                                 "-" + std::to_string(c.per_hidden) + "x" + std::to_string(c.hidden_layers) + "-" +
                                 std::to_string(c.outputs);
        EXPECT_EQ(r.epochs, c.epochs) << what;
        EXPECT_EQ(Bits(net.GetWeights()), Bits(want.GetWeights())) << what;
        // Exact equality of doubles is meant here; a tolerance would hide a sum rounded in another
        // way.
        EXPECT_EQ(mse, ref.mse) << what;
        // mse.back() needs at least one epoch, and every case above runs three or more.
        EXPECT_EQ(r.mse, mse.back()) << what;
    }
}

// E = sum(e^2) / 2 over the set; one batch epoch with rate = samples moves
// each weight by its G = -dE/dw.
double HalfSquaredError(const Net& net, const SampleSet& set)
{
    // Summed in double, and computed through Net::Update instead of the training code, so the
    // check of the gradient does not lean on the passes it is checking. The half cancels the 2
    // from the derivative of the square.
    double e = 0.0;
    for (std::size_t s = 0; s < set.Size(); ++s) {
        const std::vector<float> y = net.Update(std::vector<float>(set.Input(s), set.Input(s) + set.num_inputs));
        for (std::size_t k = 0; k < y.size(); ++k) {
            const double d = static_cast<double>(set.Target(s)[k]) - y[k];
            e += d * d / 2;
        }
    }
    return e;
}

TEST_P(Training, GradientMatchesFiniteDifferences)
{
    // The 0 given as rate in these cases is not used; the rate comes from the number of samples.
    for (const Case& c : {Case{2, 1, 1, 3, 4, 1, TrainAlgorithm::kBatch, 0, 0, false},
                          Case{3, 2, 2, 4, 5, 1, TrainAlgorithm::kBatch, 0, 0, false}}) {
        Net net(c.inputs, c.outputs, c.hidden_layers, c.per_hidden);
        quarn::RandomizeWeights(net, 99);
        const SampleSet set = RandomSet(c.inputs, c.outputs, c.samples, 5);
        const std::vector<float> w0 = net.GetWeights();
        Net stepped = net;
        // A batch epoch scales its sums by rate / samples. With 4 samples and rate 4 that is 1, so
        // w1 - w0 is the bare gradient sum.
        Run(stepped, set, Options(TrainAlgorithm::kBatch, 1, static_cast<float>(c.samples)));
        const std::vector<float> w1 = stepped.GetWeights();
        const float h = 1.0f / 512;  // exact in float, so w +- h is exact for |w| <= 1
        for (std::size_t k = 0; k < w0.size(); ++k) {
            std::vector<float> plus = w0, minus = w0;
            plus[k] += h;
            minus[k] -= h;
            Net a = net, b = net;
            a.PutWeights(plus);
            b.PutWeights(minus);
            // A central difference, negated because training moves against the gradient. Dividing
            // by 2h = 1/256 magnifies the outputs' float rounding: 6e-8 becomes about 1.5e-5,
            // which the absolute part of the tolerance below has to cover.
            const double numeric = -(HalfSquaredError(a, set) - HalfSquaredError(b, set)) / (2.0 * h);
            const double analytic = static_cast<double>(w1[k]) - w0[k];
            EXPECT_NEAR(analytic, numeric, 2e-4 + 1e-3 * std::fabs(numeric)) << "weight " << k;
        }
    }
}

// XOR on a 2-4-1 net from a fixed seed, as docs/kernel.md shows it.
TEST_P(Training, LearnsXor)
{
    // The underscore keeps this type from hiding the fixture's Run, which is called further down.
    struct Run_ {
        TrainAlgorithm algorithm;
        float rate;
        int epochs;
    };
    for (const Run_ c : {Run_{TrainAlgorithm::kRprop, 0.7f, 500}, Run_{TrainAlgorithm::kIncremental, 0.7f, 20000},
                         Run_{TrainAlgorithm::kBatch, 2.0f, 20000}}) {
        Net net(2, 1, 1, 4);
        quarn::RandomizeWeights(net, 7);
        TrainOptions o = Options(c.algorithm, c.epochs, c.rate);
        // The epochs in the table are only a ceiling; a run passes by getting below this MSE
        // before it reaches them.
        o.target_mse = 0.001;
        const quarn::TrainResult r = Run(net, Xor(), o);
        EXPECT_EQ(r.reason, StopReason::kTargetMse) << quarn::AlgorithmName(c.algorithm);
        // An MSE of 0.001 over 4 outputs allows squared errors of 0.004 in all, so no single error
        // exceeds about 0.063 and a limit of 0.1 should find no bit fail.
        const quarn::Evaluation e = quarn::detail::EvaluateOnPath(net, Xor(), 0.1f, GetParam());
        EXPECT_EQ(e.classification_errors, 0u) << quarn::AlgorithmName(c.algorithm);
        EXPECT_EQ(e.bit_fail, 0u) << quarn::AlgorithmName(c.algorithm);
        // Slightly above the target, because the MSE that stopped the run was measured while or
        // before the weights took their last steps, not on the final weights.
        EXPECT_LT(e.mse, 0.0011) << quarn::AlgorithmName(c.algorithm);
    }
}

TEST_P(Training, CallbackStopsAndSeesEveryEpoch)
{
    Net net(2, 1, 1, 4);
    quarn::RandomizeWeights(net, 3);
    TrainOptions o = Options(TrainAlgorithm::kRprop, 50);
    std::vector<int> seen;
    o.on_epoch = [&seen](int epoch, double) {
        seen.push_back(epoch);
        // Epochs count from 1: the callback agrees to 1 and 2 and declines at 3, long before the
        // limit of 50.
        return epoch < 3;
    };
    const quarn::TrainResult r = Run(net, Xor(), o);
    EXPECT_EQ(r.epochs, 3);
    EXPECT_EQ(r.reason, StopReason::kCallback);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    // Three epochs so stopped are three epochs run.
    Net again(2, 1, 1, 4);
    // The same seed gives the same start, so equal bits at the end show that epoch 3's step was
    // taken in full before the callback ended the run.
    quarn::RandomizeWeights(again, 3);
    Run(again, Xor(), Options(TrainAlgorithm::kRprop, 3));
    EXPECT_EQ(Bits(net.GetWeights()), Bits(again.GetWeights()));
}

TEST_P(Training, TargetMseStopsAtTheFirstEpochReachingIt)
{
    Net net(2, 1, 1, 4);
    quarn::RandomizeWeights(net, 7);
    std::vector<double> mse;
    TrainOptions o = Options(TrainAlgorithm::kRprop, 300);
    o.on_epoch = [&mse](int, double e) {
        mse.push_back(e);
        return true;
    };
    o.target_mse = 0.05;
    const quarn::TrainResult r = Run(net, Xor(), o);
    ASSERT_EQ(r.reason, StopReason::kTargetMse);
    // The callback is called for the epoch that reaches the target too, so there is one value per
    // epoch. This also keeps mse.back() below from reading an empty vector.
    ASSERT_EQ(mse.size(), static_cast<std::size_t>(r.epochs));
    EXPECT_LE(mse.back(), 0.05);
    // Every value but the last must lie above the target, or the run should have ended sooner.
    // Writing e + 1 < size avoids the wrap of size - 1 at 0.
    for (std::size_t e = 0; e + 1 < mse.size(); ++e)
        EXPECT_GT(mse[e], 0.05) << "epoch " << e + 1;
}

TEST_P(Training, ShuffleIsReproducibleAndSeeded)
{
    const SampleSet set = RandomSet(4, 2, 20, 8);
    // Each call builds and seeds its own net, so the two arguments are all that can make results
    // differ. Incremental training is used because each step starts from the weights the sample
    // before left, which makes the order show in the bits.
    const auto train = [&](bool shuffle, std::uint64_t seed) {
        Net net(4, 2, 1, 6);
        quarn::RandomizeWeights(net, 1234);
        TrainOptions o = Options(TrainAlgorithm::kIncremental, 5);
        o.shuffle = shuffle;
        o.shuffle_seed = seed;
        Run(net, set, o);
        return Bits(net.GetWeights());
    };
    EXPECT_EQ(train(true, 42), train(true, 42));
    EXPECT_NE(train(true, 42), train(true, 43));
    EXPECT_NE(train(true, 42), train(false, 42));
    EXPECT_EQ(train(false, 1), train(false, 2));  // the seed matters only when shuffling
}

TEST_P(Training, OverflowIsReported)
{
    // Targets far outside the outputs' range and a huge rate: the steps overflow.
    Net net(2, 1, 1, 2);
    quarn::RandomizeWeights(net, 5);
    // These targets are finite, below the float maximum of about 3.4e38, so they pass the check
    // for finite values. With a slope near 0.25 the output's d is about 7e37, and the rate of 1e30
    // takes the step far past that maximum.
    const SampleSet set = Set(2, 1, {{1, 1, 3e38f}, {0, 1, -3e38f}});
    const quarn::TrainResult r = Run(net, set, Options(TrainAlgorithm::kIncremental, 100, 1e30f));
    EXPECT_TRUE(r.overflow);
    EXPECT_EQ(r.reason, StopReason::kOverflow);
    EXPECT_LT(r.epochs, 100);
}

TEST_P(Training, EvaluateCountsErrorsAndBitFails)
{
    // All weights 0: every output is exactly 0.5.
    Net net(2, 2, 1, 2);
    net.PutWeights(std::vector<float>(net.GetNumberOfWeights(), 0.0f));
    const SampleSet set = Set(2, 2, {{0, 0, 1, 0},            // e = (0.5, -0.5): a bit fail; largest both at 0
                                     {0, 0, 0, 1},            // largest target at 1, output's first at 0: an error
                                     {0, 0, 0.75f, 0.25f}});  // e = (0.25, -0.25): within 0.35
    // Two outputs of the first sample and two of the second are off by 0.5, yet 2 bit fails are
    // expected: a sample counts once, however many of its outputs miss the limit. The MSE is 1.125
    // / 6 = 0.1875.
    const quarn::Evaluation e = quarn::detail::EvaluateOnPath(net, set, 0.35f, GetParam());
    EXPECT_EQ(e.samples, 3u);
    EXPECT_DOUBLE_EQ(e.mse, (0.25 * 4 + 0.0625 * 2) / 6);
    // With equal outputs the first index counts as the largest, so the samples whose largest
    // target is at 0 are right.
    EXPECT_EQ(e.classification_errors, 1u);
    EXPECT_EQ(e.bit_fail, 2u);

    // With a single output there is no largest one to compare, so the class is the side of 0.5 on
    // which the value lies.
    Net one(1, 1, 1, 1);
    one.PutWeights({0, 0, 0, 0});
    const quarn::Evaluation e1 = quarn::detail::EvaluateOnPath(one, Set(1, 1, {{0, 1}, {0, 0.4f}, {0, 0.6f}}), 0.35f,
                                                               GetParam());
    EXPECT_EQ(e1.classification_errors, 1u);  // 0.5 counts as 1: only the target 0.4 is missed
    EXPECT_EQ(e1.bit_fail, 1u);
}

// Becomes the suffix of the test names. Googletest wants such names unique and made of letters,
// digits and underscores, so PathName has to return names of that kind.
std::string PathLabel(const ::testing::TestParamInfo<ForwardPath>& info)
{
    return quarn::detail::PathName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Paths, Training, ::testing::ValuesIn(quarn::detail::AvailablePaths()), PathLabel);

// A plain TEST, since it sets the paths against each other instead of running once per path. The
// parameterized suite is registered as Paths/Training, so the two do not collide.
TEST(Training, EveryPathTrainsTheSameBits)
{
    const SampleSet set = RandomSet(6, 3, 12, 77);
    std::vector<std::vector<std::uint32_t>> got;
    for (ForwardPath path : quarn::detail::AvailablePaths())
        for (TrainAlgorithm a : {TrainAlgorithm::kIncremental, TrainAlgorithm::kBatch, TrainAlgorithm::kRprop}) {
            Net net(6, 3, 2, 10);
            quarn::RandomizeWeights(net, 31);
            quarn::detail::TrainOnPath(net, set, Options(a, 4), path);
            got.push_back(Bits(net.GetWeights()));
        }
    // Results lie path by path, three algorithms each: got[7] is path 2, algorithm 1, and is held
    // against got[1], the same algorithm on the first path. With one path alone the loop has
    // nothing to compare.
    for (std::size_t i = 3; i < got.size(); ++i)
        EXPECT_EQ(got[i], got[i % 3]) << "path " << i / 3 << ", algorithm " << i % 3;
}

// Refusals: std::invalid_argument naming what and which sample, and the weights untouched.
struct Refusal {
    const char* name;
    // Each function spoils one thing in a net, set and options that are otherwise accepted, so
    // that the refusal can only come from that.
    void (*spoil)(Net&, SampleSet&, TrainOptions&);
    // A part of the message, not the whole of it.
    const char* says;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Positions in the messages count from 0: inputs[5] with 2 inputs per sample is sample 2, input 1.
// The rate and momentum rows switch the algorithm first, because the base options are RPROP, which
// uses neither. The step_max of 0.01 lies below the default first step of 0.1.
const Refusal kRefusals[] = {
    {"input length", [](Net&, SampleSet& s, TrainOptions&) { s.num_inputs = 3; }, "3 inputs, the net takes 2"},
    {"target length", [](Net&, SampleSet& s, TrainOptions&) { s.num_outputs = 2; }, "2 targets, the net gives 1"},
    {"ragged inputs", [](Net&, SampleSet& s, TrainOptions&) { s.inputs.pop_back(); }, "the inputs hold 7 values, not 4 samples of 2"},
    {"empty set", [](Net&, SampleSet& s, TrainOptions&) { s.inputs.clear(), s.targets.clear(); }, "empty"},
    {"NaN input", [](Net&, SampleSet& s, TrainOptions&) { s.inputs[5] = kNaN; }, "sample 2: input 1 is not finite"},
    {"infinite target", [](Net&, SampleSet& s, TrainOptions&) { s.targets[3] = -kInf; },
     "sample 3: target 0 is not finite"},
    {"rate 0", [](Net&, SampleSet&, TrainOptions& o) { o.algorithm = TrainAlgorithm::kIncremental, o.learning_rate = 0; },
     "learning rate"},
    {"rate NaN", [](Net&, SampleSet&, TrainOptions& o) { o.algorithm = TrainAlgorithm::kBatch, o.learning_rate = kNaN; },
     "learning rate"},
    {"momentum -1", [](Net&, SampleSet&, TrainOptions& o) { o.algorithm = TrainAlgorithm::kBatch, o.momentum = -1; },
     "momentum"},
    {"increase 1", [](Net&, SampleSet&, TrainOptions& o) { o.rprop.increase = 1; }, "increase"},
    {"decrease inf", [](Net&, SampleSet&, TrainOptions& o) { o.rprop.decrease = kInf; }, "decrease"},
    {"step 0", [](Net&, SampleSet&, TrainOptions& o) { o.rprop.step_initial = 0; }, "steps"},
    {"step max below initial", [](Net&, SampleSet&, TrainOptions& o) { o.rprop.step_max = 0.01f; }, "steps"},
    {"epochs -1", [](Net&, SampleSet&, TrainOptions& o) { o.max_epochs = -1; }, "max_epochs"},
    {"target NaN", [](Net&, SampleSet&, TrainOptions& o) { o.target_mse = std::nan(""); }, "target MSE"},
    {"bit fail limit", [](Net&, SampleSet&, TrainOptions& o) { o.bit_fail_limit = -0.1f; }, "bit fail"},
    {"ModNet walks too far", [](Net& n, SampleSet&, TrainOptions&) { n.ModNet(2, 1, -1, 4); }, "walks no layer"},
    {"layers do not fit", [](Net& n, SampleSet&, TrainOptions&) { n.layers[1].neurons[0].num_weights = 9; },
     "layer 1, neuron 0 does not fit"},
    {"no outputs", [](Net& n, SampleSet&, TrainOptions&) { n = Net(2, 0, 1, 4); }, "no neurons"},
};

TEST(TrainingRefuses, BeforeAnyWeightChanges)
{
    for (const Refusal& c : kRefusals) {
        Net net(2, 1, 1, 4);
        SampleSet set = Xor();
        TrainOptions o = Options(TrainAlgorithm::kRprop, 3);
        c.spoil(net, set, o);
        // Copied after spoil, which may change the net itself; an earlier copy would blame Train
        // for that.
        const Net before = net;
        try {
            quarn::Train(net, set, o);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_EQ(Bits(net.GetWeights()), Bits(before.GetWeights())) << c.name;
    }
}

}  // namespace

namespace {

TEST(TrainingSeeds, SeededWeightsLeaveTheProcessSequenceAlone)
{
    quarn::RandomReset();
    const Net first(3, 2, 1, 4);
    const Net second(3, 2, 1, 4);

    // Construction takes draws from the process generator, so this net has to be built before the
    // reset below; built later, it would shift the weights of a or b.
    Net seeded(4, 1, 2, 3);
    const std::vector<float> drawn = seeded.GetWeights();
    quarn::RandomReset();
    const Net a(3, 2, 1, 4);
    // Placed between a and b on purpose: if seeding took any draw, b would no longer match second.
    quarn::RandomizeWeights(seeded, 77, 1.0f);
    const Net b(3, 2, 1, 4);
    EXPECT_EQ(Bits(a.GetWeights()), Bits(first.GetWeights()));
    EXPECT_EQ(Bits(b.GetWeights()), Bits(second.GetWeights())) << "seeding took draws of the process generator";

    // Reproducible per seed, new weights for a new seed, all in [-1, 1].
    Net again(4, 1, 2, 3);
    quarn::RandomizeWeights(again, 77, 1.0f);
    EXPECT_EQ(Bits(again.GetWeights()), Bits(seeded.GetWeights()));
    quarn::RandomizeWeights(again, 78, 1.0f);
    EXPECT_NE(Bits(again.GetWeights()), Bits(seeded.GetWeights()));
    EXPECT_NE(Bits(drawn), Bits(seeded.GetWeights()));
    for (float w : again.GetWeights()) {
        EXPECT_GE(w, -1.0f);
        EXPECT_LE(w, 1.0f);
    }

    // A scale multiplies each weight, rounded to float once more.
    Net scaled(4, 1, 2, 3);
    quarn::RandomizeWeights(scaled, 77, 0.1f);
    const std::vector<float> unscaled = seeded.GetWeights(), small = scaled.GetWeights();
    for (std::size_t k = 0; k < small.size(); ++k)
        EXPECT_EQ(ref::Bits(small[k]), ref::Bits(trainref::F(unscaled[k] * 0.1f))) << "weight " << k;
    // After the refusals the weights must still be those of seed 77, so the scale has to be
    // checked before the first weight is written.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity()})
        EXPECT_THROW(quarn::RandomizeWeights(scaled, 1, bad), std::invalid_argument);
    EXPECT_EQ(Bits(scaled.GetWeights()), Bits(small));

    // Seed 1 is the state every run starts from: a fresh run's first net,
    // unscaled; by default a quarter of it, exactly.
    Net one(3, 2, 1, 4);
    quarn::RandomizeWeights(one, 1, 1.0f);
    EXPECT_EQ(Bits(one.GetWeights()), Bits(first.GetWeights()));
    // Without a scale argument the weights are multiplied by 0.25, a power of two, which is why
    // the comparison below can ask for exact quarters.
    quarn::RandomizeWeights(one, 1);
    const std::vector<float> quarter = one.GetWeights(), whole = first.GetWeights();
    for (std::size_t k = 0; k < quarter.size(); ++k)
        EXPECT_EQ(quarter[k], whole[k] / 4) << "weight " << k;
}

TEST(TrainingSeeds, WalkedWeightsOnly)
{
    Net net(2, 2, 0, 3);  // walks the first layer alone
    // With num_hidden_layers at 0 only layer 0 is walked, though layers[1] exists. Seeding has to
    // stop where the walk does.
    const float output_weight = net.layers[1].neurons[0].weights[0];
    quarn::RandomizeWeights(net, 5);
    EXPECT_EQ(net.layers[1].neurons[0].weights[0], output_weight);
}

TEST(TrainingThreads, NetsOfTheirOwnOnFourThreads)
{
    // Training touches nothing beyond its own net: four at once give what one gives alone.
    const SampleSet set = RandomSet(6, 2, 30, 12);
    const auto train = [&set](std::uint32_t seed) {
        Net net(6, 2, 1, 40);
        quarn::RandomizeWeights(net, seed);
        // Seeds 0 to 3 pick the algorithm values 0, 1, 2 and 0, so different algorithms run side
        // by side.
        TrainOptions o = Options(static_cast<TrainAlgorithm>(seed % 3), 5, 0.7f, 0.5f);
        o.shuffle = true;
        quarn::Train(net, set, o);
        return Bits(net.GetWeights());
    };
    // together has its four elements before any thread starts; each thread writes its own one, and
    // the vector never reallocates under them.
    std::vector<std::vector<std::uint32_t>> alone, together(4);
    for (std::uint32_t t = 0; t < 4; ++t)
        alone.push_back(train(t));
    std::vector<std::thread> threads;
    // t is captured by value, since the loop goes on changing its own t while the threads run.
    for (std::uint32_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { together[t] = train(t); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(together, alone);
}

TEST(TrainingSamples, AddRefusesWrongLengths)
{
    SampleSet set(2, 1);
    set.Add({1, 2}, {3});
    EXPECT_THROW(set.Add({1}, {3}), std::invalid_argument);
    // The inputs fit here and only the targets do not. Both lengths must be checked before either
    // is appended, or inputs would hold 4 values for one sample.
    EXPECT_THROW(set.Add({1, 2}, {3, 4}), std::invalid_argument);
    EXPECT_EQ(set.Size(), 1u);
    EXPECT_EQ(set.inputs.size(), 2u);
    EXPECT_EQ(set.Target(0)[0], 3.0f);
}

TEST(TrainingNames, RoundTrip)
{
    for (TrainAlgorithm a : {TrainAlgorithm::kIncremental, TrainAlgorithm::kBatch, TrainAlgorithm::kRprop}) {
        TrainAlgorithm back = TrainAlgorithm::kRprop;
        EXPECT_TRUE(quarn::AlgorithmFromName(quarn::AlgorithmName(a), &back));
        EXPECT_EQ(back, a);
    }
    TrainAlgorithm untouched = TrainAlgorithm::kBatch;
    // Names are matched by case, and a failed lookup must leave the caller's variable as it was.
    EXPECT_FALSE(quarn::AlgorithmFromName("RPROP", &untouched));
    EXPECT_EQ(untouched, TrainAlgorithm::kBatch);
    EXPECT_STREQ(quarn::StopReasonName(StopReason::kTargetMse), "target MSE");
}

TEST(TrainingMse, AnEpochOfBatchSeesTheStartingWeights)
{
    // Batch and RPROP steps come after the epoch's passes: its MSE is Evaluate's before it.
    Net net(5, 3, 1, 8);
    quarn::RandomizeWeights(net, 4);
    const SampleSet set = RandomSet(5, 3, 17, 3);
    // Has to come before Train, which changes the weights that this measures.
    const quarn::Evaluation before = quarn::Evaluate(net, set);
    const quarn::TrainResult r = quarn::Train(net, set, Options(TrainAlgorithm::kBatch, 1));
    EXPECT_EQ(r.mse, before.mse);
    EXPECT_EQ(r.bit_fail, before.bit_fail);
    // No epoch: the result is Evaluate's, and nothing changes.
    const std::vector<float> w = net.GetWeights();
    // 0 epochs is a valid request, unlike the -1 that is refused.
    const quarn::TrainResult none = quarn::Train(net, set, Options(TrainAlgorithm::kBatch, 0));
    EXPECT_EQ(none.epochs, 0);
    EXPECT_EQ(none.mse, quarn::Evaluate(net, set).mse);
    EXPECT_EQ(Bits(net.GetWeights()), Bits(w));
}

}  // namespace

namespace {

// Each path's loops against the plain ones, lane by lane: every length up to
// a few vectors, values across the exponents, subnormal products and sums
// that cancel, infinities and NaN.
class TrainingLoops : public ::testing::TestWithParam<ForwardPath> {};

float LoopValue(SplitMix64& mix)
{
    const std::uint64_t r = mix.Next();
    switch (r % 8) {
    // 14 bits times the smallest subnormal: exact multiples from 0 to 16383, all of them subnormal
    // or zero.
    case 0: return std::numeric_limits<float>::denorm_min() * static_cast<float>(r >> 50);
    // Two values of 2^127 add up to infinity. No case returns a NaN; they arise in the loops, from
    // infinity times 0 or infinity minus infinity.
    case 1: return (r & 256) ? std::numeric_limits<float>::infinity() : std::ldexp(1.0f, 127);
    case 2: return -0.0f;
    default: {
        // The | 1 keeps the fraction from being 0. The exponent runs from -130 to 9, so magnitudes
        // stay below 512 and the smallest ones are subnormal.
        const float v = std::ldexp(static_cast<float>((r >> 40) | 1) / 16777216.0f, static_cast<int>((r >> 8) % 140) - 130);
        return (r & 16) ? v : -v;
    }
    }
}

TEST_P(TrainingLoops, SameBitsAsThePlainLoops)
{
    const quarn::detail::BackwardKernel& k = quarn::detail::ChooseBackward(GetParam());
    const quarn::detail::BackwardKernel& plain = quarn::detail::kBackwardGeneric;
    // Seeded from the path, so every path gets its own values, the same in every run. The 1 added
    // keeps the seed of a path numbered 0 from being 0.
    SplitMix64 mix{static_cast<std::uint64_t>(GetParam()) + 1};
    const auto values = [&mix](std::size_t n) {
        std::vector<float> v(n);
        for (float& f : v)
            f = LoopValue(mix);
        return v;
    };
    // rows[j] of a flat block: n rows of m + 1.
    const auto rows = [](std::vector<float>& block, std::size_t n, std::size_t m) {
        std::vector<float*> r;
        for (std::size_t j = 0; j < n; ++j)
            r.push_back(&block[j * (m + 1)]);
        return r;
    };
    // m counts inputs without the bias; at 0 each row is a bias alone, and the loops get no x at
    // all.
    for (std::size_t m = 0; m <= 37; ++m) {
        for (std::size_t n : {1u, 2u, 5u}) {
            const std::vector<float> x = values(m), a = values(n), w0 = values(n * (m + 1)), p0 = values(n * (m + 1));
            // fabs keeps the momentum from being negative, but it may still be 0, subnormal or
            // infinite.
            const float mom = std::fabs(LoopValue(mix));

            std::vector<float> want = w0, got = w0;
            plain.add_outer(rows(want, n, m).data(), a.data(), n, x.data(), m);
            k.add_outer(rows(got, n, m).data(), a.data(), n, x.data(), m);
            EXPECT_EQ(Bits(got), Bits(want)) << "add_outer, m " << m << ", n " << n;

            want = w0, got = w0;
            // step_momentum writes the previous steps as well as the weights, so each side needs
            // its own copy of both, and both are compared.
            std::vector<float> pw = p0, pg = p0;
            plain.step_momentum(rows(want, n, m).data(), rows(pw, n, m).data(), a.data(), n, mom, x.data(), m);
            k.step_momentum(rows(got, n, m).data(), rows(pg, n, m).data(), a.data(), n, mom, x.data(), m);
            EXPECT_EQ(Bits(got), Bits(want)) << "step_momentum, m " << m << ", n " << n;
            EXPECT_EQ(Bits(pg), Bits(pw)) << "step_momentum's steps, m " << m << ", n " << n;

            std::vector<float> block = w0;
            const std::vector<float*> r = rows(block, n, m);
            const std::vector<const float*> cr(r.begin(), r.end());
            // Starting from values other than 0 shows whether add_back adds to what is there or
            // overwrites it. The result has m elements while the rows have m + 1: the bias passes
            // nothing back.
            std::vector<float> bw = values(m), bg = bw;
            plain.add_back(bw.data(), a.data(), cr.data(), n, m);
            k.add_back(bg.data(), a.data(), cr.data(), n, m);
            EXPECT_EQ(Bits(bg), Bits(bw)) << "add_back, m " << m << ", n " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, TrainingLoops, ::testing::ValuesIn(quarn::detail::AvailablePaths()), PathLabel);

}  // namespace

namespace {

TEST(TrainingOptions, ChangedByTheCallbackAfterTheChecks)
{
    // Train works with the options it checked: a callback that spoils the
    // caller's changes nothing in the run.
    const SampleSet set = RandomSet(3, 1, 10, 5);
    Net plain(3, 1, 1, 5), spoiled(3, 1, 1, 5);
    quarn::RandomizeWeights(plain, 2);
    quarn::RandomizeWeights(spoiled, 2);
    TrainOptions o = Options(TrainAlgorithm::kIncremental, 4);
    quarn::Train(plain, set, o);
    // o is captured by reference and is also the object handed to Train. Were it read again after
    // the first epoch, the NaN rate would reach the weights and the run would go on towards 1000
    // epochs.
    o.on_epoch = [&o](int, double) {
        o.learning_rate = std::numeric_limits<float>::quiet_NaN();
        o.max_epochs = 1000;
        return true;
    };
    const quarn::TrainResult r = quarn::Train(spoiled, set, o);
    EXPECT_EQ(r.epochs, 4);
    EXPECT_EQ(Bits(spoiled.GetWeights()), Bits(plain.GetWeights()));
}

}  // namespace
