// Time per weight of the forward pass on each of its paths, side by side in
// one run, on the benchmark's shapes: for targets without Google Benchmark
// (cross builds run under qemu, whose times are only good as ratios).
// On AArch64 the generic path is the compiler's IEEE quad long double code.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "internal.h"
#include "net.h"
#include "shapes.h"

namespace {

using quarn::detail::ForwardPath;

using bench::kShapes;
using bench::Shape;

// Nanoseconds per call: the best of five rounds of at least 0.2 s each.
double NsPerCall(const quarn::Net& net, const std::vector<float>& x, ForwardPath path)
{
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        long calls = 0;
        const Clock::time_point start = Clock::now();
        Clock::duration elapsed{};
        float sink = 0.0f;
        do {
            sink += quarn::detail::Forward(net, x, path).front();
            ++calls;
            elapsed = Clock::now() - start;
        } while (elapsed < std::chrono::milliseconds(200));
        if (sink != sink)  // keeps the calls; outputs here are never NaN
            std::puts("");
        best = std::min(best, std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(calls));
    }
    return best;
}

}  // namespace

int main()
{
    const ForwardPath paths[] = {ForwardPath::kGeneric, ForwardPath::kSoftware};
    std::printf("%-16s %14s %14s %10s\n", "shape", "generic", "software", "software");
    std::printf("%-16s %14s %14s %10s\n", "", "ns/weight", "ns/weight", "/generic");
    for (const Shape& s : kShapes) {
        const quarn::Net net(s.inputs, s.outputs, s.hidden_layers, s.per_hidden);
        std::vector<float> x(static_cast<std::size_t>(s.inputs));
        std::uint32_t state = 12345;
        for (float& v : x) {
            state = state * 1664525u + 1013904223u;
            v = static_cast<float>(static_cast<int>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
        }
        const double weights = static_cast<double>(net.GetNumberOfWeights());
        double ns[2];
        for (int p = 0; p < 2; ++p)
            ns[p] = NsPerCall(net, x, paths[p]) / weights;
        std::printf("%-16s %14.2f %14.2f %9.2fx\n", s.name, ns[0], ns[1], ns[1] / ns[0]);
    }
    return 0;
}
