// libFuzzer harness for the network kernel. The input is read as a program of
// kernel calls; after every call the kernel's invariants are checked and a broken
// one aborts with a message, which libFuzzer reports as a crash.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "internal.h"
#include "net.h"
#include "run.h"
#include "neuron.h"
#include "random.h"
#include "forward_software.h"

namespace {

using quarn::Net;
using quarn::Neuron;
using quarn::NeuronLayer;

__extension__ typedef unsigned __int128 u128;

// Bounds that keep one input cheap. A call that would build more is skipped,
// unless the kernel has to refuse it, which must cost nothing.
constexpr std::int64_t kMaxCost = 1024;  // weights + neurons + layers built by one call
constexpr std::int64_t kMaxHeld = 2048;  // the same, held by the current network
constexpr std::size_t kMaxVector = 4096;
constexpr int kMaxSteps = 64;

[[noreturn]] void Fail(const char* what, int line)
{
    std::fprintf(stderr, "kernel_fuzz: invariant broken (line %d): %s\n", line, what);
    std::abort();
}

// clang-format off
#define CHECK(cond)                    \
    do {                               \
        if (!(cond))                   \
            Fail(#cond, __LINE__);     \
    } while (0)
// clang-format on

std::uint32_t Bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float FromBits(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Bits(a[i]) != Bits(b[i]))
            return false;
    return true;
}

// Reads the fuzz input front to back; past its end every read gives a fallback,
// so that any byte string is a valid program.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

    bool Empty() const { return p_ == end_; }

    std::uint8_t Byte(std::uint8_t fallback = 0) { return p_ == end_ ? fallback : *p_++; }

    std::uint32_t Word()
    {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return w;
    }

    // One byte for small counts, so seeds can be written by hand; the top of the
    // byte range gives the values where int arithmetic breaks, or any 32 bits.
    int Size()
    {
        const std::uint8_t b = Byte();
        if (b <= 0x7F)
            return b;
        if (b <= 0xEF)
            return -(b - 0x7F);
        switch (b) {
        case 0xF0: return INT_MIN;
        case 0xF1: return INT_MAX;
        case 0xF2: return INT_MIN + 1;
        case 0xF3: return INT_MAX - 1;
        case 0xF4: return 46341;  // its square no longer fits an int
        case 0xF5: return 65536;
        case 0xF6: return 1 << 30;
        default: return static_cast<std::int32_t>(Word());
        }
    }

    // One byte for small exact values (0x40 is zero, steps of 1/16), then the
    // values that break arithmetic, then any 32 bits.
    float Value()
    {
        const std::uint8_t b = Byte(0x40);
        if (b <= 0x7F)
            return static_cast<float>(b - 0x40) / 16.0f;
        switch (b) {
        case 0x80: return FromBits(0x00000000u);  // +0
        case 0x81: return FromBits(0x80000000u);  // -0
        case 0x82: return FromBits(0x7F800000u);  // +inf
        case 0x83: return FromBits(0xFF800000u);  // -inf
        case 0x84: return FromBits(0x7FC00000u);  // quiet NaN
        case 0x85: return FromBits(0xFFC00000u);  // negative quiet NaN
        case 0x86: return FromBits(0x7F800001u);  // signalling NaN
        case 0x87: return FromBits(0x7FBFFFFFu);  // signalling NaN, full payload
        case 0x88: return FromBits(0x00000001u);  // smallest denormal
        case 0x89: return FromBits(0x80000001u);
        case 0x8A: return FromBits(0x007FFFFFu);  // largest denormal
        case 0x8B: return FromBits(0x00800000u);  // smallest normal
        case 0x8C: return FromBits(0x7F7FFFFFu);  // largest finite
        case 0x8D: return FromBits(0xFF7FFFFFu);
        case 0x8E: return 1e20f;
        case 0x8F: return -1e20f;
        case 0x90: return FromBits(0x3F7FFFFFu);  // just below 1
        case 0x91: return 88.72f;                 // near the float limit of exp
        case 0x92: return -88.72f;
        // clang-format off
        case 0x93: return 709.8f;                 // near the double limit of exp
        case 0x94: return -709.8f;
        case 0x95: return 745.2f;                 // exp underflows to zero below this
        // clang-format on
        case 0x96: return -745.2f;
        case 0x97: return 100.0f;
        case 0x98: return -800.0f;
        default: return FromBits(Word());
        }
    }

