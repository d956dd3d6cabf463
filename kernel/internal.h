#ifndef QUARN_KERNEL_INTERNAL_H
#define QUARN_KERNEL_INTERNAL_H

// The kernel's own and its tests': not installed with the public headers.

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "forward_software.h"
#include "net.h"
#include "soft_extended.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define QUARN_X86_64_PATHS 1
#endif
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define QUARN_X86_FP 1
#endif
// A long double with the x87's 64-bit significand: the paths that sum in it
// give the arithmetic's bits. Elsewhere (IEEE quad on AArch64, plain double
// with MSVC) only the software path does.
#if LDBL_MANT_DIG == 64
#define QUARN_X87_LONG_DOUBLE 1
#endif
#if defined(__SSE__) && defined(__GNUC__)
#define QUARN_SSE_FP 1
#endif

namespace quarn::detail {

// The ways of forming a group of neurons' sums. All give the same bits; they
// differ in speed and in what the CPU must have. Each is one row of the table
// in kernel/forward.cpp and a source file of its own (forward_<name>.cpp); the
// tests then run on it by name. On the three x87 paths, neurons with fewer
// than four inputs are summed one after another by the compiler's long double
// code (forward_generic.cpp).
enum class ForwardPath {
    kAvx,       // AVX products, eight sums rotating through the x87 stack, in assembly
    kSse2,      // SSE2 products, seven sums held in x87 registers, in assembly
    kGeneric,   // SSE2 products where the build has SSE2, seven sums in the compiler's long double code
    kSoftware,  // integers only, a software 64-bit significand: any machine
    kCount      // not a path: the number of them
};

const char* PathName(ForwardPath path);
// Every path this build has and this CPU runs, fastest first.
std::vector<ForwardPath> AvailablePaths();
// The path Net::Update takes: the first available one.
ForwardPath ChosenPath();

// The most neurons any path sums side by side.
constexpr int kMaxLanes = 8;

// y[j] for the n neurons w[0 ... n - 1] (n <= lanes), which all read the first m inputs of x.
using GroupOutputs = void (*)(int n, const float* x, const float* const* w, int m, float* y);
// The same neurons' net inputs -(sum - bias), rounded to double, for exp.
using GroupNets = void (*)(int n, const float* x, const float* const* w, int m, double* net);
struct GroupKernel {
    int lanes;  // at most kMaxLanes
    // Either nets, whose outputs the caller forms later through
    // OutputsFromNets, or outputs, which goes straight to them.
    GroupNets nets;
    GroupOutputs outputs;
};
// The one place that decides how a run of neurons with m inputs is cut and
// summed: the path's row of the table, or for fewer than four inputs the long
// double shortcut where the row allows it.
const GroupKernel& ChooseKernel(ForwardPath path, int m);

// Net::Update on a given path; the empty result for a path without code in
// this build. Only an available path is sure to give the arithmetic's bits.
std::vector<float> Forward(const Net& net, std::vector<float> inputs, ForwardPath path);

// The same forward pass, one neuron after another through NeuronOutput: the
// plain form the others are checked against.
std::vector<float> UpdateReference(const Net& net, std::vector<float> inputs);

// What the walking operations visit: num_hidden_layers + 1 layers, never more
// than held; a layer's first num_neurons neurons and a neuron's first
// num_weights weights, each never more than its vector holds.
int WalkedLayers(const Net& net);

inline std::size_t Within(int count, std::size_t held)
{
    if (count <= 0)
        return 0;
    return static_cast<std::size_t>(count) < held ? static_cast<std::size_t>(count) : held;
}

inline std::size_t WalkedNeurons(const NeuronLayer& layer)
{
    return Within(layer.num_neurons, layer.neurons.size());
}

inline std::size_t WalkedWeights(const Neuron& neuron)
{
    return Within(neuron.num_weights, neuron.weights.size());
}

// Whether the forward pass can evaluate the neuron: it holds every weight it
// counts, at least its bias weight, and reads at most `width` inputs.
inline bool Evaluable(const Neuron& neuron, std::size_t width)
{
    return neuron.num_weights > 0 && static_cast<std::size_t>(neuron.num_weights) <= neuron.weights.size() &&
           static_cast<std::size_t>(neuron.num_weights - 1) <= width;
}

// Whether a walked layer holds every neuron it counts.
inline bool Evaluable(const NeuronLayer& layer)
{
    return layer.num_neurons <= 0 || static_cast<std::size_t>(layer.num_neurons) <= layer.neurons.size();
}

// The one NaN every NaN output becomes: NaN payloads differ between paths
// (which operand's payload survives depends on the instruction), this does not.
inline float CanonicalNan()
{
    float f;
    std::memcpy(&f, &soft::kNaNBits, sizeof f);
    return f;
}

// A neuron's output from e = exp(-net): 1 / (1 + e) with a 64-bit significand,
// rounded to float. A NaN keeps whatever payload it has.
inline float Logistic(double e)
{
#if defined(QUARN_X87_LONG_DOUBLE)
#if FLT_EVAL_METHOD != 0
    // Where doubles may be held wider (x87 code for 32-bit x86), exp's result
    // could come with more bits than a double has; a store through memory
    // leaves only those, whatever the compiler and the C library do.
    volatile double stored = e;
    e = stored;
#endif
    return static_cast<float>(1.0L / (1.0L + e));
#else
    return soft::Logistic(e);
#endif
}

// The output as returned: a NaN becomes the one NaN. Done once on a result,
// not inside the chain of a neuron's latencies; a NaN output of a hidden layer
// makes NaNs of the next, so only the last layer needs it.
inline float Canonical(float y)
{
    return y == y ? y : CanonicalNan();
}

// Sets the floating-point state the arithmetic needs for its lifetime and then
// gives the caller's back: x87 with a 64-bit significand and SSE both rounding
// to nearest, every exception masked, no flush-to-zero or denormals-are-zero.
// The state is only written where it differs, since writing it costs more
// than reading it. Exception flags raised meanwhile stay raised, but for x87
// flags when the caller unmasked x87 exceptions.
class FpEnvironment {
public:
    // The asm statements clobber memory: the compiler may not move the
    // arithmetic's loads and stores across them, so nothing is computed under
    // the caller's state. A result kept in a register goes through Settled().
    FpEnvironment()
    {
#if defined(QUARN_X86_FP)
        // clang-format off
        asm volatile("fnstcw %0" : "=m"(x87_));
        // clang-format on
        if ((x87_ & kX87Control) != kX87Wanted) {
            const std::uint16_t cw = static_cast<std::uint16_t>((x87_ & ~kX87Control) | kX87Wanted);
            // clang-format off
            asm volatile("fldcw %0" : : "m"(cw) : "memory");
            // clang-format on
        }
#endif
#if defined(QUARN_SSE_FP)
        // clang-format off
        asm volatile("stmxcsr %0" : "=m"(mxcsr_));
        // clang-format on
        if ((mxcsr_ & kMxcsrControl) != kMxcsrWanted) {
            const std::uint32_t csr = (mxcsr_ & ~kMxcsrControl) | kMxcsrWanted;
            // clang-format off
            asm volatile("ldmxcsr %0" : : "m"(csr) : "memory");
            // clang-format on
        }
#endif
    }
    ~FpEnvironment()
    {
#if defined(QUARN_X86_FP)
        if ((x87_ & kX87Control) != kX87Wanted) {
            // Flags raised here under masks would become a trap at the
            // caller's next x87 instruction once its unmasking is back.
            // clang-format off
            if ((x87_ & kX87Masks) != kX87Masks)
                asm volatile("fnclex" : : : "memory");
            asm volatile("fldcw %0" : : "m"(x87_) : "memory");
            // clang-format on
        }
#endif
#if defined(QUARN_SSE_FP)
        if ((mxcsr_ & kMxcsrControl) != kMxcsrWanted) {
            std::uint32_t now;
            // clang-format off
            asm volatile("stmxcsr %0" : "=m"(now) : : "memory");
            // clang-format on
            const std::uint32_t csr = (mxcsr_ & kMxcsrControl) | (now & ~kMxcsrControl);
            // clang-format off
            asm volatile("ldmxcsr %0" : : "m"(csr) : "memory");
            // clang-format on
        }
#endif
    }
    FpEnvironment(const FpEnvironment&) = delete;
    FpEnvironment& operator=(const FpEnvironment&) = delete;

private:
#if defined(QUARN_X86_FP)
    // Exception masks (bits 0-5), precision (8-9: 11 is 64 bits), rounding (10-11: 00 is to nearest).
    static constexpr std::uint16_t kX87Control = 0x0F3F;
    static constexpr std::uint16_t kX87Wanted = 0x033F;
    static constexpr std::uint16_t kX87Masks = 0x003F;
    std::uint16_t x87_;
#endif
#if defined(QUARN_SSE_FP)
    // Everything but the six exception flags: DAZ (bit 6), masks (7-12),
    // rounding (13-14: 00 is to nearest), FTZ (15).
    static constexpr std::uint32_t kMxcsrControl = 0xFFC0u;
    static constexpr std::uint32_t kMxcsrWanted = 0x1F80u;
    std::uint32_t mxcsr_;
#endif
};

// Makes v computed and stored, rounded to its type, before what follows: a
// result returned in a register must not be formed after the state is restored.
template <class T>
inline void Settled(T& v)
{
#if defined(__GNUC__)
    // clang-format off
    asm volatile("" : "+m"(v));
    // clang-format on
#else
    (void)v;
#endif
}

}  // namespace quarn::detail

#endif
