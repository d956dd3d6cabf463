// The forward pass of Net::Update: which path sums which neurons, and the
// parts every path shares.
#include <cmath>
#include <utility>

#include "internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarn::detail {

namespace {

// A neuron's sum is a serial chain of extended-precision additions, so one
// chain alone waits on the adder's latency (about 6 cycles); the sums of a
// group of neurons are formed side by side to keep the adder busy.
//
// The compiler's long double code and the SSE2 path: up to seven sums, one per
// x87 register beside the operand. The AVX path: eight, one per x87 register,
// each term added from memory.
constexpr int kSevenLanes = 7;
constexpr int kAvxLanes = 8;
static_assert(kAvxLanes <= kMaxLanes && kSevenLanes <= kMaxLanes, "lane buffers hold kMaxLanes");
// Neurons with fewer inputs than this are summed one after another by plain
// code on every path: a group's setup would cost more than it saves.
constexpr int kFewInputs = 4;

#if !defined(QUARN_X86_64_PATHS)
constexpr int kBlock = 64;  // products a block at a time; 7 x 64 doubles stay in L1
#endif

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

using AddSeven = void (*)(long double* s, const double (*p)[kBlock], int n);

// -(sum - bias) rounded to double for N neurons that all read the first m
// inputs; w[j] is neuron j's weights. Seven sums are added by add_seven.
template <int N>
void GroupNets(const float* x, const float* const* w, int m, AddSeven add_seven, double* net)
{
    long double s[N] = {};
    alignas(16) double p[N][kBlock];
    for (int k0 = 0; k0 < m; k0 += kBlock) {
        const int n = m - k0 < kBlock ? m - k0 : kBlock;
        for (int j = 0; j < N; ++j)
            Products(x + k0, w[j] + k0, n, p[j]);
        if (N == kSevenLanes)
            add_seven(s, p, n);
        else
            AddBlock<N>(s, p, n);
    }
    for (int j = 0; j < N; ++j)
        net[j] = static_cast<double>(-(s[j] - w[j][m]));
}

void SevenLaneNets(int n, const float* x, const float* const* w, int m, AddSeven add_seven, double* net)
{
    switch (n) {
    case 1: GroupNets<1>(x, w, m, add_seven, net); break;
    case 2: GroupNets<2>(x, w, m, add_seven, net); break;
    case 3: GroupNets<3>(x, w, m, add_seven, net); break;
    case 4: GroupNets<4>(x, w, m, add_seven, net); break;
    case 5: GroupNets<5>(x, w, m, add_seven, net); break;
    case 6: GroupNets<6>(x, w, m, add_seven, net); break;
    default: GroupNets<kSevenLanes>(x, w, m, add_seven, net); break;
    }
}

void GenericNets(int n, const float* x, const float* const* w, int m, double* net)
{
    SevenLaneNets(n, x, w, m, &AddBlock<kSevenLanes>, net);
}

#if defined(QUARN_X86_64_PATHS)
void Sse2Nets(int n, const float* x, const float* const* w, int m, double* net)
{
    SevenLaneNets(n, x, w, m, &X87AddSeven, net);
}
#endif

// y[j] from the net inputs of n neurons. All exponentials first, then the
// divisions, which then overlap instead of each waiting for its own exponential.
void OutputsFromNets(int n, const double* net, float* y)
{
    double e[kMaxLanes];
    for (int j = 0; j < n; ++j)
        e[j] = std::exp(net[j]);
    for (int j = 0; j < n; ++j)
        y[j] = Logistic(e[j]);
}

// Outputs of the n neurons of w over M inputs, one neuron after another. In a
// small network the layers form one serial chain of latencies (sum, exp,
// division, next layer), so each neuron goes straight from its sum to its
// output, with no stores and reloads in between, and M is fixed so there is
// no loop to mispredict.
template <int M>
void FewInputOutputs(int n, const float* x, const float* const* w, int, float* y)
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
        y[j] = Logistic(std::exp(static_cast<double>(-(s - v[M]))));
    }
}