    // A length relative to `exact` (the length the kernel wants), then the values,
    // read one by one or cycled from a short pool so that a few bytes fill a long vector.
    std::vector<float> Vector(std::int64_t exact)
    {
        if (exact < 0 || exact > static_cast<std::int64_t>(kMaxVector))
            exact = 0;
        const std::uint8_t mode = Byte();
        std::int64_t n;
        switch (mode) {
        case 0: n = exact; break;
        case 1: n = exact > 0 ? exact - 1 : 1; break;
        case 2: n = exact + 1; break;
        case 3: n = 0; break;
        default: n = mode - 4; break;
        }
        std::vector<float> values(static_cast<std::size_t>(n));
        const std::uint8_t pool_size = Byte();
        if (pool_size == 0) {
            for (float& v : values)
                v = Value();
            return values;
        }
        std::vector<float> pool(pool_size);
        for (float& v : pool)
            v = Value();
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = pool[i % pool.size()];
        return values;
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// Bitwise equality of everything held, so that "nothing changed" is one call;
// memcmp keeps NaN payloads and the sign of zero significant.
bool SameLayer(const NeuronLayer& a, const NeuronLayer& b)
{
    if (a.num_neurons != b.num_neurons || a.inputs_per_neuron != b.inputs_per_neuron ||
        a.neurons.size() != b.neurons.size())
        return false;
    for (std::size_t i = 0; i < a.neurons.size(); ++i) {
        const Neuron& x = a.neurons[i];
        const Neuron& y = b.neurons[i];
        if (x.num_weights != y.num_weights || x.weights.size() != y.weights.size() ||
            (!x.weights.empty() && std::memcmp(x.weights.data(), y.weights.data(), x.weights.size() * sizeof(float)) != 0))
            return false;
    }
    return true;
}

bool SameLayers(const Net& a, const Net& b)
{
    if (a.layers.size() != b.layers.size())
        return false;
    for (std::size_t i = 0; i < a.layers.size(); ++i)
        if (!SameLayer(a.layers[i], b.layers[i]))
            return false;
    return true;
}

bool SameNet(const Net& a, const Net& b)
{
    return a.num_inputs == b.num_inputs && a.num_outputs == b.num_outputs &&
           a.num_hidden_layers == b.num_hidden_layers && a.neurons_per_hidden_layer == b.neurons_per_hidden_layer &&
           SameLayers(a, b);
}

// The same as one flat vector, cheaper than a copy of the network where only
// "nothing changed" is asked.
std::vector<std::uint32_t> Fingerprint(const Net& net)
{
    std::size_t n = 5 + 3 * net.layers.size();
    for (const NeuronLayer& layer : net.layers)
        for (const Neuron& neuron : layer.neurons)
            n += 2 + neuron.weights.size();
    std::vector<std::uint32_t> f(n);
    std::uint32_t* p = f.data();
    auto put = [&p](std::int64_t v) { *p++ = static_cast<std::uint32_t>(v); };
    put(net.num_inputs);
    put(net.num_outputs);
    put(net.num_hidden_layers);
    put(net.neurons_per_hidden_layer);
    put(static_cast<std::int64_t>(net.layers.size()));
    for (const NeuronLayer& layer : net.layers) {
        put(layer.num_neurons);
        put(layer.inputs_per_neuron);
        put(static_cast<std::int64_t>(layer.neurons.size()));
        for (const Neuron& neuron : layer.neurons) {
            put(neuron.num_weights);
            put(static_cast<std::int64_t>(neuron.weights.size()));
            if (!neuron.weights.empty())
                std::memcpy(p, neuron.weights.data(), neuron.weights.size() * sizeof(float));
            p += neuron.weights.size();
        }
    }
    return f;
}

// The oracles below are written from the documented behaviour, not from the kernel.

std::size_t Walked(const Net& net)
{
    const std::int64_t wanted = static_cast<std::int64_t>(net.num_hidden_layers) + 1;
    if (wanted <= 0)
        return 0;
    const std::size_t w = static_cast<std::size_t>(wanted);
    return w < net.layers.size() ? w : net.layers.size();
}

// A stored count, cut at what its vector holds; zero or less walks nothing.
std::size_t Within(int count, std::size_t held)
{
    if (count <= 0)
        return 0;
    return static_cast<std::size_t>(count) < held ? static_cast<std::size_t>(count) : held;
}

std::size_t WalkedNeurons(const NeuronLayer& layer)
{
    return Within(layer.num_neurons, layer.neurons.size());
}

std::size_t WalkedWeights(const Neuron& neuron)
{
    return Within(neuron.num_weights, neuron.weights.size());
}

std::int64_t CountWalked(const Net& net)
{
    std::int64_t count = 0;
    for (std::size_t i = 0; i < Walked(net); ++i)
        for (std::size_t j = 0; j < WalkedNeurons(net.layers[i]); ++j)
            count += static_cast<std::int64_t>(WalkedWeights(net.layers[i].neurons[j]));
    return count;
}

std::int64_t HeldWeights(const Net& net)
{
    std::int64_t count = 0;
    for (const NeuronLayer& layer : net.layers)
        for (const Neuron& neuron : layer.neurons)
            if (neuron.num_weights > 0)
                count += neuron.num_weights;
    return count;
}

std::int64_t HeldCost(const Net& net)
{
    // What is held, not what is counted: edited counts may say anything.
    std::int64_t cost = static_cast<std::int64_t>(net.layers.size());
    for (const NeuronLayer& layer : net.layers) {
        cost += static_cast<std::int64_t>(layer.neurons.size());
        for (const Neuron& neuron : layer.neurons)
            cost += static_cast<std::int64_t>(neuron.weights.size());
    }
    return cost;
}

// Length of Update's result for an input of `len` values, or -1 where it must be empty.
std::int64_t ExpectedLength(const Net& net, std::size_t len)
{
    if (net.num_inputs < 0 || len != static_cast<std::size_t>(net.num_inputs))
        return -1;
    const std::size_t walked = Walked(net);
    if (walked == 0)
        return -1;
    std::size_t width = len;
    for (std::size_t i = 0; i < walked; ++i) {
        const NeuronLayer& layer = net.layers[i];
        if (layer.num_neurons > 0 && static_cast<std::size_t>(layer.num_neurons) > layer.neurons.size())
            return -1;  // counts neurons it does not hold
        for (std::size_t j = 0; j < WalkedNeurons(layer); ++j) {
            const Neuron& neuron = layer.neurons[j];
            if (neuron.num_weights <= 0 || static_cast<std::size_t>(neuron.num_weights - 1) > width ||
                static_cast<std::size_t>(neuron.num_weights) > neuron.weights.size())
                return -1;
        }
        width = WalkedNeurons(layer);
    }
    return static_cast<std::int64_t>(width);
}

// What CreateNet will build for these sizes on top of `held` weights.
struct Plan {
    bool refused;       // the weights held afterwards would not fit an int
    std::int64_t cost;  // weights + neurons + layers built, saturated
};

Plan PlanNet(int I, int O, int H, int P, std::int64_t held)
{
    auto layer_weights = [](int n, int k) -> u128 {
        return n > 0 && k >= 0 ? static_cast<u128>(n) * (static_cast<u128>(k) + 1) : 0;
    };
    const u128 middle = H > 1 ? static_cast<u128>(H) - 1 : 0;
    const u128 weights = layer_weights(P, I) + middle * layer_weights(P, P) + layer_weights(O, P);
    const u128 neurons = (P > 0 ? static_cast<u128>(P) : 0) * (1 + middle) + (O > 0 ? static_cast<u128>(O) : 0);
    const u128 cost = weights + neurons + 2 + middle;
    Plan plan;
    plan.refused = static_cast<u128>(held) + weights > static_cast<u128>(INT_MAX);
    plan.cost = cost > static_cast<u128>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(cost);
    return plan;
}

template <class F>
bool ThrowsLengthError(F f)
{
    try {
        f();
    } catch (const std::length_error&) {
        return true;
    }
    return false;
}

// Replays the generator from `seed` over the weights of `built`, which were made in
// this order right after RandomReset(seed), and checks that `next`, the draw taken
// right after building, is the one that follows them.
void CheckDrawn(std::uint32_t seed, const std::vector<const Neuron*>& built, int next)
{
    quarn::RandomReset(seed);
    for (const Neuron* neuron : built) {
        const std::int64_t n = neuron->num_weights > 0 ? neuron->num_weights : 0;
        CHECK(neuron->weights.size() == static_cast<std::size_t>(n));
        for (float w : neuron->weights) {
            const int r1 = quarn::RandomDraw();
            const int r2 = quarn::RandomDraw();
            const float expected = static_cast<float>(r1 - r2) / static_cast<float>(quarn::kRandomMax);
            CHECK(Bits(w) == Bits(expected));
            CHECK(w >= -1.0f && w <= 1.0f);
        }
    }
    CHECK(quarn::RandomDraw() == next);
}

int FirstDraw(std::uint32_t seed)
{
    quarn::RandomReset(seed);
    return quarn::RandomDraw();
}

void CheckLayerShape(const NeuronLayer& layer, int n, int k)
{
    CHECK(layer.num_neurons == n);
    CHECK(layer.inputs_per_neuron == k);
    CHECK(layer.neurons.size() == static_cast<std::size_t>(n > 0 ? n : 0));
    for (const Neuron& neuron : layer.neurons)
        CHECK(static_cast<std::int64_t>(neuron.num_weights) == static_cast<std::int64_t>(k) + 1);
}

// The layers CreateNet appended behind the first `old` ones.
void CheckBuilt(const Net& net, std::size_t old, int I, int O, int H, int P)
{
    CHECK(net.num_inputs == I && net.num_outputs == O && net.num_hidden_layers == H &&
          net.neurons_per_hidden_layer == P);
    const std::size_t middle = H > 1 ? static_cast<std::size_t>(H) - 1 : 0;
    CHECK(net.layers.size() == old + middle + 2);
    CheckLayerShape(net.layers[old], P, I);
    for (std::size_t i = 1; i <= middle; ++i)
        CheckLayerShape(net.layers[old + i], P, P);
    CheckLayerShape(net.layers.back(), O, P);
}

std::vector<const Neuron*> NeuronsFrom(const Net& net, std::size_t first_layer)
{
    std::vector<const Neuron*> neurons;
    for (std::size_t i = first_layer; i < net.layers.size(); ++i)
        for (const Neuron& neuron : net.layers[i].neurons)
            neurons.push_back(&neuron);
    return neurons;
}

bool SameValue(float a, float b)
{
    return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b));
}

