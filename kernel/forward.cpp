// The forward pass of Net::Update: the table of paths, which path sums which
// neurons, and the parts every path shares. Each path's group code is a file
// of its own (forward_<name>.cpp).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <utility>

#include "backends.h"
#include "few_inputs.h"
#include "forward_into.h"
#include "fp_environment.h"
#include "walk.h"

namespace quarn::detail {

namespace {

#if defined(QUARN_X86_64_PATHS)
constexpr bool kX86_64 = true;
constexpr GroupNets kAvxNets = &AvxNets;
constexpr GroupNets kSse2Nets = &Sse2Nets;
constexpr bool (*kCpuHasAvx)() = &CpuHasAvx;
#else
constexpr bool kX86_64 = false;  // no code for the x86-64 paths in this build
constexpr GroupNets kAvxNets = nullptr;
constexpr GroupNets kSse2Nets = nullptr;
constexpr bool (*kCpuHasAvx)() = nullptr;
#endif
#if defined(QUARN_X87_LONG_DOUBLE)
constexpr bool kX87LongDouble = true;
#else
constexpr bool kX87LongDouble = false;
#endif

struct PathRow {
    ForwardPath path;
    const char* name;
    const char* target;       // the builds that must have it (PathFacts)
    const char* cpu;          // the CPU feature it needs, or "-"
    bool in_build;            // whether this build gives the arithmetic's bits on the path
    bool (*cpu_has)();        // whether this CPU has that feature; null for "-"
    GroupKernel kernel;       // the lanes and code of a group of neurons
    bool few_in_long_double;  // whether neurons of fewer than kFewInputs inputs go alone (few_inputs.h)
};

// One row per path, fastest first, in the order of the enumerators.
constexpr PathRow kPaths[] = {
    // clang-format off
    {ForwardPath::kAvx,      "avx",      "x86-64", "avx", kX86_64,        kCpuHasAvx, {kAvxLanes,   kAvxNets,     nullptr}, true},
    {ForwardPath::kSse2,     "sse2",     "x86-64", "-",   kX86_64,        nullptr,    {kSevenLanes, kSse2Nets,    nullptr}, true},
    {ForwardPath::kGeneric,  "generic",  "x87",    "-",   kX87LongDouble, nullptr,    {kSevenLanes, &GenericNets, nullptr}, true},
    // Its own arithmetic for every neuron: long double is not the x87's where it runs.
    {ForwardPath::kSoftware, "software", "any",    "-",   true,           nullptr,    {kMaxLanes,   nullptr,      &soft::NeuronOutputs}, false},
    // clang-format on
};
constexpr std::size_t kPathCount = static_cast<std::size_t>(ForwardPath::kCount);

constexpr bool RowsInOrder()
{
    for (std::size_t i = 0; i < kPathCount; ++i)
        if (static_cast<std::size_t>(kPaths[i].path) != i)
            return false;
    return true;
}
static_assert(sizeof kPaths / sizeof kPaths[0] == kPathCount && RowsInOrder(),
              "one row per ForwardPath, in the order of the enumerators");

// A group of no lanes would never end, one of more than kMaxLanes would
// overrun the lane buffers below.
constexpr bool EveryRowsLanesFit()
{
    for (const PathRow& row : kPaths)
        if (!LanesFit(row.kernel))
            return false;
    return true;
}
static_assert(EveryRowsLanesFit(), "each row's lanes are 1 ... kMaxLanes (lanes.h)");

constexpr const PathRow& Row(ForwardPath path)
{
    return kPaths[static_cast<std::size_t>(path)];
}

// Not checked at compile time: with the sanitizers GCC does not take a
// function's address for a constant other than null. A path of this build
// without code is listed all the same, and its tests fail.
bool HasCode(const PathRow& row)
{
    return row.kernel.nets != nullptr || row.kernel.outputs != nullptr;
}

bool Available(const PathRow& row)
{
    return row.in_build && (row.cpu_has == nullptr || row.cpu_has());
}

// The longest run of neurons EvaluateLayer cuts into groups at once: eight
// groups of the widest lanes. A longer run is taken in several.
constexpr std::size_t kRunNeurons = 8 * kMaxLanes;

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

}  // namespace

namespace {

// The neurons of a layer from neurons[i] on, as EvaluateLayer (below) says,
// once the first of them has more inputs than FewInputOutput takes alone.
bool EvaluateRuns(const Neuron* neurons, std::size_t i, std::size_t count, const float* x, std::size_t n_in,
                  float* y, ForwardPath path)
{
    const bool few_alone = SumsFewInputsAlone(path);
    const GroupKernel& kernel = ChooseKernel(path);
    const std::size_t lanes = static_cast<std::size_t>(kernel.lanes);
    // A group's outputs are formed once the next group's sums are on their
    // way: the exponentials and divisions, which do not use the x87 adder,
    // then run beside those sums instead of holding the adder idle. The net
    // inputs of the group waiting so are nets[turn ^ 1].
    double nets[2][kMaxLanes];
    int turn = 0;
    int waiting = 0;
    float* waiting_y = nullptr;
    while (i < count) {
        if (!Evaluable(neurons[i], n_in))
            return false;
        const int num_weights = neurons[i].num_weights;
        if (few_alone && num_weights <= kFewInputs) {
            y[i] = FewInputOutput(num_weights - 1, x, neurons[i].weights.data());
            ++i;
            continue;
        }
        // A run of neighbours with the same number of weights, at most
        // kRunNeurons, cut into as few groups as the lanes allow, of sizes
        // that differ by one at most: a small group left over would wait on
        // the adder's latency alone (64 neurons make eight groups of eight,
        // not 9 x 7 + 1). The run is checked and its weights listed as it is
        // found: its neurons share the count, so only what each one holds is
        // left to check.
        const std::size_t held = static_cast<std::size_t>(num_weights);
        const std::size_t most = std::min(count - i, kRunNeurons);
        const float* w[kRunNeurons];
        w[0] = neurons[i].weights.data();
        std::size_t run = 1;
        for (; run < most && neurons[i + run].num_weights == num_weights; ++run) {
            if (neurons[i + run].weights.size() < held)
                return false;
            w[run] = neurons[i + run].weights.data();
        }
        const int m = num_weights - 1;
        std::size_t groups = 1, size = run, larger = 0;  // no division for a run that fits one group
        if (run > lanes) {
            groups = (run + lanes - 1) / lanes;
            size = run / groups;
            larger = run % groups;
        }
        const float* const* group_w = w;
        for (std::size_t g = 0; g < groups; ++g) {
            const int n = static_cast<int>(size + (g < larger ? 1 : 0));
            if (kernel.outputs != nullptr) {
                kernel.outputs(n, x, group_w, m, y + i);
            } else {
                kernel.nets(n, x, group_w, m, nets[turn]);
                if (waiting > 0)
                    OutputsFromNets(waiting, nets[turn ^ 1], waiting_y);
                waiting = n;
                waiting_y = y + i;
                turn ^= 1;
            }
            group_w += n;
            i += static_cast<std::size_t>(n);
        }
    }
    if (waiting > 0)
        OutputsFromNets(waiting, nets[turn ^ 1], waiting_y);
    return true;
}

}  // namespace

bool EvaluateLayer(const NeuronLayer& layer, const float* x, std::size_t n_in, float* y, ForwardPath path)
{
    if (!Evaluable(layer))
        return false;
    const Neuron* neurons = layer.neurons.data();
    const std::size_t count = WalkedNeurons(layer);
    // Neurons with few inputs, on the paths that take them alone, go one by
    // one here: a small net's whole pass is a chain of them, and the group
    // code's setup would be most of its time.
    std::size_t i = 0;
    if (SumsFewInputsAlone(path)) {
        for (; i < count && neurons[i].num_weights <= kFewInputs; ++i) {
            if (!Evaluable(neurons[i], n_in))
                return false;
            y[i] = FewInputOutput(neurons[i].num_weights - 1, x, neurons[i].weights.data());
        }
    }
    return i == count || EvaluateRuns(neurons, i, count, x, n_in, y, path);
}

namespace {

// Layer outputs of the forward pass that do not fit on the stack, kept per
// thread so that repeated calls allocate nothing once they have grown.
struct Scratch {
    std::vector<float> y[2];  // taken in turn by successive layers
};

// Room for `outputs` values in the thread's buffer `turn`.
float* ScratchOutputs(int turn, std::size_t outputs)
{
    thread_local Scratch scratch;
    std::vector<float>& y = scratch.y[turn];
    if (y.size() < outputs)
        y = std::vector<float>(outputs);  // made, not resized: as AvailablePaths
    return y.data();
}

// Layers up to this many neurons write their outputs on the stack.
constexpr std::size_t kStackOutputs = 256;

}  // namespace

const char* PathName(ForwardPath path)
{
    return static_cast<std::size_t>(path) < kPathCount ? Row(path).name : "?";
}

PathFacts Facts(ForwardPath path)
{
    const PathRow& row = Row(path);
    return {row.name, row.target, row.cpu, row.in_build, row.cpu_has == nullptr || row.cpu_has()};
}

std::vector<ForwardPath> AvailablePaths()
{
    // Sized first and filled, not grown: growing would leave the standard
    // library's out-of-line code for this internal type in the archive, with
    // the default visibility its namespace gives it, for a plugin to export.
    std::size_t count = 0;
    for (const PathRow& row : kPaths)
        count += Available(row) ? 1 : 0;
    std::vector<ForwardPath> paths(count);
    std::size_t i = 0;
    for (const PathRow& row : kPaths)
        if (Available(row))
            paths[i++] = row.path;
    return paths;
}

namespace {

// Out of line, so that what is left of ChosenPath joins Run.
[[gnu::noinline]] ForwardPath FirstAvailablePath()
{
    return AvailablePaths().front();
}

}  // namespace

ForwardPath ChosenPath()
{
    // Constant-initialized, so no guard is taken on each call; threads that
    // meet it unset at once all store the same choice.
    static std::atomic<int> chosen{-1};
    int path = chosen.load(std::memory_order_relaxed);
    if (path < 0) {
        path = static_cast<int>(FirstAvailablePath());
        chosen.store(path, std::memory_order_relaxed);
    }
    return static_cast<ForwardPath>(path);
}

const GroupKernel& ChooseKernel(ForwardPath path)
{
    // A reference into the table of constants: the caller reads the choice
    // without waiting on a copy stored for it.
    return Row(path).kernel;
}

bool SumsFewInputsAlone(ForwardPath path)
{
    return Row(path).few_in_long_double;
}

std::size_t OutputCount(const Net& net)
{
    const int walked = WalkedLayers(net);
    return walked == 0 ? 0 : WalkedNeurons(net.layers[static_cast<std::size_t>(walked - 1)]);
}

RunResult ForwardInto(const Net& net, const float* x, std::size_t n, float* out, std::size_t capacity,
                      ForwardPath path)
{
    if (static_cast<std::size_t>(path) >= kPathCount || !HasCode(Row(path)))
        return {RunFailure::kNoLayer, 0};
    // What fails before any sum is told here; a layer that fails on its way
    // is told by CheckRun, which looks again, off the hot path.
    if (n != static_cast<std::size_t>(net.num_inputs) || net.num_inputs < 0)
        return {RunFailure::kInputLength, 0};
    const int walked = WalkedLayers(net);
    if (walked == 0)
        return {RunFailure::kNoLayer, 0};
    const std::size_t results = WalkedNeurons(net.layers[static_cast<std::size_t>(walked - 1)]);
    if (results == 0)
        return {CheckRun(net, n).failure, 0};
    if (results > capacity)
        return {RunFailure::kOutputSpace, results};

    const FpEnvironment fp;
    float stack[2][kStackOutputs];
    std::size_t width = n;
    const float* source = x;
    for (int i = 0; i < walked; ++i) {
        const NeuronLayer& layer = net.layers[static_cast<std::size_t>(i)];
        const std::size_t outputs = WalkedNeurons(layer);
        const int turn = i & 1;
        // The last layer writes straight into the caller's buffer, but for a
        // first layer reading that very storage.
        float* y;
        if (i == walked - 1 && (i > 0 || out != x)) {
            y = out;
        } else if (outputs <= kStackOutputs) {
            y = stack[turn];
        } else {
            y = ScratchOutputs(turn, outputs);
        }
        if (!EvaluateLayer(layer, source, width, y, path))
            return {CheckRun(net, n).failure, 0};
        source = y;
        width = outputs;
    }
    if (source != out)
        std::copy(source, source + width, out);
    for (std::size_t j = 0; j < width; ++j)
        out[j] = Canonical(out[j]);
    return {RunFailure::kNone, width};
}

std::vector<float> Forward(const Net& net, std::vector<float> inputs, ForwardPath path)
{
    // The result goes into the input's own storage when it fits there, so
    // that it costs no allocation.
    const std::size_t n = inputs.size();
    const std::size_t results = OutputCount(net);
    const bool own = results <= n;
    std::vector<float> elsewhere;
    if (!own)
        elsewhere = std::vector<float>(results);  // made, not resized: as AvailablePaths
    float* out = own ? inputs.data() : elsewhere.data();
    if (!ForwardInto(net, inputs.data(), n, out, results, path))
        return {};
    if (!own)
        return elsewhere;
    inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(results), inputs.end());
    return inputs;
}

}  // namespace quarn::detail

namespace quarn {

// Here, beside ForwardInto, so that the compiler can join the two: a small
// net's whole pass takes little more than the call itself.
RunResult Run(const Net& net, const float* inputs, std::size_t input_length, float* outputs, std::size_t capacity)
{
    return detail::ForwardInto(net, inputs, input_length, outputs, capacity, detail::ChosenPath());
}

}  // namespace quarn
