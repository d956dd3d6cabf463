#include "net.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace quarn {

namespace {

constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// Weights of a layer of n neurons with k inputs each, as Neuron counts them.
std::int64_t LayerWeights(int n, int k)
{
    if (n <= 0 || k < 0)
        return 0;
    return static_cast<std::int64_t>(n) * (static_cast<std::int64_t>(k) + 1);
}

std::int64_t HeldWeights(const std::vector<NeuronLayer>& layers)
{
    std::int64_t total = 0;
    for (const NeuronLayer& layer : layers)
        for (const Neuron& neuron : layer.neurons)
            if (neuron.num_weights > 0)
                total += neuron.num_weights;
    return total;
}

}  // namespace

Net::Net() : Net(2, 2, 2, 3) {}

Net::Net(int num_inputs_, int num_outputs_, int num_hidden_layers_, int neurons_per_hidden_layer_)
    : num_inputs(num_inputs_),
      num_outputs(num_outputs_),
      num_hidden_layers(num_hidden_layers_),
      neurons_per_hidden_layer(neurons_per_hidden_layer_)
{
    CreateNet();
}

void Net::CreateNet()
{
    const int I = num_inputs;
    const int O = num_outputs;
    const int H = num_hidden_layers;
    const int P = neurons_per_hidden_layer;

    // Refuse before drawing anything, so that a refused network leaves no trace.
    const std::int64_t middle = H > 1 ? static_cast<std::int64_t>(H) - 1 : 0;
    const std::int64_t per_middle = LayerWeights(P, P);
    std::int64_t budget = kIntMax - HeldWeights(layers) - LayerWeights(P, I) - LayerWeights(O, P);
    if (budget < 0 || (per_middle > 0 && middle > budget / per_middle))
        throw std::length_error("quarn::Net: weight count does not fit an int");
    // The walking operations count layers in an int too.
    if (static_cast<std::int64_t>(layers.size()) + middle + 2 > kIntMax)
        throw std::length_error("quarn::Net: layer count does not fit an int");

    layers.reserve(layers.size() + static_cast<std::size_t>(middle) + 2);
    layers.push_back(NeuronLayer(P, I));
    for (std::int64_t i = 0; i < middle; ++i)
        layers.push_back(NeuronLayer(P, P));
    layers.push_back(NeuronLayer(O, P));
}

void Net::ModNet(int num_inputs_, int num_outputs_, int num_hidden_layers_, int neurons_per_hidden_layer_)
{
    num_inputs = num_inputs_;
    num_outputs = num_outputs_;
    num_hidden_layers = num_hidden_layers_;
    neurons_per_hidden_layer = neurons_per_hidden_layer_;
}

int Net::WalkedLayers() const
{
    const std::int64_t wanted = static_cast<std::int64_t>(num_hidden_layers) + 1;
    const std::int64_t held = static_cast<std::int64_t>(layers.size());
    if (wanted <= 0)
        return 0;
    return static_cast<int>(wanted < held ? wanted : held);
}

int Net::GetNumberOfWeights() const
{
    const int walked = WalkedLayers();
    int count = 0;
    for (int i = 0; i < walked; ++i)
        for (const Neuron& neuron : layers[static_cast<std::size_t>(i)].neurons)
            if (neuron.num_weights > 0)
                count += neuron.num_weights;
    return count;
}

std::vector<float> Net::GetWeights() const
{
    std::vector<float> weights;
    weights.reserve(static_cast<std::size_t>(GetNumberOfWeights()));
    const int walked = WalkedLayers();
    for (int i = 0; i < walked; ++i)
        for (const Neuron& neuron : layers[static_cast<std::size_t>(i)].neurons)
            weights.insert(weights.end(), neuron.weights.begin(), neuron.weights.end());
    return weights;
}

void Net::PutWeights(std::vector<float> weights)
{
    if (weights.size() < static_cast<std::size_t>(GetNumberOfWeights()))
        return;
    std::size_t index = 0;
    const int walked = WalkedLayers();
    for (int i = 0; i < walked; ++i)
        for (Neuron& neuron : layers[static_cast<std::size_t>(i)].neurons)
            for (float& w : neuron.weights)
                w = weights[index++];
}