// One neuron's output against what IEEE arithmetic allows: the sum of float
// products cannot overflow a double, so a double sum is NaN or infinite exactly
// when the kernel's extended sum is.
void CheckNeuronOutput(const Neuron& neuron, const std::vector<float>& in, float y)
{
    CHECK(std::isnan(y) || (y >= 0.0f && y <= 1.0f));
    const int m = neuron.num_weights - 1;
    double s = 0.0;
    for (int k = 0; k < m; ++k)
        s += static_cast<double>(in[static_cast<std::size_t>(k)]) * neuron.weights[static_cast<std::size_t>(k)];
    const double net = s - neuron.weights[static_cast<std::size_t>(m)];
    CHECK(std::isnan(y) == std::isnan(net));  // NaN out only from NaN in, inf * 0 or inf - inf
    if (net > 20.0)
        CHECK(y == 1.0f);
    if (net < -110.0)
        CHECK(Bits(y) == Bits(0.0f));
    CHECK(SameValue(y, quarn::NeuronOutput(neuron, in.data())));
    // The software arithmetic, written apart from the x87 code: the same bits.
    CHECK(Bits(y) == Bits(quarn::soft::NeuronOutput(in.data(), neuron.weights.data(), m)));
}

void CheckUpdate(Net& net, const std::vector<float>& x)
{
    const std::vector<std::uint32_t> before = Fingerprint(net);
    const std::vector<float> out = net.Update(x);
    CHECK(Fingerprint(net) == before);
    CHECK(SameBits(net.Update(x), out));
    // Every path of the forward pass, not only the one this CPU picks: the
    // software one among them.
    for (quarn::detail::ForwardPath path : quarn::detail::AvailablePaths())
        CHECK(SameBits(quarn::detail::Forward(net, x, path), out));
    CHECK(SameBits(quarn::detail::UpdateReference(net, x), out));
    // Run: the same outputs into a buffer, and the verdict CheckRun gives.
    const quarn::RunCheck check = quarn::CheckRun(net, x.size());
    CHECK(check.ok() == !out.empty());
    CHECK(!check.ok() || check.outputs == out.size());
    // Room for the last walked layer's outputs, and one value more that must stay.
    std::size_t room = out.size();
    if (Walked(net) > 0)
        room = std::max(room, WalkedNeurons(net.layers[Walked(net) - 1]));
    std::vector<float> buffer(room + 1, 2.0f);
    const quarn::RunResult r = quarn::Run(net, x.data(), x.size(), buffer.data(), buffer.size());
    CHECK(r.failure == check.failure);
    CHECK(Bits(buffer.back()) == Bits(2.0f));
    if (r.ok()) {
        CHECK(r.outputs == out.size());
        buffer.resize(r.outputs);
        CHECK(SameBits(buffer, out));
    }

    const std::int64_t expected = ExpectedLength(net, x.size());
    if (expected < 0) {
        CHECK(out.empty());
        return;
    }
    CHECK(out.size() == static_cast<std::size_t>(expected));

    // Layer by layer from the neurons' own outputs.
    std::vector<float> in = x;
    for (std::size_t i = 0; i < Walked(net); ++i) {
        std::vector<float> layer_out;
        for (std::size_t j = 0; j < WalkedNeurons(net.layers[i]); ++j)
            layer_out.push_back(quarn::NeuronOutput(net.layers[i].neurons[j], in.data()));
        for (std::size_t k = 0; k < layer_out.size(); ++k)
            CheckNeuronOutput(net.layers[i].neurons[k], in, layer_out[k]);
        in = layer_out;
    }
    CHECK(in.size() == out.size());
    for (std::size_t k = 0; k < out.size(); ++k) {
        CHECK(SameValue(out[k], in[k]));
        CHECK(!std::isnan(out[k]) || Bits(out[k]) == 0x7FC00000u);  // the one NaN
    }
}

