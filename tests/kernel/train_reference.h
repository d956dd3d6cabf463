/*
 * Trains a net in plain scalar code, as the yardstick for the kernel's training. Train orders the
 * samples of each epoch, then takes them one by one: forward, the error back through the layers,
 * then either a step at once or an addition to the gradient sums. The batch or RPROP step follows
 * at the epoch's end. Grids with one float per weight carry steps, sums and signs along, and F
 * rounds the intermediate results, so the grouping of each expression is part of the outcome.
 */
#ifndef QUARN_TESTS_KERNEL_TRAIN_REFERENCE_H
#define QUARN_TESTS_KERNEL_TRAIN_REFERENCE_H

// A plain model of training as train.h states it, written apart from the
// kernel's code: one neuron at a time through NeuronOutput, nested vectors,
// every float operation spelt out. The weights and every epoch's MSE it gives
// are the kernel's bits; the MSE is summed with the software's 64-bit
// significand on every machine, where the kernel uses the x87's if it has one.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "net.h"
#include "soft_extended.h"
#include "train.h"

namespace trainref {

// One IEEE float rounding, also where float expressions are held wider.
inline float F(float v)
{
#if FLT_EVAL_METHOD != 0
    // Storing to a volatile and reading it back drops the extra bits that a wider register could
    // carry into the next operation.
    volatile float s = v;
    return s;
#else
    return v;
#endif
}

using Grid = std::vector<std::vector<std::vector<float>>>;  // [layer][neuron][weight]

inline Grid Zeros(const quarn::Net& net, float value = 0.0f)
{
    Grid g;
    // The bound is inclusive because the output layer sits at index num_hidden_layers: with 1
    // hidden layer the loop takes layers 0 and 1.
    for (int l = 0; l <= net.num_hidden_layers; ++l) {
        g.emplace_back();
        for (const quarn::Neuron& n : net.layers[static_cast<std::size_t>(l)].neurons)
            g.back().push_back(std::vector<float>(n.weights.size(), value));
    }
    return g;
}

struct Outcome {
    std::vector<double> mse;  // per epoch
};

// Trains net in place and returns the MSEs. It heeds neither target_mse nor on_epoch, so it
// matches only runs that go on to max_epochs. The set must hold a sample, since the shuffle counts
// down from N - 1 and the batch rate is divided by N.
inline Outcome Train(quarn::Net& net, const quarn::SampleSet& set, const quarn::TrainOptions& o)
{
    const int L = net.num_hidden_layers + 1;
    const std::size_t N = set.Size();
    Grid previous = Zeros(net), G = Zeros(net), step = Zeros(net, o.rprop.step_initial), sign = Zeros(net);
    std::vector<std::size_t> order(N);
    for (std::size_t s = 0; s < N; ++s)
        order[s] = s;
    // The generator and order both outlive the epoch: each shuffle goes on from the last state and
    // the last permutation.
    std::uint64_t rng = o.shuffle_seed;
    Outcome out;
    for (int epoch = 0; epoch < o.max_epochs; ++epoch) {
        if (o.shuffle) {
            // Fisher-Yates from the end: for 4 samples i is 3, 2, 1 and the partner is z % 4, z %
            // 3, z % 2, three draws an epoch.
            for (std::size_t i = N - 1; i >= 1; --i) {
                rng += 0x9E3779B97F4A7C15ull;
                std::uint64_t z = rng;
                z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
                z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
                z ^= z >> 31;
                std::swap(order[i], order[z % (i + 1)]);
            }
        }
        quarn::soft::Extended sum = quarn::soft::FromDouble(0.0);
        for (std::size_t s : order) {
            // Forward: y[0] is the input, y[l + 1] the outputs of layer l.
            std::vector<std::vector<float>> y(1, std::vector<float>(set.Input(s), set.Input(s) + set.num_inputs));
            for (int l = 0; l < L; ++l) {
                std::vector<float> out_l;
                for (const quarn::Neuron& n : net.layers[static_cast<std::size_t>(l)].neurons)
                    out_l.push_back(quarn::NeuronOutput(n, y.back().data()));
                y.push_back(out_l);
            }
            // Backward.
            std::vector<std::vector<float>> d(static_cast<std::size_t>(L));
            const std::vector<float>& yo = y[static_cast<std::size_t>(L)];
            for (std::size_t j = 0; j < yo.size(); ++j) {
                const float e = F(set.Target(s)[j] - yo[j]);
                // The product of two 24-bit significands needs at most 48 bits and so fits into
                // 64; only the sum has to round.
                sum = quarn::soft::Add(sum, quarn::soft::Product(e, e));
                const float slope = F(yo[j] * F(1.0f - yo[j]));
                d[static_cast<std::size_t>(L - 1)].push_back(F(e * slope));
            }
            // All of d is ready before any weight moves, so the layer above still has the weights
            // of the forward pass. Index i ends with the outputs of layer l, which leaves out the
            // bias, the last weight of each neuron above.
            for (int l = L - 2; l >= 0; --l) {
                const quarn::NeuronLayer& above = net.layers[static_cast<std::size_t>(l + 1)];
                const std::vector<float>& yl = y[static_cast<std::size_t>(l + 1)];
                for (std::size_t i = 0; i < yl.size(); ++i) {
                    float b = 0.0f;
                    for (std::size_t j = 0; j < above.neurons.size(); ++j)
                        b = F(b + F(d[static_cast<std::size_t>(l + 1)][j] * above.neurons[j].weights[i]));
                    d[static_cast<std::size_t>(l)].push_back(F(b * F(yl[i] * F(1.0f - yl[i]))));
                }
            }
            // The gradient terms, then the incremental step or the sums.
            for (int l = 0; l < L; ++l) {
                quarn::NeuronLayer& layer = net.layers[static_cast<std::size_t>(l)];
                const std::vector<float>& x = y[static_cast<std::size_t>(l)];
                for (std::size_t j = 0; j < layer.neurons.size(); ++j) {
                    std::vector<float>& w = layer.neurons[j].weights;
                    const float dj = d[static_cast<std::size_t>(l)][j];
                    // The rate is multiplied in before the input; the other grouping could round
                    // to other bits.
                    const float a = F(o.learning_rate * dj);
                    for (std::size_t k = 0; k < w.size(); ++k) {
                        // The bias is the last weight and its input is -1. x has no element for
                        // it, so x[k] must not be read there.
                        const bool bias = k + 1 == w.size();
                        if (o.algorithm == quarn::TrainAlgorithm::kIncremental) {
                            float st = bias ? -a : F(a * x[k]);
                            if (o.momentum > 0.0f) {
                                st = F(st + F(o.momentum * previous[l][j][k]));
                                previous[l][j][k] = st;
                            }
                            w[k] = F(w[k] + st);
                        } else {
                            // The sums hold -dE/dw without the rate: a positive g asks for a
                            // larger weight.
                            const float g = bias ? -dj : F(dj * x[k]);
                            G[l][j][k] = F(G[l][j][k] + g);
                        }
                    }
                }
            }
        }
        // The epoch's step.
        const float c = F(o.learning_rate / static_cast<float>(N));
        for (int l = 0; l < L; ++l) {
            quarn::NeuronLayer& layer = net.layers[static_cast<std::size_t>(l)];
            for (std::size_t j = 0; j < layer.neurons.size(); ++j)
                for (std::size_t k = 0; k < layer.neurons[j].weights.size(); ++k) {
                    float& w = layer.neurons[j].weights[k];
                    float& g = G[l][j][k];
                    if (o.algorithm == quarn::TrainAlgorithm::kBatch) {
                        float st = F(c * g);
                        if (o.momentum > 0.0f) {
                            st = F(st + F(o.momentum * previous[l][j][k]));
                            previous[l][j][k] = st;
                        }
                        w = F(w + st);
                    } else if (o.algorithm == quarn::TrainAlgorithm::kRprop) {
                        float& last = sign[l][j][k];
                        float& delta = step[l][j][k];
                        // Two epochs that agree in sign lengthen the step, up to step_max: an
                        // increase of 1.2 would turn 0.1 into 0.12.
                        if ((g > 0 && last > 0) || (g < 0 && last < 0)) {
                            delta = std::fmin(F(delta * o.rprop.increase), o.rprop.step_max);
                        } else if ((g > 0 && last < 0) || (g < 0 && last > 0)) {
                            delta = std::fmax(F(delta * o.rprop.decrease), o.rprop.step_min);
                            // After a change of sign the weight stays put for this epoch. last
                            // becomes 0 below, so the next epoch takes neither branch and moves by
                            // the shortened step as it is.
                            g = 0.0f;
                        }
                        if (g > 0)
                            w = F(w + delta);
                        if (g < 0)
                            w = F(w - delta);
                        last = g > 0 ? 1.0f : (g < 0 ? -1.0f : 0.0f);
                    }
                    g = 0.0f;
                }
        }
        // The mean runs over outputs, not samples: 13 samples of 3 outputs divide by 39.
        const double terms = static_cast<double>(N * static_cast<std::size_t>(set.num_outputs));
        out.mse.push_back(quarn::soft::ToDouble(quarn::soft::Divide(sum, quarn::soft::FromDouble(terms))));
    }
    return out;
}

}  // namespace trainref

#endif
