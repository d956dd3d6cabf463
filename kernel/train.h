#ifndef QUARN_KERNEL_TRAIN_H
#define QUARN_KERNEL_TRAIN_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "api.h"
#include "net.h"

namespace quarn {

// Supervised training of a Net: incremental backpropagation, batch gradient
// descent and RPROP, and the evaluation of a net on a set of samples.
//
//   quarn::SampleSet xor_set(2, 1);
//   xor_set.Add({0, 0}, {0});  xor_set.Add({0, 1}, {1});
//   xor_set.Add({1, 0}, {1});  xor_set.Add({1, 1}, {0});
//   quarn::Net net(2, 1, 1, 4);
//   quarn::RandomizeWeights(net, 7);     // from seed 7, in [-0.25, 0.25]
//   quarn::TrainOptions options;          // RPROP, 100 epochs
//   options.max_epochs = 500;
//   options.target_mse = 0.001;
//   quarn::TrainResult r = quarn::Train(net, xor_set, options);
//
// Errors: std::invalid_argument, saying what and which sample, thrown before
// any weight changes: a sample set whose vectors do not fit the net or each
// other, an empty set, NaN or infinity in an input or target, an option out of
// its range (below), a net Update cannot evaluate (the walked layers do not fit
// together) or whose last walked layer has no neurons. Weights that overflow
// are reported in the result, never silently.
//
// Arithmetic, the same bits on every machine, compiler, optimisation level,
// forward path and caller floating-point state (the state is set for the call
// and given back, as Update does):
// - Outputs: each sample's layer outputs are exactly Update's.
// - Everything below is single precision, each operation rounded to nearest
//   float on its own (no fused multiply-add, no wider intermediate), in the
//   order written. e, d, b, g, a are floats; "x" is a neuron's input (the
//   sample's input, or the previous layer's output), y its output.
//   Output neuron j:  e = t - y;  d = e * (y * (1 - y)).
//   Hidden neuron i:  b = 0; for each neuron j of the next layer in order,
//                     b = b + d_j * w_ji;  then d = b * (y * (1 - y)).
//   The d of every layer comes from the weights as they were before this
//   sample's (or epoch's) step. A weight's gradient term is g = d * x, and
//   for the bias weight, whose input is -1, g = -d.
// - incremental: after each sample, for each weight in order, a = rate * d
//   (per neuron), s = a * x (bias: s = -a); with momentum m > 0,
//   s = s + m * s_previous; then w = w + s.
// - batch: G = G + g over the samples in the order visited, G from 0 at the
//   start of each epoch; at its end c = rate / float(samples), s = c * G,
//   with momentum s = s + m * s_previous; then w = w + s.
// - RPROP (iRPROP-): G as for batch. Per weight, with its step (initially
//   step_initial) and the sign of its previous G (initially 0): same signs,
//   step = min(step * increase, step_max); opposite signs, step =
//   max(step * decrease, step_min) and G counts as 0. Then w = w + step for
//   G > 0, w - step for G < 0, no change for 0; G's sign is kept.
// - MSE: sum(e * e) over every output of every sample in the order visited,
//   each product exact, added with a 64-bit significand rounding to nearest,
//   divided by samples * outputs with the same significand, rounded to double.
//   During training the MSE of an epoch is that of its own forward passes (for
//   incremental, each sample before its step), as FANN's fann_train_epoch
//   gives it; Evaluate gives it for the weights as they stand.
//
// Memory beyond the net: 4 bytes per weight for incremental with momentum and
// for batch (8 with both), 9 for RPROP (its G, step and sign), plus the
// layers' outputs and d for one sample.
//
// Threads: Train changes only its net; training different nets on different
// threads at once is safe. Evaluate may run beside other const calls.

// clang-format off
enum class TrainAlgorithm { kIncremental, kBatch, kRprop };
// clang-format on

// "incremental", "batch", "rprop"; AlgorithmFromName is false for any other name.
QUARN_KERNEL_API const char* AlgorithmName(TrainAlgorithm algorithm);
QUARN_KERNEL_API bool AlgorithmFromName(const std::string& name, TrainAlgorithm* algorithm);

// FANN's defaults. All finite: 1 < increase, 0 < decrease < 1,
// 0 <= step_min <= step_initial <= step_max, step_initial > 0.
struct RpropParameters {
    float increase = 1.2f;
    float decrease = 0.5f;
    float step_min = 0.0f;
    float step_max = 50.0f;
    float step_initial = 0.1f;
};

struct TrainOptions {
    TrainAlgorithm algorithm = TrainAlgorithm::kRprop;  // FANN's default too
    float learning_rate = 0.7f;                         // incremental and batch: finite, > 0
    float momentum = 0.0f;                              // incremental and batch: finite, >= 0
    RpropParameters rprop;
    int max_epochs = 100;     // >= 0
    double target_mse = 0.0;  // stop once an epoch's MSE <= this; finite, >= 0
    // Each epoch visits the samples in a new order, shuffled (Fisher-Yates)
    // from a generator of its own started from shuffle_seed: the same seed,
    // the same orders on every machine. Off: the order given.
    bool shuffle = false;
    std::uint64_t shuffle_seed = 0;
    float bit_fail_limit = 0.35f;  // FANN's default; finite, >= 0
    // Called after each epoch (1, 2, ...) with its MSE; false stops training.
    // It may read the net (Update, GetWeights, Evaluate) and change these
    // options, which Train copied; it must not change the net's shape or the
    // samples, nor call Train.
    std::function<bool(int epoch, double mse)> on_epoch;
};

// After each epoch, once on_epoch has run: overflow first, then the target,
// then the callback's answer, then the count.
enum class StopReason {
    kMaxEpochs,  // max_epochs run
    kTargetMse,  // an epoch's MSE reached target_mse
    kCallback,   // on_epoch returned false
    kOverflow    // a weight or the MSE became infinite or NaN: the weights are left as
                 // that epoch made them, and the net is not usable
};

// "max epochs", "target MSE", "callback", "overflow".
QUARN_KERNEL_API const char* StopReasonName(StopReason reason);

struct TrainResult {
    int epochs = 0;            // epochs run
    double mse = 0.0;          // the last epoch's MSE (Evaluate's when no epoch ran)
    std::size_t bit_fail = 0;  // the last epoch's bit fail count, as in Evaluation
    StopReason reason = StopReason::kMaxEpochs;
    bool overflow = false;  // reason == kOverflow
};

struct Evaluation {
    double mse = 0.0;
    // Samples whose largest output (the first of equals) is not where the
    // target's largest is; with one output, samples where y >= 0.5 and t >= 0.5 differ.
    std::size_t classification_errors = 0;
    // Samples with any output further than the limit from its target (FANN
    // counts outputs, not samples).
    std::size_t bit_fail = 0;
    std::size_t samples = 0;
};

// Samples side by side: sample s's inputs are inputs[s * num_inputs ...]
// and its targets targets[s * num_outputs ...]. The fields may be filled
// directly; Train and Evaluate check that they fit.
struct QUARN_KERNEL_API SampleSet {
    int num_inputs = 0;
    int num_outputs = 0;
    std::vector<float> inputs;
    std::vector<float> targets;