// Invariants that hold between any two calls.
void CheckNet(Net& net)
{
    const int count = net.GetNumberOfWeights();
    CHECK(count == CountWalked(net));
    const std::vector<float> w = net.GetWeights();
    CHECK(w.size() == static_cast<std::size_t>(count));
    std::size_t index = 0;
    for (std::size_t i = 0; i < Walked(net); ++i)
        for (std::size_t j = 0; j < WalkedNeurons(net.layers[i]); ++j) {
            const Neuron& neuron = net.layers[i].neurons[j];
            for (std::size_t k = 0; k < WalkedWeights(neuron); ++k)
                CHECK(Bits(w[index++]) == Bits(neuron.weights[k]));
        }
    CHECK(SameBits(net.GetWeights(), w));

    const std::vector<std::uint32_t> before = Fingerprint(net);
    net.PutWeights(w);
    CHECK(Fingerprint(net) == before);

    if (net.num_inputs >= 0 && static_cast<std::size_t>(net.num_inputs) <= kMaxVector)
        CheckUpdate(net, std::vector<float>(static_cast<std::size_t>(net.num_inputs), 0.375f));
}

struct State {
    Net net;
    std::uint32_t seed = 1;
};

void OpSeed(State& s, Input& in)
{
    s.seed = in.Word();
}

