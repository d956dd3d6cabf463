// The network kernel against FANN, side by side in one run: the forward pass,
// construction and the weight round trip, on the same shapes and inputs.
// Ends with a table of ratios (ours / FANN's time per call).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "internal.h"
#include "net.h"
#include "random.h"

#ifdef QUARN_HAVE_FANN
#include <fann.h>
#endif

// Counts every allocation of the process, so a benchmark can report how many
// its loop made per iteration.
static long long g_allocations = 0;

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Shape {
    const char* name;
    int inputs, outputs, hidden_layers, per_hidden;  // as Net takes them
    bool default_net;                                // built by Net()
};

const Shape kShapes[] = {
    {"2-3x2-2", 2, 2, 2, 3, true},
    {"64-64x3-64", 64, 64, 3, 64, false},
    {"512-512x2-512", 512, 512, 2, 512, false},
    {"1024-1024x1-16", 1024, 16, 1, 1024, false},
};

quarn::Net MakeNet(const Shape& s)
{
    return s.default_net ? quarn::Net() : quarn::Net(s.inputs, s.outputs, s.hidden_layers, s.per_hidden);
}

std::vector<float> MakeInputs(const Shape& s)
{
    std::vector<float> x(static_cast<std::size_t>(s.inputs));
    std::uint32_t state = 12345;
    for (float& v : x) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<int>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
    }
    return x;
}

double Weights(const Shape& s)
{
    const double I = s.inputs, O = s.outputs, H = s.hidden_layers, P = s.per_hidden;
    return P * (I + 1) + (H - 1) * P * (P + 1) + O * (P + 1);
}

