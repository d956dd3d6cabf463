// The kernel on several threads at once: constructions that share the one
// generator, and one network that threads read together. scripts/ci-kernel-consumers
// runs these under ThreadSanitizer too.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <thread>
#include <vector>

#include "net.h"
#include "random.h"
#include "reference.h"

namespace {

constexpr int kThreads = 4;

// Runs body(t) on kThreads threads that start together, so their work overlaps.
template <class Body>
void OnThreads(Body body)
{
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads)
                std::this_thread::yield();
            body(t);
        });
    for (std::thread& thread : threads)
        thread.join();
}

struct Shape {
    int inputs, outputs, hidden_layers, per_hidden;
};

// Different shapes on each thread: neurons of different sizes take their draws
// in steps of different lengths. Every neuron has at least three weights, so
// that a neuron's weights pin where in the sequence they came from.
const Shape kShapes[kThreads] = {{2, 2, 2, 3}, {4, 1, 1, 5}, {7, 3, 3, 2}, {16, 4, 1, 32}};
constexpr int kNetsPerThread = 40;

TEST(Threads, NetsBuiltAtOnceShareOutTheSequence)
{
    quarn::RandomReset();
    std::vector<std::vector<quarn::Net>> built(kThreads);
    OnThreads([&](int t) {
        const Shape& s = kShapes[t];
        for (int i = 0; i < kNetsPerThread; ++i)
            built[static_cast<std::size_t>(t)].emplace_back(s.inputs, s.outputs, s.hidden_layers, s.per_hidden);
    });

    std::vector<const quarn::Neuron*> neurons;
    std::size_t weights = 0;
    for (const auto& nets : built)
        for (const quarn::Net& net : nets)
            for (const quarn::NeuronLayer& layer : net.layers)
                for (const quarn::Neuron& neuron : layer.neurons) {
                    neurons.push_back(&neuron);
                    weights += neuron.weights.size();
                }
    // Together the nets took exactly the first 2 * weights draws, no draw twice:
    // each neuron's weights are a stretch of the single-threaded sequence's
    // weights, and the stretches tile it.
    const std::vector<float> sequence = ref::Weights(weights);
    std::multimap<std::uint64_t, std::size_t> starts;  // first two weights -> where
    for (std::size_t i = 0; i + 1 < sequence.size(); ++i)
        starts.emplace(std::uint64_t{ref::Bits(sequence[i])} << 32 | ref::Bits(sequence[i + 1]), i);
    std::vector<bool> taken(sequence.size(), false);
    std::size_t placed = 0;
    for (const quarn::Neuron* neuron : neurons) {
        const std::vector<float>& w = neuron->weights;
        const auto range = starts.equal_range(std::uint64_t{ref::Bits(w[0])} << 32 | ref::Bits(w[1]));
        bool found = false;
        for (auto it = range.first; it != range.second && !found; ++it) {
            const std::size_t at = it->second;
            if (at + w.size() > sequence.size() || taken[at])
                continue;
            bool same = true;
            for (std::size_t k = 0; k < w.size() && same; ++k)
                same = ref::Bits(sequence[at + k]) == ref::Bits(w[k]) && !taken[at + k];
            if (!same)
                continue;
            for (std::size_t k = 0; k < w.size(); ++k)
                taken[at + k] = true;
            placed += w.size();
            found = true;
        }
        ASSERT_TRUE(found) << "a neuron's weights are no unused stretch of the sequence";
    }
    EXPECT_EQ(placed, sequence.size());
    EXPECT_TRUE(ref::NextDrawsAt(2 * weights));
    quarn::RandomReset();
}

TEST(Threads, OneThreadStillGetsTheSequence)
{
    // The same constructions one after another on one thread give the
    // single-threaded weights, net after net.
    quarn::RandomReset();
    std::vector<float> got;
    for (const Shape& s : kShapes) {
        const quarn::Net net(s.inputs, s.outputs, s.hidden_layers, s.per_hidden);
        for (const quarn::NeuronLayer& layer : net.layers)
            for (const quarn::Neuron& neuron : layer.neurons)
                got.insert(got.end(), neuron.weights.begin(), neuron.weights.end());
    }
    const std::vector<float> want = ref::Weights(got.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(ref::Bits(got[i]), ref::Bits(want[i])) << "weight " << i;
    quarn::RandomReset();
}

std::vector<float> Inputs(std::size_t n, std::uint32_t seed)
{
    std::vector<float> x(n);
    for (float& v : x) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<int>(seed >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
    }
    return x;
}

TEST(Threads, OneNetReadByFourThreadsAtOnce)
{
    // Layers wider than the forward pass keeps on the stack, so that every
    // thread also goes through its own buffers.
    quarn::RandomReset(2024);
    const quarn::Net net(300, 3, 2, 300);
    quarn::RandomReset();
    constexpr int kCalls = 6;
    std::vector<std::vector<float>> inputs, want;
    for (int c = 0; c < kThreads * kCalls; ++c) {
        inputs.push_back(Inputs(300, static_cast<std::uint32_t>(c)));
        want.push_back(ref::Forward(net.layers, 3, inputs.back()));
    }
    const std::vector<float> weights = net.GetWeights();

    std::vector<std::vector<float>> got(inputs.size());
    std::vector<int> weights_same(kThreads, 0);
    OnThreads([&](int t) {
        for (int c = 0; c < kCalls; ++c) {
            const std::size_t i = static_cast<std::size_t>(c * kThreads + t);
            got[i] = net.Update(inputs[i]);
        }
        weights_same[static_cast<std::size_t>(t)] = net.GetWeights() == weights && net.GetNumberOfWeights() == static_cast<int>(weights.size());
    });
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        ASSERT_EQ(got[i].size(), want[i].size()) << "call " << i;
        for (std::size_t j = 0; j < want[i].size(); ++j)
            EXPECT_EQ(ref::Bits(got[i][j]), ref::Bits(want[i][j])) << "call " << i << " output " << j;
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE(weights_same[static_cast<std::size_t>(t)]) << "thread " << t;
}

}  // namespace