void OpNeuron(State& s, Input& in)
{
    const int n = in.Size();
    if (n == INT_MAX) {
        quarn::RandomReset(s.seed);
        CHECK(ThrowsLengthError([&] { Neuron refused(n); }));
        CHECK(quarn::RandomDraw() == FirstDraw(s.seed));
        return;
    }
    if (static_cast<std::int64_t>(n) + 1 > kMaxCost)
        return;
    quarn::RandomReset(s.seed);
    const Neuron neuron(n);
    const int next = quarn::RandomDraw();
    CHECK(static_cast<std::int64_t>(neuron.num_weights) == static_cast<std::int64_t>(n) + 1);
    CheckDrawn(s.seed, {&neuron}, next);
}

void OpLayer(State& s, Input& in)
{
    const int n = in.Size();
    const int k = in.Size();
    // A layer of neurons that must refuse is refused too, before it costs anything.
    const bool refused = n > 0 && k == INT_MAX;
    const std::int64_t per_neuron = 1 + (k >= 0 ? static_cast<std::int64_t>(k) + 1 : 0);
    if (!refused && n > 0 && per_neuron * n > kMaxCost)
        return;
    quarn::RandomReset(s.seed);
    if (refused) {
        CHECK(ThrowsLengthError([&] { NeuronLayer layer(n, k); }));
        CHECK(quarn::RandomDraw() == FirstDraw(s.seed));
        return;
    }
    const NeuronLayer layer(n, k);
    const int next = quarn::RandomDraw();
    CheckLayerShape(layer, n, k);
    std::vector<const Neuron*> built;
    for (const Neuron& neuron : layer.neurons)
        built.push_back(&neuron);
    CheckDrawn(s.seed, built, next);

    const NeuronLayer copy = layer;  // copies keep both counts and every weight
    CHECK(SameLayer(copy, layer));
}