    SampleSet() = default;
    SampleSet(int num_inputs, int num_outputs);

    // Throws std::invalid_argument when a length is not num_inputs or num_outputs.
    void Add(const std::vector<float>& input, const std::vector<float>& target);
    std::size_t Size() const;  // targets.size() / num_outputs, 0 without outputs
    const float* Input(std::size_t sample) const { return inputs.data() + sample * static_cast<std::size_t>(num_inputs); }
    const float* Target(std::size_t sample) const { return targets.data() + sample * static_cast<std::size_t>(num_outputs); }
};

// Trains net in place; throws as above before changing anything.
QUARN_KERNEL_API TrainResult Train(Net& net, const SampleSet& samples, const TrainOptions& options = {});

// The net's MSE, classification errors and bit fail over the set; the net is
// unchanged. Throws as Train does, and for a limit that is not finite and >= 0.
QUARN_KERNEL_API Evaluation Evaluate(const Net& net, const SampleSet& samples, float bit_fail_limit = 0.35f);

// Training's starting range: the seeded weights, triangular over [-1, 1],
// times a quarter. Small enough that no neuron starts saturated, and the
// output weights large enough to carry a gradient back that breaks the hidden
// neurons' symmetry within the first epochs; a power of two, so each weight
// is exactly a quarter of the unscaled one.
inline constexpr float kTrainingWeightScale = 0.25f;

// New starting weights for every walked weight, reproducible per seed: w *
// scale rounded to float, w the weight a fresh process would give a net built
// first after RandomReset(seed) (scale 1 gives those weights themselves), from
// a generator of this call's own. The process's generator (random.h) is not
// touched, so unseeded nets keep their weights. Scale 0.1 gives FANN's
// starting range [-0.1, 0.1]. Throws std::invalid_argument for a scale that
// is not finite and positive.
QUARN_KERNEL_API void RandomizeWeights(Net& net, std::uint32_t seed, float scale = kTrainingWeightScale);

}  // namespace quarn

#endif
