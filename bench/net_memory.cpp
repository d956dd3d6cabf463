// Heap a network holds, as the C library's allocator counts it (its own
// bookkeeping and rounding included), and what GetWeights adds: the figures
// net.h and docs/kernel.md quote. glibc only (mallinfo2).

#include <malloc.h>

#include <cstdio>
#include <vector>

#include "net.h"

namespace {

struct Shape {
    const char* name;
    int inputs, outputs, hidden_layers, per_hidden;
};

const Shape kShapes[] = {
    {"2-3x2-2", 2, 2, 2, 3},
    {"16-32x1-4", 16, 4, 1, 32},
    {"64-64x3-64", 64, 64, 3, 64},
    {"784-128x2-10", 784, 10, 2, 128},
    {"512-512x2-512", 512, 512, 2, 512},
    {"1024-1024x1-16", 1024, 16, 1, 1024},
};

long long InUse()
{
    // Large blocks are mapped on their own, and counted apart.
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
}

}  // namespace

int main()
{
    std::printf("%-16s %10s %8s %12s %10s %22s %20s\n", "shape", "weights", "neurons", "heap bytes",
                "per weight", "(heap - 4 W) / neuron", "GetWeights, bytes");
    for (const Shape& s : kShapes) {
        const long long before = InUse();
        long long weights = 0, neurons = 0, held = 0, copy = 0;
        {
            const quarn::Net net(s.inputs, s.outputs, s.hidden_layers, s.per_hidden);
            held = InUse() - before;
            for (const quarn::NeuronLayer& layer : net.layers) {
                neurons += static_cast<long long>(layer.neurons.size());
                for (const quarn::Neuron& neuron : layer.neurons)
                    weights += static_cast<long long>(neuron.weights.size());
            }
            const long long outside = InUse();
            const std::vector<float> w = net.GetWeights();
            copy = InUse() - outside;
        }
        std::printf("%-16s %10lld %8lld %12lld %10.2f %22.1f %20lld\n", s.name, weights, neurons, held,
                    static_cast<double>(held) / static_cast<double>(weights),
                    static_cast<double>(held - 4 * weights) / static_cast<double>(neurons), copy);
    }
    return 0;
}