void OpDefaultNet(State& s, Input&)
{
    quarn::RandomReset(s.seed);
    Net net;
    const int next = quarn::RandomDraw();
    CheckBuilt(net, 0, 2, 2, 2, 3);
    CHECK(net.GetNumberOfWeights() == 29);
    CheckDrawn(s.seed, NeuronsFrom(net, 0), next);
    s.net = net;
}

void OpNet(State& s, Input& in)
{
    const int I = in.Size();
    const int O = in.Size();
    const int H = in.Size();
    const int P = in.Size();
    const Plan plan = PlanNet(I, O, H, P, 0);
    quarn::RandomReset(s.seed);
    if (plan.refused) {
        CHECK(ThrowsLengthError([&] { Net refused(I, O, H, P); }));
        CHECK(quarn::RandomDraw() == FirstDraw(s.seed));
        return;
    }
    if (plan.cost > kMaxCost)
        return;
    Net net(I, O, H, P);
    const int next = quarn::RandomDraw();
    CheckBuilt(net, 0, I, O, H, P);
    CheckDrawn(s.seed, NeuronsFrom(net, 0), next);
    s.net = net;
}

void OpCreateNet(State& s, Input&)
{
    Net& net = s.net;
    const Plan plan =
        PlanNet(net.num_inputs, net.num_outputs, net.num_hidden_layers, net.neurons_per_hidden_layer, HeldWeights(net));
    quarn::RandomReset(s.seed);
    if (plan.refused) {
        const std::vector<std::uint32_t> before = Fingerprint(net);
        CHECK(ThrowsLengthError([&] { net.CreateNet(); }));
        CHECK(Fingerprint(net) == before);  // a refused network leaves no trace
        CHECK(quarn::RandomDraw() == FirstDraw(s.seed));
        return;
    }
    if (plan.cost > kMaxCost || plan.cost + HeldCost(net) > kMaxHeld)
        return;
    const Net old = net;
    net.CreateNet();
    const int next = quarn::RandomDraw();
    CheckBuilt(net, old.layers.size(), old.num_inputs, old.num_outputs, old.num_hidden_layers,
               old.neurons_per_hidden_layer);
    Net prefix = net;
    prefix.layers.resize(old.layers.size(), NeuronLayer(0, 0));
    CHECK(SameNet(prefix, old));  // the layers held stay as they were
    CheckDrawn(s.seed, NeuronsFrom(net, old.layers.size()), next);
}

void OpModNet(State& s, Input& in)
{
    const int I = in.Size();
    const int O = in.Size();
    const int H = in.Size();
    const int P = in.Size();
    std::vector<std::uint32_t> before = Fingerprint(s.net);
    s.net.ModNet(I, O, H, P);
    CHECK(s.net.num_inputs == I && s.net.num_outputs == O && s.net.num_hidden_layers == H &&
          s.net.neurons_per_hidden_layer == P);
    std::vector<std::uint32_t> after = Fingerprint(s.net);
    std::copy(before.begin(), before.begin() + 4, after.begin());  // all but the four sizes
    CHECK(after == before);
}

void OpPutWeights(State& s, Input& in)
{
    Net& net = s.net;
    const std::int64_t count = net.GetNumberOfWeights();
    const std::vector<float> values = in.Vector(count);

    // What the network must hold afterwards, written into a copy by hand.
    Net expected = net;
    if (static_cast<std::int64_t>(values.size()) >= count) {
        std::size_t index = 0;
        for (std::size_t i = 0; i < Walked(expected); ++i)
            for (std::size_t j = 0; j < WalkedNeurons(expected.layers[i]); ++j) {
                Neuron& neuron = expected.layers[i].neurons[j];
                for (std::size_t k = 0; k < WalkedWeights(neuron); ++k)
                    neuron.weights[k] = values[index++];
            }
    }
    net.PutWeights(values);
    CHECK(SameNet(net, expected));
}

