// The software path's neuron outputs, built on soft_extended.h.
#include "forward_software.h"

#include <cmath>

#include "soft_extended.h"

namespace quarn {
namespace soft {

float Logistic(double e)
{
    const Extended one = FromDouble(1.0);
    return ToFloat(Divide(one, Add(one, FromDouble(e))));
}

// Flattened: Product and Add go into the loop, whatever the compiler's own
// weighing; as calls, the two steps of each term would cost the software path
// a quarter of its speed and more.
// clang-format off
#if defined(__GNUC__)
__attribute__((flatten))
#endif
void NeuronOutputs(int n, const float* x, const float* const* w, int m, float* y)
// clang-format on
{
    // Each sum is one serial chain of additions; formed side by side, the
    // chains of several neurons overlap in the processor.
    constexpr int kSide = 4;
    for (int j0 = 0; j0 < n; j0 += kSide) {
        const int count = n - j0 < kSide ? n - j0 : kSide;
        Extended s[kSide];
        for (int j = 0; j < count; ++j)
            s[j] = FromDouble(0.0);
        for (int k = 0; k < m; ++k)
            for (int j = 0; j < count; ++j)
                s[j] = Add(s[j], Product(x[k], w[j0 + j][k]));
        for (int j = 0; j < count; ++j) {
            const Extended net = Subtract(s[j], FromFloat(w[j0 + j][m]));  // the bias input is -1
            // exp() sees -net rounded to double, and its result is a double:
            // both pass through memory as 64 bits, whatever the compiler
            // keeps in registers.
            y[j0 + j] = Logistic(std::exp(ToDouble(Negate(net))));
        }
    }
}

float NeuronOutput(const float* x, const float* w, int m)
{
    float y;
    NeuronOutputs(1, x, &w, m, &y);
    return y;
}

}  // namespace soft
}  // namespace quarn