float NeuronOutput(const Neuron& neuron, const float* inputs)
{
    const int m = neuron.num_weights - 1;
    const float* w = neuron.weights.data();
    long double s = 0.0L;
    for (int k = 0; k < m; ++k)
        s += static_cast<long double>(inputs[k]) * w[k];  // exact in a 64-bit significand
    const long double net = s - w[m];                      // the bias input is -1
    const double e = std::exp(static_cast<double>(-net));
    return static_cast<float>(1.0L / (1.0L + e));
}

namespace {

// A neuron's sum is a serial chain of extended-precision additions, so one
// chain alone waits on the adder's latency (about 6 cycles); the sums of a
// group of neurons are formed side by side to keep the adder busy.
//
// Without AVX: up to seven sums, one per x87 register beside the operand.
constexpr int kLanes = 7;
// With AVX: up to eight, one per x87 register, each term added from memory.
constexpr int kAvxLanes = 8;
// Neurons with fewer inputs than this are summed one after another by plain
// code: a group's setup would cost more than it saves.
constexpr int kFewInputs = 4;
// Products are made a block at a time; 7 x 64 doubles stay in L1.
constexpr int kBlock = 64;

// p[k] = x[k] * w[k] for k < n. Exact in double (two 24-bit significands make
// at most 48 bits), so the sum sees the same terms as with a long double product.
inline void Products(const float* x, const float* w, int n, double* p)
{
    int k = 0;
#if defined(__SSE2__)
    for (; k + 2 <= n; k += 2) {
        const __m128 x2 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + k)));
        const __m128 w2 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + k)));
        _mm_storeu_pd(p + k, _mm_mul_pd(_mm_cvtps_pd(x2), _mm_cvtps_pd(w2)));
    }
#endif
    for (; k < n; ++k)
        p[k] = static_cast<double>(x[k]) * static_cast<double>(w[k]);
}

template <std::size_t... J>
inline void AddColumn(long double* s, const double (*p)[kBlock], int k, std::index_sequence<J...>)
{
    ((s[J] += p[J][k]), ...);
}

template <int N>
inline void AddBlock(long double* s, const double (*p)[kBlock], int n)
{
    for (int k = 0; k < n; ++k)
        AddColumn(s, p, k, std::make_index_sequence<N>());
}