void OpUpdate(State& s, Input& in)
{
    const std::vector<float> x = in.Vector(s.net.num_inputs);
    const std::vector<float> kept = x;
    CheckUpdate(s.net, x);
    CHECK(SameBits(x, kept));
}

void OpCopy(State& s, Input&)
{
    const Net before = s.net;
    Net copy = s.net;
    CHECK(SameNet(copy, before));
    for (NeuronLayer& layer : copy.layers)
        for (Neuron& neuron : layer.neurons)
            for (float& w : neuron.weights)
                w = FromBits(Bits(w) ^ 1u);
    copy.ModNet(copy.num_inputs + (copy.num_inputs < INT_MAX ? 1 : -1), 0, 0, 0);
    CHECK(SameNet(s.net, before));  // copies share nothing
    Net assigned(0, 0, 0, 0);
    assigned = s.net;
    CHECK(SameNet(assigned, before));
}

// Writes the public fields directly, into shapes no constructor makes: a
// layer's or a neuron's count, or what its vector holds.
void OpEdit(State& s, Input& in)
{
    Net& net = s.net;
    const std::uint8_t what = in.Byte();
    if (net.layers.empty())
        return;
    NeuronLayer& layer = net.layers[in.Byte() % net.layers.size()];
    switch (what % 5) {
    case 0: layer.num_neurons = in.Size(); return;
    case 1:
        if (!layer.neurons.empty())
            layer.neurons.pop_back();
        return;
    case 2:
        if (!layer.neurons.empty()) {
            const Neuron copy = layer.neurons[in.Byte() % layer.neurons.size()];
            if (HeldCost(net) + 1 + static_cast<std::int64_t>(copy.weights.size()) <= kMaxHeld)
                layer.neurons.push_back(copy);
        }
        return;
    default: break;
    }
    if (layer.neurons.empty())
        return;
    Neuron& neuron = layer.neurons[in.Byte() % layer.neurons.size()];
    if (what % 5 == 3) {
        neuron.num_weights = in.Size();
    } else {
        const std::size_t held = in.Byte();
        if (held > neuron.weights.size() && HeldCost(net) + static_cast<std::int64_t>(held) > kMaxHeld)
            return;
        neuron.weights.resize(held, in.Value());
    }
}

using Op = void (*)(State&, Input&);
constexpr Op kOps[] = {OpSeed, OpNeuron, OpLayer, OpDefaultNet, OpNet, OpCreateNet,
                       OpModNet, OpPutWeights, OpUpdate, OpCopy, OpEdit};
// The others leave the network as it was (which they check themselves), so
// checking it again would only cost time.
constexpr bool kChangesNet[] = {false, false, false, true, true, true, true, true, false, false, true};
constexpr std::size_t kNumOps = sizeof kOps / sizeof kOps[0];
constexpr const char* kOpNames[kNumOps] = {"seed", "Neuron", "NeuronLayer", "Net()", "Net(I,O,H,P)",
                                           "CreateNet", "ModNet", "PutWeights", "Update", "copy", "edit"};

// QUARN_FUZZ_TRACE=1 prints the steps, to read what a crashing input does.
const bool kTrace = std::getenv("QUARN_FUZZ_TRACE") != nullptr;

void Trace(std::size_t op, const Net& net)
{
    std::fprintf(stderr, "%-13s -> sizes %d %d %d %d, %zu layers, %d weights walked\n", kOpNames[op],
                 net.num_inputs, net.num_outputs, net.num_hidden_layers, net.neurons_per_hidden_layer,
                 net.layers.size(), net.GetNumberOfWeights());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    quarn::RandomReset(1);
    State s;
    CheckDrawn(1, NeuronsFrom(s.net, 0), quarn::RandomDraw());
    CheckNet(s.net);
    for (int step = 0; step < kMaxSteps && !in.Empty(); ++step) {
        const std::size_t op = in.Byte() % kNumOps;
        kOps[op](s, in);
        if (kTrace)
            Trace(op, s.net);
        if (kChangesNet[op])
            CheckNet(s.net);
    }
    return 0;
}