void SetCounters(benchmark::State& state, const Shape& s, long long allocations)
{
    state.counters["per_weight"] = benchmark::Counter(
        Weights(s), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_Update(benchmark::State& state, Shape s)
{
    quarn::Net net = MakeNet(s);
    const std::vector<float> x = MakeInputs(s);
    if (net.Update(x).empty())
        state.SkipWithError("Update returned nothing");
    const long long before = g_allocations;
    for (auto _ : state) {
        std::vector<float> y = net.Update(x);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, s, g_allocations - before);
}

// The software arithmetic's path, the one taken where long double is not the x87 format.
void BM_UpdateSoftware(benchmark::State& state, Shape s)
{
    const quarn::Net net = MakeNet(s);
    const std::vector<float> x = MakeInputs(s);
    for (auto _ : state) {
        std::vector<float> y = quarn::detail::Forward(net, x, quarn::detail::ForwardPath::kSoftware);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, s, 0);
}

void BM_Construct(benchmark::State& state, Shape s)
{
    const long long before = g_allocations;
    for (auto _ : state) {
        quarn::Net net = MakeNet(s);
        benchmark::DoNotOptimize(net.layers.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, s, g_allocations - before);
}

void BM_RoundTrip(benchmark::State& state, Shape s)
{
    quarn::Net net = MakeNet(s);
    const long long before = g_allocations;
    for (auto _ : state) {
        net.PutWeights(net.GetWeights());
        benchmark::ClobberMemory();
    }
    SetCounters(state, s, g_allocations - before);
}

#ifdef QUARN_HAVE_FANN
struct fann* MakeFann(const Shape& s)
{
    std::vector<unsigned> sizes;
    sizes.push_back(static_cast<unsigned>(s.inputs));
    for (int i = 0; i < s.hidden_layers; ++i)
        sizes.push_back(static_cast<unsigned>(s.per_hidden));
    sizes.push_back(static_cast<unsigned>(s.outputs));
    struct fann* ann = fann_create_standard_array(static_cast<unsigned>(sizes.size()), sizes.data());
    fann_set_activation_function_hidden(ann, FANN_SIGMOID);
    fann_set_activation_function_output(ann, FANN_SIGMOID);
    return ann;
}

void BM_FannRun(benchmark::State& state, Shape s)
{
    struct fann* ann = MakeFann(s);
    if (static_cast<double>(fann_get_total_connections(ann)) != Weights(s))
        state.SkipWithError("FANN network has another number of weights");
    std::vector<float> x = MakeInputs(s);
    const long long before = g_allocations;
    for (auto _ : state) {
        fann_type* y = fann_run(ann, x.data());
        benchmark::DoNotOptimize(y);
        benchmark::ClobberMemory();
    }
    SetCounters(state, s, g_allocations - before);
    fann_destroy(ann);
}

void BM_FannCreate(benchmark::State& state, Shape s)
{
    const long long before = g_allocations;
    for (auto _ : state) {
        struct fann* ann = MakeFann(s);
        benchmark::DoNotOptimize(ann);
        fann_destroy(ann);
    }
    SetCounters(state, s, g_allocations - before);
}
#endif

// Console output as usual, then the median time of each of our benchmarks
// over its FANN peer's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.benchmark_name()].push_back(run.GetAdjustedCPUTime() * Scale(run.time_unit));
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        std::fprintf(out, "\n%-16s %12s %12s %12s %12s\n", "shape", "Update", "Construct", "RoundTrip", "Software");
        std::fprintf(out, "%-16s %12s %12s %12s %12s\n", "", "/fann_run", "/fann_create", "ns/weight", "ns/weight");
        for (const Shape& s : kShapes) {
            const std::string n = s.name;
            std::fprintf(out, "%-16s %12s %12s %12s %12s\n", s.name, Ratio("Update/" + n, "fann_run/" + n).c_str(),
                         Ratio("Construct/" + n, "fann_create_standard/" + n).c_str(),
                         PerWeight("RoundTrip/" + n, s).c_str(), PerWeight("UpdateSoftware/" + n, s).c_str());
        }
    }

private:
    static double Scale(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1.0;
        }
    }

    // Median in nanoseconds, or a negative value when the benchmark did not run.
    double Median(const std::string& name) const
    {
        auto it = times_.find(name);
        if (it == times_.end() || it->second.empty())
            return -1.0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }

    std::string Ratio(const std::string& ours, const std::string& theirs) const
    {
        const double a = Median(ours), b = Median(theirs);
        if (a < 0 || b <= 0)
            return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2fx", a / b);
        return text;
    }

    std::string PerWeight(const std::string& name, const Shape& s) const
    {
        const double a = Median(name);
        if (a < 0)
            return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", a / Weights(s));
        return text;
    }

    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    for (const Shape& s : kShapes) {
        const std::string n = s.name;
        const benchmark::TimeUnit unit = Weights(s) > 1e4 ? benchmark::kMicrosecond : benchmark::kNanosecond;
        benchmark::RegisterBenchmark(("Update/" + n).c_str(), BM_Update, s)->Unit(unit);
#ifdef QUARN_HAVE_FANN
        benchmark::RegisterBenchmark(("fann_run/" + n).c_str(), BM_FannRun, s)->Unit(unit);
#endif
    }
    for (const Shape& s : kShapes) {
        const std::string n = s.name;
        benchmark::RegisterBenchmark(("Construct/" + n).c_str(), BM_Construct, s)->Unit(benchmark::kMicrosecond);
#ifdef QUARN_HAVE_FANN
        benchmark::RegisterBenchmark(("fann_create_standard/" + n).c_str(), BM_FannCreate, s)
            ->Unit(benchmark::kMicrosecond);
#endif
    }
    for (const Shape& s : kShapes)
        benchmark::RegisterBenchmark(("RoundTrip/" + std::string(s.name)).c_str(), BM_RoundTrip, s)
            ->Unit(benchmark::kMicrosecond);
    for (const Shape& s : kShapes)
        benchmark::RegisterBenchmark(("UpdateSoftware/" + std::string(s.name)).c_str(), BM_UpdateSoftware, s)
            ->Unit(Weights(s) > 1e4 ? benchmark::kMicrosecond : benchmark::kNanosecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