#if defined(__x86_64__) && defined(__GNUC__)
// The compiler rotates the x87 stack with an exchange before every addition;
// here each sum keeps its register and each term is loaded and added in place.
// The same additions in the same order as the loop above.
template <>
inline void AddBlock<kLanes>(long double* s, const double (*p)[kBlock], int n)
{
    static_assert(kLanes == 7 && kBlock * sizeof(double) == 512, "the offsets below");
    if (n <= 0)
        return;
    const double* q = p[0];
    long count = n;
    asm volatile(
        "fldt 96(%[s])\n\tfldt 80(%[s])\n\tfldt 64(%[s])\n\tfldt 48(%[s])\n\t"
        "fldt 32(%[s])\n\tfldt 16(%[s])\n\tfldt 0(%[s])\n"
        "1:\n\t"
        "fldl 0(%[q])\n\tfaddp %%st, %%st(1)\n\t"
        "fldl 512(%[q])\n\tfaddp %%st, %%st(2)\n\t"
        "fldl 1024(%[q])\n\tfaddp %%st, %%st(3)\n\t"
        "fldl 1536(%[q])\n\tfaddp %%st, %%st(4)\n\t"
        "fldl 2048(%[q])\n\tfaddp %%st, %%st(5)\n\t"
        "fldl 2560(%[q])\n\tfaddp %%st, %%st(6)\n\t"
        "fldl 3072(%[q])\n\tfaddp %%st, %%st(7)\n\t"
        "addq $8, %[q]\n\t"
        "decq %[count]\n\t"
        "jnz 1b\n\t"
        "fstpt 0(%[s])\n\tfstpt 16(%[s])\n\tfstpt 32(%[s])\n\tfstpt 48(%[s])\n\t"
        "fstpt 64(%[s])\n\tfstpt 80(%[s])\n\tfstpt 96(%[s])"
        : [q] "+r"(q), [count] "+r"(count)
        : [s] "r"(s)
        : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}
#endif

// Sums of n neurons that all read the first m inputs; w[j] is neuron j's weights.
template <int N>
void GroupSums(const float* x, const float* const* w, int m, long double* out)
{
    long double s[N] = {};
    alignas(16) double p[N][kBlock];
    for (int k0 = 0; k0 < m; k0 += kBlock) {
        const int n = m - k0 < kBlock ? m - k0 : kBlock;
        for (int j = 0; j < N; ++j)
            Products(x + k0, w[j] + k0, n, p[j]);
        AddBlock<N>(s, p, n);
    }
    for (int j = 0; j < N; ++j)
        out[j] = s[j];
}

void Sums(int n, const float* x, const float* const* w, int m, long double* out)
{
    switch (n) {
    case 1: GroupSums<1>(x, w, m, out); break;
    case 2: GroupSums<2>(x, w, m, out); break;
    case 3: GroupSums<3>(x, w, m, out); break;
    case 4: GroupSums<4>(x, w, m, out); break;
    case 5: GroupSums<5>(x, w, m, out); break;
    case 6: GroupSums<6>(x, w, m, out); break;
    default: GroupSums<kLanes>(x, w, m, out); break;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// What the group code below reads and writes besides the inputs and weights.
// Two product buffers take turns: AVX fills one while the x87 adder drains
// the other. Neuron j's four products of a step sit at byte 32 j.
struct alignas(32) Frame {
    double a[4 * kAvxLanes];     // byte 0
    double b[4 * kAvxLanes];     // byte 256
    double tail[4 * kAvxLanes];  // byte 512: the last m % 4 products
    float bias[kAvxLanes];       // byte 768
    double net[kAvxLanes];       // byte 800: -(sum - bias), rounded to double
};

// Lane lists for the assembly: M(lane, lane + 1, arg).
#define QUARN_LANES_1(M, a) M(0, 1, a)
#define QUARN_LANES_2(M, a) QUARN_LANES_1(M, a) M(1, 2, a)
#define QUARN_LANES_3(M, a) QUARN_LANES_2(M, a) M(2, 3, a)
#define QUARN_LANES_4(M, a) QUARN_LANES_3(M, a) M(3, 4, a)
#define QUARN_LANES_5(M, a) QUARN_LANES_4(M, a) M(4, 5, a)
#define QUARN_LANES_6(M, a) QUARN_LANES_5(M, a) M(5, 6, a)
#define QUARN_LANES_7(M, a) QUARN_LANES_6(M, a) M(6, 7, a)
#define QUARN_LANES_8(M, a) QUARN_LANES_7(M, a) M(7, 8, a)

// Neuron j's products of inputs k ... k + 3 into the buffer at byte offset b.
#define QUARN_PRODUCT(j, j1, b)                                                      \
    "vcvtps2pd (%[w" #j "],%[k],4), %%ymm" #j "\n\t"                                 \
    "vmulpd %%ymm8, %%ymm" #j ", %%ymm" #j "\n\t"                                    \
    "vmovapd %%ymm" #j ", " b "+32*" #j "(%[f])\n\t"
#define QUARN_PRODUCTS(G, b) "vcvtps2pd (%[x],%[k],4), %%ymm8\n\t" QUARN_LANES_##G(QUARN_PRODUCT, b)

// One term added to sum j. Up to seven sums: the term is pushed and added
// into sum j, which sits one register down. Eight sums fill the stack: the
// term is added from memory to st(0), then the stack rotates to the next sum
// (faster, too: one operation per term instead of two).
#define QUARN_ADD_POP(j, j1, o) "fldl " o "+32*" #j "(%[f])\n\tfaddp %%st, %%st(" #j1 ")\n\t"
#define QUARN_ADD_ROT(j, j1, o) "faddl " o "+32*" #j "(%[f])\n\tfincstp\n\t"
// Column c (byte offset o = buffer + 8 c) added to all G sums; after a whole
// column the rotation is back where it started.
#define QUARN_COLUMN(G, ADD, o) QUARN_LANES_##G(ADD, o)
#define QUARN_ADDS(G, ADD, b) \
    QUARN_COLUMN(G, ADD, b "+0") QUARN_COLUMN(G, ADD, b "+8") QUARN_COLUMN(G, ADD, b "+16") QUARN_COLUMN(G, ADD, b "+24")
#define QUARN_ZERO(j, j1, a) "fldz\n\t"
// Sum j is st(0) when its turn comes: subtract the bias (exact: the weight is
// a float), negate, and store rounded to double, which pops the next one up.
#define QUARN_FINISH(j, j1, a) "fsubs 768+4*" #j "(%[f])\n\tfchs\n\tfstpl 800+8*" #j "(%[f])\n\t"

// The sums of G neurons over m inputs, each one's terms added in index order,
// minus the bias, negated and rounded to double into f.net. Two steps of four
// inputs per turn of the loop, so the buffers keep fixed addresses.
#define QUARN_GROUP(G, ADD)                                                                              \
    __attribute__((target("avx"))) void GroupNetsAvx##G(const float* x, const float* const* w, long steps, \
                                                       long tail, Frame& f)                              \
    {                                                                                                    \
        long k = 0;                                                                                      \
        const long last = (steps - 1) * 4;                                                               \
        asm volatile(QUARN_LANES_##G(QUARN_ZERO, "")                                                     \
                     "cmpq $0, %[steps]\n\t"                                                             \
                     "je 5f\n\t"                                                                         \
                     QUARN_PRODUCTS(G, "0")                                                              \
                     "1:\n\t"                                                                            \
                     "cmpq %[last], %[k]\n\t"                                                            \
                     "je 3f\n\t"                                                                         \
                     "addq $4, %[k]\n\t"                                                                 \
                     QUARN_PRODUCTS(G, "256")                                                            \
                     QUARN_ADDS(G, ADD, "0")                                                             \
                     "cmpq %[last], %[k]\n\t"                                                            \
                     "je 4f\n\t"                                                                         \
                     "addq $4, %[k]\n\t"                                                                 \
                     QUARN_PRODUCTS(G, "0")                                                              \
                     QUARN_ADDS(G, ADD, "256")                                                           \
                     "jmp 1b\n"                                                                          \
                     "3:\n\t"                                                                            \
                     QUARN_ADDS(G, ADD, "0")                                                             \
                     "jmp 5f\n"                                                                          \
                     "4:\n\t"                                                                            \
                     QUARN_ADDS(G, ADD, "256")                                                           \
                     "5:\n\t"                                                                            \
                     "cmpq $0, %[tail]\n\t"                                                              \
                     "je 6f\n\t"                                                                         \
                     QUARN_COLUMN(G, ADD, "512+0")                                                       \
                     "cmpq $1, %[tail]\n\t"                                                              \
                     "je 6f\n\t"                                                                         \
                     QUARN_COLUMN(G, ADD, "512+8")                                                       \
                     "cmpq $2, %[tail]\n\t"                                                              \
                     "je 6f\n\t"                                                                         \
                     QUARN_COLUMN(G, ADD, "512+16")                                                      \
                     "6:\n\t"                                                                            \
                     QUARN_LANES_##G(QUARN_FINISH, "")                                                   \
                     "vzeroupper"                                                                        \
                     : [k] "+r"(k)                                                                       \
                     : [f] "r"(&f), [x] "r"(x), [steps] "m"(steps), [last] "m"(last), [tail] "m"(tail),  \
                       [w0] "r"(w[0]), [w1] "r"(w[1]), [w2] "r"(w[2]), [w3] "r"(w[3]), [w4] "r"(w[4]),   \
                       [w5] "r"(w[5]), [w6] "r"(w[6]), [w7] "r"(w[7])                                    \
                     : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",       \
                       "st(7)", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",   \
                       "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");                     \
    }
QUARN_GROUP(1, QUARN_ADD_POP)
QUARN_GROUP(2, QUARN_ADD_POP)
QUARN_GROUP(3, QUARN_ADD_POP)
QUARN_GROUP(4, QUARN_ADD_POP)
QUARN_GROUP(5, QUARN_ADD_POP)
QUARN_GROUP(6, QUARN_ADD_POP)
QUARN_GROUP(7, QUARN_ADD_POP)
QUARN_GROUP(8, QUARN_ADD_ROT)
#undef QUARN_GROUP
#undef QUARN_FINISH
#undef QUARN_ZERO
#undef QUARN_ADDS
#undef QUARN_COLUMN
#undef QUARN_ADD_ROT
#undef QUARN_ADD_POP
#undef QUARN_PRODUCTS
#undef QUARN_PRODUCT
#undef QUARN_LANES_8
#undef QUARN_LANES_7
#undef QUARN_LANES_6
#undef QUARN_LANES_5
#undef QUARN_LANES_4
#undef QUARN_LANES_3
#undef QUARN_LANES_2
#undef QUARN_LANES_1

// -(sum - bias) rounded to double for the n neurons of w over m inputs.
void GroupNetsAvx(int n, const float* x, const float* const* w, int m, double* net)
{
    Frame f;
    const float* p[kAvxLanes];
    for (int j = 0; j < kAvxLanes; ++j)
        p[j] = w[j < n ? j : 0];  // unused lanes read neuron 0 and store nowhere
    const int steps = m / 4;
    const int tail = m % 4;
    for (int j = 0; j < n; ++j) {
        for (int c = 0; c < tail; ++c)
            f.tail[4 * j + c] = static_cast<double>(x[4 * steps + c]) * static_cast<double>(w[j][4 * steps + c]);
        f.bias[j] = w[j][m];
    }
    switch (n) {
    case 1: GroupNetsAvx1(x, p, steps, tail, f); break;
    case 2: GroupNetsAvx2(x, p, steps, tail, f); break;
    case 3: GroupNetsAvx3(x, p, steps, tail, f); break;
    case 4: GroupNetsAvx4(x, p, steps, tail, f); break;
    case 5: GroupNetsAvx5(x, p, steps, tail, f); break;
    case 6: GroupNetsAvx6(x, p, steps, tail, f); break;
    case 7: GroupNetsAvx7(x, p, steps, tail, f); break;
    default: GroupNetsAvx8(x, p, steps, tail, f); break;
    }
    for (int j = 0; j < n; ++j)
        net[j] = f.net[j];
}

bool HaveAvx()
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}
#else
bool HaveAvx() { return false; }
void GroupNetsAvx(int, const float*, const float* const*, int, double*) {}
#endif

// Outputs of the n neurons of w over M inputs, one neuron after another. In a
// small network the layers form one serial chain of latencies (sum, exp,
// division, next layer), so each neuron goes straight from its sum to its
// output, with no stores and reloads in between, and M is fixed so there is
// no loop to mispredict.
template <int M>
void FewInputOutputs(int n, const float* x, const float* const* w, float* y)
{
    for (int j = 0; j < n; ++j) {
        const float* v = w[j];
        // 0 + p is p, but for p = -0, which gives +0. That one addition is left
        // out of the chain: a zero sum's sign never reaches the output, since
        // s - b is -b for b != 0, x - x is +0, and exp(+0) = exp(-0).
        long double s = 0.0L;
        if (M > 0)
            s = static_cast<long double>(x[0]) * v[0];
        if (M > 1)
            s += static_cast<long double>(x[1]) * v[1];
        if (M > 2)
            s += static_cast<long double>(x[2]) * v[2];
        const double e = std::exp(static_cast<double>(-(s - v[M])));
        y[j] = static_cast<float>(1.0L / (1.0L + e));
    }
}

// Outputs of the n neurons of w, which all read the first m inputs of x.
void GroupOutputs(int n, const float* x, const float* const* w, int m, float* y)
{
    static_assert(kFewInputs == 4, "the cases below");
    switch (m) {
    case 0: FewInputOutputs<0>(n, x, w, y); return;
    case 1: FewInputOutputs<1>(n, x, w, y); return;
    case 2: FewInputOutputs<2>(n, x, w, y); return;
    case 3: FewInputOutputs<3>(n, x, w, y); return;
    default: break;
    }
    double net[kAvxLanes];  // -(sum - bias), rounded to double
    if (HaveAvx()) {
        GroupNetsAvx(n, x, w, m, net);
    } else {
        long double s[kLanes];
        Sums(n, x, w, m, s);
        for (int j = 0; j < n; ++j)
            net[j] = static_cast<double>(-(s[j] - w[j][m]));
    }
    // All exponentials first, then the divisions, which then overlap instead
    // of each waiting for its own exponential.
    double e[kAvxLanes];
    for (int j = 0; j < n; ++j)
        e[j] = std::exp(net[j]);
    for (int j = 0; j < n; ++j)
        y[j] = static_cast<float>(1.0L / (1.0L + e[j]));
}

// Evaluates one layer from the input x (n_in values) into y.
// False when a neuron does not fit the input.
bool EvaluateLayer(const NeuronLayer& layer, const float* x, std::size_t n_in, float* y)
{
    const Neuron* neurons = layer.neurons.data();
    const std::size_t count = layer.neurons.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Neuron& neuron = neurons[i];
        const bool fits = neuron.num_weights > 0 &&
                          static_cast<std::size_t>(neuron.num_weights - 1) <= n_in &&
                          neuron.weights.size() == static_cast<std::size_t>(neuron.num_weights);
        if (!fits)
            return false;
    }
    std::size_t i = 0;
    while (i < count) {
        // A run of neighbours with the same number of weights, cut into as few
        // groups as the lanes allow, of sizes that differ by one at most: a
        // small group left over would wait on the adder's latency alone
        // (64 neurons make eight groups of eight, not 9 x 7 + 1).
        const int num_weights = neurons[i].num_weights;
        std::size_t run = 1;
        while (i + run < count && neurons[i + run].num_weights == num_weights)
            ++run;
        const int m = num_weights - 1;
        const std::size_t lanes = (m < kFewInputs || HaveAvx()) ? kAvxLanes : kLanes;
        std::size_t groups = 1, size = run, larger = 0;  // no division for a run that fits one group
        if (run > lanes) {
            groups = (run + lanes - 1) / lanes;
            size = run / groups;
            larger = run % groups;
        }
        for (std::size_t g = 0; g < groups; ++g) {
            const int n = static_cast<int>(size + (g < larger ? 1 : 0));
            const float* w[kAvxLanes];
            for (int j = 0; j < n; ++j)
                w[j] = neurons[i + static_cast<std::size_t>(j)].weights.data();
            GroupOutputs(n, x, w, m, y + i);
            i += static_cast<std::size_t>(n);
        }
    }
    return true;
}

