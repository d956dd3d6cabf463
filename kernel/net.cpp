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

constexpr std::int64_t kMaxWeights = std::numeric_limits<int>::max();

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
    std::int64_t budget = kMaxWeights - HeldWeights(layers) - LayerWeights(P, I) - LayerWeights(O, P);
    if (budget < 0 || (per_middle > 0 && middle > budget / per_middle))
        throw std::length_error("quarn::Net: weight count does not fit an int");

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

// Sums of up to kLanes neurons are formed side by side: each neuron's sum is a
// serial chain of extended-precision additions, so one chain alone waits on
// the adder's latency; seven chains fill the x87 stack (7 sums + 1 operand).
constexpr int kLanes = 7;
// Products are made a block at a time; 7 x 64 doubles stay in L1.
constexpr int kBlock = 64;

// p[k] = x[k] * w[k] for k < n. Exact in double (two 24-bit significands make
// at most 48 bits), so the sum sees the same terms as with a long double product.
inline void Products(const double* x, const float* w, int n, double* p)
{
    int k = 0;
#if defined(__SSE2__)
    for (; k + 2 <= n; k += 2) {
        const __m128 w2 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + k)));
        _mm_storeu_pd(p + k, _mm_mul_pd(_mm_loadu_pd(x + k), _mm_cvtps_pd(w2)));
    }
#endif
    for (; k < n; ++k)
        p[k] = x[k] * static_cast<double>(w[k]);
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

#if defined(__x86_64__) && defined(__GNUC__)
// The products of four inputs for seven neurons, made with AVX into the buffer
// at register b: neuron j's four at byte 32 j.
#define QUARN_PRODUCTS(b)                                                                      \
    "vmovupd (%[x],%[k],8), %%ymm7\n\t"                                                        \
    "vcvtps2pd (%[w0],%[k],4), %%ymm0\n\tvmulpd %%ymm7, %%ymm0, %%ymm0\n\tvmovapd %%ymm0, 0(" b ")\n\t"   \
    "vcvtps2pd (%[w1],%[k],4), %%ymm1\n\tvmulpd %%ymm7, %%ymm1, %%ymm1\n\tvmovapd %%ymm1, 32(" b ")\n\t"  \
    "vcvtps2pd (%[w2],%[k],4), %%ymm2\n\tvmulpd %%ymm7, %%ymm2, %%ymm2\n\tvmovapd %%ymm2, 64(" b ")\n\t"  \
    "vcvtps2pd (%[w3],%[k],4), %%ymm3\n\tvmulpd %%ymm7, %%ymm3, %%ymm3\n\tvmovapd %%ymm3, 96(" b ")\n\t"  \
    "vcvtps2pd (%[w4],%[k],4), %%ymm4\n\tvmulpd %%ymm7, %%ymm4, %%ymm4\n\tvmovapd %%ymm4, 128(" b ")\n\t" \
    "vcvtps2pd (%[w5],%[k],4), %%ymm5\n\tvmulpd %%ymm7, %%ymm5, %%ymm5\n\tvmovapd %%ymm5, 160(" b ")\n\t" \
    "vcvtps2pd (%[w6],%[k],4), %%ymm6\n\tvmulpd %%ymm7, %%ymm6, %%ymm6\n\tvmovapd %%ymm6, 192(" b ")\n\t"
// One input's products added to the seven sums held in st(1) ... st(7).
#define QUARN_COLUMN(b, o)                                   \
    "fldl " o "(" b ")\n\tfaddp %%st, %%st(1)\n\t"           \
    "fldl 32+" o "(" b ")\n\tfaddp %%st, %%st(2)\n\t"        \
    "fldl 64+" o "(" b ")\n\tfaddp %%st, %%st(3)\n\t"        \
    "fldl 96+" o "(" b ")\n\tfaddp %%st, %%st(4)\n\t"        \
    "fldl 128+" o "(" b ")\n\tfaddp %%st, %%st(5)\n\t"       \
    "fldl 160+" o "(" b ")\n\tfaddp %%st, %%st(6)\n\t"       \
    "fldl 192+" o "(" b ")\n\tfaddp %%st, %%st(7)\n\t"
#define QUARN_ADDS(b) QUARN_COLUMN(b, "0") QUARN_COLUMN(b, "8") QUARN_COLUMN(b, "16") QUARN_COLUMN(b, "24")

