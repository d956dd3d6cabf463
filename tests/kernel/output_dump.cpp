// Prints the bits of Net::Update's outputs over a fixed set of networks and
// inputs, one output per line in hex, so that builds for different machines,
// compilers and optimisation levels can be compared with cmp. Uses only the
// kernel's installed interface, so that it builds with the kernel's sources
// and nothing else.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "hex_dump.h"
#include "net.h"
#include "splitmix.h"

namespace {

struct Mix : SplitMix64 {
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    // Built from bits, not float arithmetic, so that no compiler can round it differently.
    float Bits(std::uint32_t b)
    {
        float f;
        std::memcpy(&f, &b, sizeof f);
        return f;
    }
    // A float of either sign with a biased exponent from lo to hi (1 to 254).
    float Wide(int lo, int hi)
    {
        const std::uint32_t sign = static_cast<std::uint32_t>(Next() & 1) << 31;
        const std::uint32_t exponent = static_cast<std::uint32_t>(Int(lo, hi)) << 23;
        return Bits(sign | exponent | static_cast<std::uint32_t>(Next() >> 41));
    }
    float Unit() { return Wide(100, 126); }  // |v| in [2^-27, 1)
};

// clang-format off
enum Style { kOrdinary, kWide, kCancelling, kSpread, kSubnormal, kSaturated, kSpecial, kStyles };
// clang-format on

float Value(Style style, Mix& mix)
{
    const float special[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(), 0.0f, -0.0f,
                             std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
    switch (style) {
    case kOrdinary: return mix.Unit();
    // clang-format off
    case kWide: return mix.Wide(67, 130);        // 2^-60 to 2^3
    // clang-format on
    case kCancelling: return mix.Wide(115, 125);  // small terms beside a large one
    case kSpread: return mix.Wide(1, 254);
    case kSubnormal:
    case kSaturated: return mix.Wide(90, 110);
    case kSpecial: return mix.Int(0, 5) == 0 ? special[mix.Int(0, 6)] : mix.Unit();
    case kStyles: break;
    }
    return 0.0f;
}

}  // namespace

int main()
{
    struct Shape {
        int inputs, outputs, hidden_layers, per_hidden;
    };
    // Neurons summed one by one and in groups of every size, long sums, and
    // a walk of the first layer only.
    // clang-format off
    const Shape shapes[] = {{2, 2, 2, 3}, {1, 1, 1, 1}, {3, 5, 1, 7},   {4, 6, 2, 8},  {9, 9, 2, 11},
                            {17, 3, 0, 15}, {64, 8, 1, 33}, {130, 4, 0, 24}, {0, 2, 1, 3}, {5, 13, 1, 9}};
    // clang-format on
    Mix mix{2026};
    for (int style = 0; style < kStyles; ++style) {
        for (const Shape& s : shapes) {
            quarn::Net net(s.inputs, s.outputs, s.hidden_layers, s.per_hidden);
            std::vector<float> w(static_cast<std::size_t>(net.GetNumberOfWeights()));
            for (int trial = 0; trial < 40; ++trial) {
                for (float& v : w)
                    v = Value(static_cast<Style>(style), mix);
                // Per neuron of the first layer: a large first weight that
                // the bias takes away, or a bias that sets the net input near
                // where the output goes subnormal or saturates.
                std::size_t at = 0;
                for (quarn::Neuron& n : net.layers[0].neurons) {
                    const std::size_t m = n.weights.size() - 1;
                    if (style == kCancelling && m > 0)
                        w[at] = w[at + m] = mix.Wide(150, 170);
                    if (style == kSubnormal || style == kSaturated) {
                        const float near[] = {-104.0f, -95.5f, -87.3f, 16.6f, 17.3f, 36.7f, -709.8f, -745.1f};
                        const int pick = style == kSubnormal ? mix.Int(0, 2) : mix.Int(3, 7);
                        w[at + m] = -near[pick] + mix.Unit();
                    }
                    at += m + 1;
                }
                net.PutWeights(w);
                std::vector<float> x(static_cast<std::size_t>(s.inputs));
                for (float& v : x)
                    v = style == kCancelling ? 1.0f : Value(static_cast<Style>(style), mix);
                Dump(net.Update(x));
            }
        }
    }
    return 0;
}