// Layer outputs of the forward pass that do not fit on the stack, kept per
// thread so that repeated calls allocate nothing once they have grown.
struct Scratch {
    std::vector<float> y[2];  // taken in turn by successive layers
};

Scratch& ThreadScratch()
{
    thread_local Scratch scratch;
    return scratch;
}

// Layers up to this many neurons write their outputs on the stack.
constexpr std::size_t kStackOutputs = 256;

}  // namespace

std::vector<float> Net::Update(std::vector<float> inputs)
{
    if (inputs.size() != static_cast<std::size_t>(num_inputs) || num_inputs < 0)
        return {};
    const int walked = WalkedLayers();
    if (walked == 0)
        return {};

    float stack[2][kStackOutputs];
    Scratch* scratch = nullptr;
    std::size_t width = inputs.size();
    const float* source = inputs.data();
    for (int i = 0; i < walked; ++i) {
        const NeuronLayer& layer = layers[static_cast<std::size_t>(i)];
        const std::size_t outputs = layer.neurons.size();
        const int turn = i & 1;
        // A last layer after the first writes into the input's own storage
        // when it fits, so that the result costs no allocation; the first
        // layer reads that storage, so it writes elsewhere.
        float* y;
        if (i == walked - 1 && i > 0 && outputs <= inputs.capacity()) {
            inputs.resize(outputs);
            y = inputs.data();
        } else if (outputs <= kStackOutputs) {
            y = stack[turn];
        } else {
            if (scratch == nullptr)
                scratch = &ThreadScratch();
            if (scratch->y[turn].size() < outputs)
                scratch->y[turn].resize(outputs);
            y = scratch->y[turn].data();
        }
        if (!EvaluateLayer(layer, source, width, y))
            return {};
        source = y;
        width = outputs;
    }
    if (source != inputs.data())
        inputs.assign(source, source + width);
    return inputs;
}

std::vector<float> Net::UpdateReference(std::vector<float> inputs) const
{
    std::vector<float> result;
    if (inputs.size() != static_cast<std::size_t>(num_inputs) || num_inputs < 0)
        return result;
    const int walked = WalkedLayers();
    if (walked == 0)
        return result;

    for (int i = 0; i < walked; ++i) {
        if (i > 0)
            inputs = result;
        result.clear();
        for (const Neuron& neuron : layers[static_cast<std::size_t>(i)].neurons) {
            const bool fits = neuron.num_weights > 0 &&
                              static_cast<std::size_t>(neuron.num_weights - 1) <= inputs.size() &&
                              neuron.weights.size() == static_cast<std::size_t>(neuron.num_weights);
            if (!fits)
                return {};
            result.push_back(NeuronOutput(neuron, inputs.data()));
        }
    }
    return result;
}

}  // namespace quarn