// Seven sums over the first m - m % 4 inputs, four inputs a step. Each sum is
// added term by term in index order on the x87 adder, while AVX makes the next
// step's products into the other half of a buffer, so the two overlap.
__attribute__((target("avx"))) void SevenSumsAvx(const double* x, const float* const* w, int m, long double* s)
{
    const long steps = m / 4;
    if (steps == 0)
        return;
    alignas(32) double buffer[2 * kLanes * 4];
    double* now = buffer;
    double* next = buffer + kLanes * 4;
    long k = 0;
    const long last = (steps - 1) * 4;
    asm volatile(
        "fldt 96(%[s])\n\tfldt 80(%[s])\n\tfldt 64(%[s])\n\tfldt 48(%[s])\n\t"
        "fldt 32(%[s])\n\tfldt 16(%[s])\n\tfldt 0(%[s])\n\t"
        QUARN_PRODUCTS("%[now]")
        "cmpq %[last], %[k]\n\t"
        "je 2f\n"
        "1:\n\t"
        "addq $4, %[k]\n\t"
        QUARN_PRODUCTS("%[next]")
        QUARN_ADDS("%[now]")
        "xchgq %[now], %[next]\n\t"
        "cmpq %[last], %[k]\n\t"
        "jne 1b\n"
        "2:\n\t"
        QUARN_ADDS("%[now]")
        "fstpt 0(%[s])\n\tfstpt 16(%[s])\n\tfstpt 32(%[s])\n\tfstpt 48(%[s])\n\t"
        "fstpt 64(%[s])\n\tfstpt 80(%[s])\n\tfstpt 96(%[s])\n\t"
        "vzeroupper"
        : [k] "+r"(k), [now] "+r"(now), [next] "+r"(next)
        : [s] "r"(s), [x] "r"(x), [last] "r"(last), [w0] "r"(w[0]), [w1] "r"(w[1]), [w2] "r"(w[2]),
          [w3] "r"(w[3]), [w4] "r"(w[4]), [w5] "r"(w[5]), [w6] "r"(w[6])
        : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "xmm0", "xmm1",
          "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13",
          "xmm14", "xmm15");
}
#undef QUARN_ADDS
#undef QUARN_COLUMN
#undef QUARN_PRODUCTS

bool HaveAvx()
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}
#endif

// Sums of n neurons that all read the first m inputs; w[j] is neuron j's weights.
template <int N>
void GroupSums(const double* x, const float* const* w, int m, long double* out)
{
    long double s[N] = {};
#if defined(__x86_64__) && defined(__GNUC__)
    if (N == kLanes && HaveAvx()) {
        SevenSumsAvx(x, w, m, s);
        for (int k = m - m % 4; k < m; ++k)
            for (int j = 0; j < N; ++j)
                s[j] += x[k] * static_cast<double>(w[j][k]);
        for (int j = 0; j < N; ++j)
            out[j] = s[j];
        return;
    }
#endif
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

void Sums(int n, const double* x, const float* const* w, int m, long double* out)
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

// Working storage of the forward pass, kept per thread so that repeated calls
// allocate nothing once it has grown.
struct Scratch {
    std::vector<double> x;     // the working input, widened
    std::vector<float> y;      // a layer's outputs
};

Scratch& ThreadScratch()
{
    thread_local Scratch scratch;
    return scratch;
}

// Evaluates one layer from the widened input x (n_in values) into y.
// False when a neuron does not fit the input.
bool EvaluateLayer(const NeuronLayer& layer, const double* x, std::size_t n_in, float* y)
{
    const std::vector<Neuron>& neurons = layer.neurons;
    const std::size_t count = neurons.size();
    for (const Neuron& neuron : neurons) {
        const bool fits = neuron.num_weights > 0 &&
                          static_cast<std::size_t>(neuron.num_weights - 1) <= n_in &&
                          neuron.weights.size() == static_cast<std::size_t>(neuron.num_weights);
        if (!fits)
            return false;
    }
    std::size_t i = 0;
    while (i < count) {
        // A group: up to kLanes neighbours with the same number of weights.
        const int num_weights = neurons[i].num_weights;
        const float* w[kLanes];
        int n = 0;
        while (n < kLanes && i + static_cast<std::size_t>(n) < count &&
               neurons[i + static_cast<std::size_t>(n)].num_weights == num_weights) {
            w[n] = neurons[i + static_cast<std::size_t>(n)].weights.data();
            ++n;
        }
        const int m = num_weights - 1;
        long double s[kLanes];
        Sums(n, x, w, m, s);
        // All exponentials first, then the divisions, which then overlap
        // instead of each waiting for its own exponential.
        double e[kLanes];
        for (int j = 0; j < n; ++j) {
            const long double net = s[j] - w[j][m];  // the bias input is -1
            e[j] = std::exp(static_cast<double>(-net));
        }
        for (int j = 0; j < n; ++j)
            y[i + static_cast<std::size_t>(j)] = static_cast<float>(1.0L / (1.0L + e[j]));
        i += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::vector<float> Net::Update(std::vector<float> inputs)
{
    if (inputs.size() != static_cast<std::size_t>(num_inputs) || num_inputs < 0)
        return {};
    const int walked = WalkedLayers();
    if (walked == 0)
        return {};

    Scratch& scratch = ThreadScratch();
    std::size_t width = inputs.size();
    const float* source = inputs.data();
    for (int i = 0; i < walked; ++i) {
        const NeuronLayer& layer = layers[static_cast<std::size_t>(i)];
        const std::size_t outputs = layer.neurons.size();
        if (scratch.x.size() < width)
            scratch.x.resize(width);
        for (std::size_t k = 0; k < width; ++k)
            scratch.x[k] = source[k];
        // The last layer writes into the input's own storage when it fits, so
        // that the result costs no allocation; the input is already widened.
        float* y;
        if (i == walked - 1 && outputs <= inputs.capacity()) {
            inputs.resize(outputs);
            y = inputs.data();
        } else {
            if (scratch.y.size() < outputs)
                scratch.y.resize(outputs);
            y = scratch.y.data();
        }
        if (!EvaluateLayer(layer, scratch.x.data(), width, y))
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
