// Heap a network holds, as the C library's allocator counts it (its own
// bookkeeping and rounding included), and what GetWeights adds: the figures
// net.h and docs/kernel.md quote. glibc only (mallinfo2).

#include <malloc.h>

#include <cstdio>
#include <vector>

#include "net.h"
#include "shapes.h"

namespace {

using bench::kShapes;
using bench::Shape;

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