// Evaluates the walked neurons of one layer from the input x (n_in values) into y.
// False when a neuron does not fit the input; y may then hold some outputs.
bool EvaluateLayer(const NeuronLayer& layer, const float* x, std::size_t n_in, float* y, ForwardPath path)
{
    if (!Evaluable(layer))
        return false;
    const Neuron* neurons = layer.neurons.data();
    const std::size_t count = WalkedNeurons(layer);
    // A group's outputs are formed once the next group's sums are on their
    // way: the exponentials and divisions, which do not use the x87 adder,
    // then run beside those sums instead of holding the adder idle. The net
    // inputs of the group waiting so are nets[turn ^ 1].
    double nets[2][kMaxLanes];
    int turn = 0;
    int waiting = 0;
    float* waiting_y = nullptr;
    std::size_t i = 0;
    while (i < count) {
        // A run of neighbours with the same number of weights, cut into as few
        // groups as the lanes allow, of sizes that differ by one at most: a
        // small group left over would wait on the adder's latency alone
        // (64 neurons make eight groups of eight, not 9 x 7 + 1). The run is
        // checked as it is found: its neurons share the count, so only what
        // each one holds is left to check.
        if (!Evaluable(neurons[i], n_in))
            return false;
        const int num_weights = neurons[i].num_weights;
        const std::size_t held = static_cast<std::size_t>(num_weights);
        std::size_t run = 1;
        for (; i + run < count && neurons[i + run].num_weights == num_weights; ++run)
            if (neurons[i + run].weights.size() < held)
                return false;
        const int m = num_weights - 1;
        const GroupKernel& kernel = ChooseKernel(path, m);
        const std::size_t lanes = static_cast<std::size_t>(kernel.lanes);
        std::size_t groups = 1, size = run, larger = 0;  // no division for a run that fits one group
        if (run > lanes) {
            groups = (run + lanes - 1) / lanes;
            size = run / groups;
            larger = run % groups;
        }
        for (std::size_t g = 0; g < groups; ++g) {
            const int n = static_cast<int>(size + (g < larger ? 1 : 0));
            const float* w[kMaxLanes];
            for (int j = 0; j < n; ++j)
                w[j] = neurons[i + static_cast<std::size_t>(j)].weights.data();
            if (kernel.outputs != nullptr) {
                kernel.outputs(n, x, w, m, y + i);
            } else {
                kernel.nets(n, x, w, m, nets[turn]);
                if (waiting > 0)
                    OutputsFromNets(waiting, nets[turn ^ 1], waiting_y);
                waiting = n;
                waiting_y = y + i;
                turn ^= 1;
            }
            i += static_cast<std::size_t>(n);
        }
    }
    if (waiting > 0)
        OutputsFromNets(waiting, nets[turn ^ 1], waiting_y);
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

const char* PathName(ForwardPath path)
{
    switch (path) {
    case ForwardPath::kAvx: return "avx";
    case ForwardPath::kSse2: return "sse2";
    case ForwardPath::kGeneric: return "generic";
    case ForwardPath::kSoftware: return "software";
    }
    return "?";
}

std::vector<ForwardPath> AvailablePaths()
{
    std::vector<ForwardPath> paths;
#if defined(QUARN_X86_64_PATHS)
    if (CpuHasAvx())
        paths.push_back(ForwardPath::kAvx);
    paths.push_back(ForwardPath::kSse2);
#endif
#if defined(QUARN_X87_LONG_DOUBLE)
    paths.push_back(ForwardPath::kGeneric);
#endif
    paths.push_back(ForwardPath::kSoftware);
    return paths;
}

ForwardPath ChosenPath()
{
    static const ForwardPath chosen = AvailablePaths().front();
    return chosen;
}

const GroupKernel& ChooseKernel(ForwardPath path, int m)
{
    // A reference into tables of constants: the caller reads the choice
    // without waiting on a copy stored for it.
    static constexpr GroupKernel kSoftware = {kMaxLanes, nullptr, &soft::NeuronOutputs};
    static constexpr GroupKernel kFew[kFewInputs] = {
        {kMaxLanes, nullptr, &FewInputOutputs<0>},
        {kMaxLanes, nullptr, &FewInputOutputs<1>},
        {kMaxLanes, nullptr, &FewInputOutputs<2>},
        {kMaxLanes, nullptr, &FewInputOutputs<3>},
    };
    static_assert(kFewInputs == 4, "one entry per input count");
#if defined(QUARN_X86_64_PATHS)
    static constexpr GroupKernel kAvx = {kAvxLanes, &AvxNets, nullptr};
    static constexpr GroupKernel kSse2 = {kSevenLanes, &Sse2Nets, nullptr};
#endif
    static constexpr GroupKernel kGeneric = {kSevenLanes, &GenericNets, nullptr};
    if (path == ForwardPath::kSoftware)
        return kSoftware;
    if (m >= 0 && m < kFewInputs)
        return kFew[m];
    switch (path) {
#if defined(QUARN_X86_64_PATHS)
    case ForwardPath::kAvx: return kAvx;
    case ForwardPath::kSse2: return kSse2;
#endif
    default: return kGeneric;
    }
}

std::vector<float> Forward(const Net& net, std::vector<float> inputs, ForwardPath path)
{
    if (inputs.size() != static_cast<std::size_t>(net.num_inputs) || net.num_inputs < 0)
        return {};
    const int walked = WalkedLayers(net);
    if (walked == 0)
        return {};

    const FpEnvironment fp;
    float stack[2][kStackOutputs];
    Scratch* scratch = nullptr;
    std::size_t width = inputs.size();
    const float* source = inputs.data();
    for (int i = 0; i < walked; ++i) {
        const NeuronLayer& layer = net.layers[static_cast<std::size_t>(i)];
        const std::size_t outputs = WalkedNeurons(layer);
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
        if (!EvaluateLayer(layer, source, width, y, path))
            return {};
        source = y;
        width = outputs;
    }
    if (source != inputs.data())
        inputs.assign(source, source + width);
    for (float& y : inputs)
        y = Canonical(y);
    return inputs;
}

}  // namespace quarn::detail
