// The network kernel against FANN, side by side in one run: the forward pass,
// construction and the weight round trip, on the same shapes and inputs.
// Ends with a table of ratios (ours / FANN's time per call) and of the forward
// pass in core cycles per weight, the cycle measured in the same run by a
// chain of dependent integer additions, against the x87 adder's own ceiling.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "backends.h"
#include "internal.h"
#include "net.h"
#include "shapes.h"
#include "random.h"
#if __has_include("run.h")
#include "run.h"
#define QUARN_BENCH_RUN 1
#endif
#if __has_include("few_inputs.h")
#include "few_inputs.h"
#include "fp_environment.h"
#define QUARN_BENCH_FLOOR 1
#endif

#ifdef QUARN_HAVE_FANN
#include <fann.h>
#endif

// Counts every allocation of the process, so a benchmark can report how many
// its loop made per iteration.
static long long g_allocations = 0;

// Replaces the global allocator, so the vectors and nets the loops make pass through here. Direct
// malloc calls, such as those of a C library, are not counted.
void* operator new(std::size_t size)
{
    ++g_allocations;
    // malloc may return null for a size of zero, which would look like a failure, so at least one
    // byte is asked for.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, which does the counting; counting here too would enter each
// array twice.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Memory from the operators above comes from malloc, so every form of delete must end in free. The
// sized forms have no use for the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using bench::kShapes;
using bench::kTinyShapes;
using bench::Shape;

// The default shape goes through Net's default constructor, so that constructor is the one
// BM_Construct times for it.
quarn::Net MakeNet(const Shape& s)
{
    return s.default_net ? quarn::Net() : quarn::Net(s.inputs, s.outputs, s.hidden_layers, s.per_hidden);
}

// A generator with a fixed seed gives our net and FANN the same inputs in every run.
std::vector<float> MakeInputs(const Shape& s)
{
    std::vector<float> x(static_cast<std::size_t>(s.inputs));
    std::uint32_t state = 12345;
    for (float& v : x) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits of the state, less 2^23 and divided by 2^23, give a value in [-1, 1): 0
        // becomes -1, 2^23 becomes 0. Every step is exact in a float.
        v = static_cast<float>(static_cast<int>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
    }
    return x;
}

// Each neuron has one weight per input and one more. For 2-3x2-2 that is 3 * 3 + 1 * 3 * 4 + 2 * 4
// = 29. The formula needs at least one hidden layer.
double Weights(const Shape& s)
{
    const double I = s.inputs, O = s.outputs, H = s.hidden_layers, P = s.per_hidden;
    return P * (I + 1) + (H - 1) * P * (P + 1) + O * (P + 1);
}

// The rate is weights times iterations over time, and kInvert turns it into time per weight. The
// allocation count is averaged over the iterations, with the divisor held at 1 or more for a run
// that made none.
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

#ifdef QUARN_BENCH_RUN
// The forward pass into the caller's buffer: no vector made or returned.
void BM_Run(benchmark::State& state, Shape s)
{
    const quarn::Net net = MakeNet(s);
    const std::vector<float> x = MakeInputs(s);
    std::vector<float> y(static_cast<std::size_t>(s.default_net ? 2 : s.outputs));
    if (!quarn::Run(net, x.data(), x.size(), y.data(), y.size()))
        state.SkipWithError("Run failed");
    const long long before = g_allocations;
    for (auto _ : state) {
        quarn::RunResult r = quarn::Run(net, x.data(), x.size(), y.data(), y.size());
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    SetCounters(state, s, g_allocations - before);
}
#endif

#ifdef QUARN_BENCH_FLOOR
// What the arithmetic alone costs a 2-3-1 net: its four neurons written out
// by hand through the kernel's own neuron code, under the floating-point state
// it guards, with nothing checked, looked up or looped over. No forward pass
// of these bits can take much less.
void BM_Floor231(benchmark::State& state, Shape s)
{
    const quarn::Net net = MakeNet(s);
    const std::vector<float> x = MakeInputs(s);
    const float* w0 = net.layers[0].neurons[0].weights.data();
    const float* w1 = net.layers[0].neurons[1].weights.data();
    const float* w2 = net.layers[0].neurons[2].weights.data();
    const float* v = net.layers[1].neurons[0].weights.data();
    float y = 0.0f;
    for (auto _ : state) {
        const quarn::detail::FpEnvironment fp;
        const float h[3] = {quarn::detail::FewInputOutput<2>(x.data(), w0),
                            quarn::detail::FewInputOutput<2>(x.data(), w1),
                            quarn::detail::FewInputOutput<2>(x.data(), w2)};
        y = quarn::detail::FewInputOutput<3>(h, v);
        benchmark::DoNotOptimize(y);
        benchmark::ClobberMemory();
    }
    std::vector<float> out(1);
    if (!quarn::Run(net, x.data(), x.size(), out.data(), 1) || out[0] != y)
        state.SkipWithError("not Run's output");
    SetCounters(state, s, 0);
}
#endif

// The software arithmetic's path, the one taken where long double is not the x87 format.
void BM_UpdateSoftware(benchmark::State& state, Shape s)
{
    const quarn::Net net = MakeNet(s);
    const std::vector<float> x = MakeInputs(s);
    for (auto _ : state) {
        // Calls Forward with a fixed path, so the software arithmetic runs even on machines where
        // Update would take another one.
        std::vector<float> y = quarn::detail::Forward(net, x, quarn::detail::ForwardPath::kSoftware);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    // Allocations are not measured here: the counter shows 0 whatever the loop did.
    SetCounters(state, s, 0);
}

// The net is destroyed at the end of each iteration, so the time covers construction and
// destruction together, as BM_FannCreate does for FANN.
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

// Puts back the weights just read, so each iteration starts from the same net. The time includes
// making and freeing the vector between the two calls.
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

#if defined(__x86_64__) && defined(__GNUC__)
// Tells main that the benchmarks in this block exist and can be registered.
#define QUARN_BENCH_CLOCK 1
// The core clock: a chain of dependent integer additions, one per cycle.
void BM_AddChain(benchmark::State& state)
{
    for (auto _ : state) {
        // 1000 passes of 100 additions make the 1e5 that per_add and Finalize divide by; change
        // one and the others must follow. Each addition needs the previous result, so they cannot
        // overlap.
        std::uint64_t x = 0, n = 1000;
        asm volatile("1:\n\t.rept 100\n\taddq $1, %0\n\t.endr\n\tdecq %1\n\tjnz 1b"
                     : "+r"(x), "+r"(n));
        benchmark::DoNotOptimize(x);
    }
    state.counters["per_add"] = benchmark::Counter(
        1e5, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Reading the floating-point state, as every forward pass does before it
// sums: the x87 control word and the MXCSR, a thousand times.
void BM_ReadFpState(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            std::uint16_t x87;
            std::uint32_t mxcsr;
            // clang-format off
            asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(x87), "=m"(mxcsr));
            // clang-format on
        }
    }
    state.counters["per_read"] = benchmark::Counter(
        1e3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The x87 adder's latency: one sum, each term waiting for the one before, as
// a lone neuron's sum does (its terms must be added in order).
void BM_X87Chain(benchmark::State& state)
{
    alignas(64) static const double term = 1.0;
    for (auto _ : state) {
        std::uint64_t n = 1000;
        // clang-format off
        asm volatile("fldz\n"
                     "1:\n\t.rept 32\n\tfaddl (%1)\n\t.endr\n\tdecq %0\n\tjnz 1b\n\t"
                     "fstp %%st(0)"
                     : "+r"(n)
                     : "r"(&term)
                     : "memory", "st");
        // clang-format on
    }
    state.counters["per_add"] = benchmark::Counter(
        32e3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The x87 adder's ceiling: eight sums in the eight registers, each term added
// from memory and the stack rotated to the next sum, as the forward pass does.
void BM_X87Ceiling(benchmark::State& state)
{
    // Each faddl adds to the top of the stack and fincstp moves the top to the next sum, so after
    // eight pairs the stack is back where it began. Four such rounds in 1000 passes make 32,000
    // additions, the 32e3 used below and in Finalize. The eight fldz need an empty stack on entry,
    // and the eight fstp leave it empty again for the code that follows. The largest sum reaches 8
    // * 4000 = 32,000, so the values stay exact.
    alignas(64) static const double terms[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        std::uint64_t n = 1000;
        // clang-format off
        asm volatile("fldz\n\tfldz\n\tfldz\n\tfldz\n\tfldz\n\tfldz\n\tfldz\n\tfldz\n"
                     "1:\n\t.rept 4\n\t"
                     "faddl 0(%1)\n\tfincstp\n\tfaddl 8(%1)\n\tfincstp\n\t"
                     "faddl 16(%1)\n\tfincstp\n\tfaddl 24(%1)\n\tfincstp\n\t"
                     "faddl 32(%1)\n\tfincstp\n\tfaddl 40(%1)\n\tfincstp\n\t"
                     "faddl 48(%1)\n\tfincstp\n\tfaddl 56(%1)\n\tfincstp\n\t"
                     ".endr\n\tdecq %0\n\tjnz 1b\n\t"
                     "fstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\t"
                     "fstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)"
                     : "+r"(n)
                     : "r"(terms)
                     : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    }
    state.counters["per_add"] = benchmark::Counter(
        32e3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same ceiling with the AVX work of the forward pass beside the additions:
// per four columns of eight sums, nine conversions of four floats to double,
// eight multiplications and eight stores, which the additions do not wait on.
// What it loses against the plain ceiling is what the products cost the adder.
#define QUARN_BENCH_ROT(o) "faddl " #o "(%1)\n\tfincstp\n\t"
// Takes one double from each of eight 32-byte groups, one for each sum; c is the byte offset
// within the group. Column 8 reads bytes 8, 40, 72 and so on to 232. The offsets are pasted as
// text, such as "8 + 32", and added up by the assembler.
#define QUARN_BENCH_COLUMN(c)                                                                            \
    QUARN_BENCH_ROT(c + 0) QUARN_BENCH_ROT(c + 32) QUARN_BENCH_ROT(c + 64) QUARN_BENCH_ROT(c + 96)       \
    QUARN_BENCH_ROT(c + 128) QUARN_BENCH_ROT(c + 160) QUARN_BENCH_ROT(c + 192) QUARN_BENCH_ROT(c + 224)
// Widens four floats to doubles, multiplies them by ymm8 and stores them above the 256 bytes the
// additions read, so that no addition waits for a store. For j = 7 it reads weight bytes 112 to
// 127 and writes bytes 480 to 511, the very end of both arrays. vmovapd needs the 32-byte
// alignment that alignas(64) provides.
#define QUARN_BENCH_PRODUCT(j)                                                                           \
    "vcvtps2pd " #j "*16(%2), %%ymm" #j "\n\tvmulpd %%ymm8, %%ymm" #j ", %%ymm" #j "\n\t"                \
    "vmovapd %%ymm" #j ", 256+32*" #j "(%1)\n\t"
// Eight products use ymm0 to ymm7, which leaves ymm8 for the shared factor loaded at the top of
// each pass, the ninth conversion.
#define QUARN_BENCH_PRODUCTS                                                                             \
    QUARN_BENCH_PRODUCT(0) QUARN_BENCH_PRODUCT(1) QUARN_BENCH_PRODUCT(2) QUARN_BENCH_PRODUCT(3)           \
    QUARN_BENCH_PRODUCT(4) QUARN_BENCH_PRODUCT(5) QUARN_BENCH_PRODUCT(6) QUARN_BENCH_PRODUCT(7)
// The attribute allows AVX in this function alone, so the rest of the program still runs on a
// processor without it; main checks the processor before registering this one. Four columns of
// eight additions in 1000 passes again make 32e3. The closing vzeroupper spares later SSE code the
// cost of dirty upper register halves.
__attribute__((target("avx"))) void BM_X87CeilingWithProducts(benchmark::State& state)
{
    alignas(64) static double terms[64] = {};  // 256 bytes of terms, then 256 of products
    alignas(64) static const float weights[32] = {};
    for (auto _ : state) {
        std::uint64_t n = 1000;
        asm volatile("fldz\n\tfldz\n\tfldz\n\tfldz\n\tfldz\n\tfldz\n\tfldz\n\tfldz\n"
                     "1:\n\t"
                     "vcvtps2pd (%2), %%ymm8\n\t"
                     QUARN_BENCH_PRODUCTS
                     QUARN_BENCH_COLUMN(0) QUARN_BENCH_COLUMN(8) QUARN_BENCH_COLUMN(16) QUARN_BENCH_COLUMN(24)
                     "decq %0\n\tjnz 1b\n\t"
                     "fstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\t"
                     "fstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\tfstp %%st(0)\n\tvzeroupper"
                     : "+r"(n)
                     : "r"(terms), "r"(weights)
                     : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "xmm0", "xmm1",
                       "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8");
        // clang-format on
    }
    state.counters["per_add"] = benchmark::Counter(
        32e3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
#undef QUARN_BENCH_PRODUCTS
#undef QUARN_BENCH_PRODUCT
#undef QUARN_BENCH_COLUMN
#undef QUARN_BENCH_ROT

// Update called with the x87 set to 53-bit precision, as a thread started by
// the Windows runtime has it: what the forward pass pays to put its own state
// in place and the caller's back.
void BM_UpdateForeignFpState(benchmark::State& state, Shape s)
{
    // Only the two precision bits of the control word change: 0x037F, for example, becomes 0x027F.
    // The saved word is loaded back after the loop, or later benchmarks would run at 53 bits too.
    // Allocations are not measured, so that counter shows 0.
    quarn::Net net = MakeNet(s);
    const std::vector<float> x = MakeInputs(s);
    std::uint16_t saved, pc53;
    // clang-format off
    asm volatile("fnstcw %0" : "=m"(saved));
    // clang-format on
    pc53 = static_cast<std::uint16_t>((saved & ~0x0300) | 0x0200);
    // clang-format off
    asm volatile("fldcw %0" : : "m"(pc53));
    // clang-format on
    for (auto _ : state) {
        std::vector<float> y = net.Update(x);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    // clang-format off
    asm volatile("fldcw %0" : : "m"(saved));
    // clang-format on
    SetCounters(state, s, 0);
}
#endif

#ifdef QUARN_HAVE_FANN
// Lists the layer sizes from input to output, so 2-3x2-2 becomes 2, 3, 3, 2. FANN adds the bias
// connections itself. The caller owns the network and must pass it to fann_destroy.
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
    // FANN's total includes its bias connections, so it must equal our count, 29 for 2-3x2-2.
    // Otherwise the two times would not be for the same work.
    if (static_cast<double>(fann_get_total_connections(ann)) != Weights(s))
        state.SkipWithError("FANN network has another number of weights");
    std::vector<float> x = MakeInputs(s);
    const long long before = g_allocations;
    for (auto _ : state) {
        // The outputs lie in an array owned by the network, so there is nothing to free here.
        // Update, by contrast, returns a new vector on each call.
        fann_type* y = fann_run(ann, x.data());
        benchmark::DoNotOptimize(y);
        benchmark::ClobberMemory();
    }
    SetCounters(state, s, g_allocations - before);
    fann_destroy(ann);
}

// FANN, a C library, does not allocate through operator new, so allocs shows only the growth of
// the size vector in MakeFann, not what FANN itself takes.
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
    // Aggregate rows and failed runs are left out, so the medians rest on plain measurements. With
    // repetitions, one name collects several times. They are brought to nanoseconds because the
    // benchmarks report in different units.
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
        std::fprintf(out, "\n%-16s %12s %12s %12s %12s %12s %12s %12s\n", "shape", "Update", "Run", "Construct",
                     "RoundTrip", "Update", "x87 ceiling", "Software");
        std::fprintf(out, "%-16s %12s %12s %12s %12s %12s %12s %12s\n", "", "/fann_run", "/fann_run", "/fann_create",
                     "ns/weight", "cyc/weight", "reached", "ns/weight");
        for (const Shape& s : kTinyShapes) {
            const std::string n = s.name;
            std::fprintf(out, "%-16s %12s %12s\n", s.name, Ratio("Update/" + n, "fann_run/" + n).c_str(),
                         Ratio("Run/" + n, "fann_run/" + n).c_str());
        }
        const std::string floor = Ratio("floor/2-3x1-1", "fann_run/2-3x1-1");
        if (floor != "-")
            std::fprintf(out, "%-16s %12s %12s   (the arithmetic alone, by hand: floor/2-3x1-1)\n", "", "", floor.c_str());
        // clang-format off
        const double cycle = Median("clock/add_chain") / 1e5;             // ns per cycle
        // clang-format on
        const double ceiling = Median("clock/x87_eight_chains") / 32e3;  // ns per x87 addition
        for (const Shape& s : kShapes) {
            const std::string n = s.name;
            std::string cycles = "-", reached = "-";
            const double update = Median("Update/" + n);
            if (cycle > 0 && update > 0) {
                char text[32];
                std::snprintf(text, sizeof text, "%.2f", update / Weights(s) / cycle);
                cycles = text;
                if (ceiling > 0) {
                    std::snprintf(text, sizeof text, "%.0f%%", 100.0 * ceiling * Weights(s) / update);
                    reached = text;
                }
            }
            std::fprintf(out, "%-16s %12s %12s %12s %12s %12s %12s %12s\n", s.name,
                         Ratio("Update/" + n, "fann_run/" + n).c_str(), Ratio("Run/" + n, "fann_run/" + n).c_str(),
                         Ratio("Construct/" + n, "fann_create_standard/" + n).c_str(),
                         PerWeight("RoundTrip/" + n, s).c_str(), cycles.c_str(), reached.c_str(),
                         PerWeight("UpdateSoftware/" + n, s).c_str());
        }
        if (cycle > 0)
            std::fprintf(out, "\ncore clock %.2f GHz (dependent integer additions); x87 ceiling %.2f cycles per addition\n",
                         1.0 / cycle, ceiling > 0 ? ceiling / cycle : 0.0);
        const double chain = Median("clock/x87_chain") / 32e3;
        if (cycle > 0 && chain > 0)
            std::fprintf(out, "x87 addition waiting on the one before (a lone neuron's sum): %.2f cycles, %.2f ns\n",
                         chain / cycle, chain);
        const double read = Median("clock/read_fp_state") / 1e3;
        if (read > 0)
            std::fprintf(out, "reading the x87 control word and the MXCSR, as each forward pass does: %.2f ns\n", read);
        const double with_products = Median("clock/x87_eight_chains_with_products") / 32e3;
        if (cycle > 0 && with_products > 0)
            std::fprintf(out, "x87 ceiling with the AVX products beside the additions: %.2f cycles per addition\n",
                         with_products / cycle);
        const double own = Median("Update/2-3x2-2"), foreign = Median("Update_x87_53bit/2-3x2-2");
        if (own > 0 && foreign > 0)
            std::fprintf(out, "Update/2-3x2-2 with the caller's x87 at 53 bits: %.1f ns against %.1f ns\n", foreign, own);
    }

private:
    // Nanoseconds in one unit; the default case is the nanosecond itself.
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
        // Sorts a copy, as the method is const. For an even count this takes the upper of the two
        // middle values: the third smallest of four.
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }

    // Below 1.00x our side is the faster one. A dash means that either side has no time, and the
    // test on b also rules out a division by zero.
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

    // Nanoseconds per iteration under the full benchmark name. Finalize looks these names up as
    // text, so a name changed in main must be changed there too.
    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

void RegisterForward(const Shape& s)
{
    const std::string n = s.name;
    const benchmark::TimeUnit unit = Weights(s) > 1e4 ? benchmark::kMicrosecond : benchmark::kNanosecond;
    benchmark::RegisterBenchmark(("Update/" + n).c_str(), BM_Update, s)->Unit(unit);
#ifdef QUARN_BENCH_RUN
    benchmark::RegisterBenchmark(("Run/" + n).c_str(), BM_Run, s)->Unit(unit);
#endif
#ifdef QUARN_HAVE_FANN
    benchmark::RegisterBenchmark(("fann_run/" + n).c_str(), BM_FannRun, s)->Unit(unit);
#endif
#ifdef QUARN_BENCH_FLOOR
    if (n == "2-3x1-1")
        benchmark::RegisterBenchmark(("floor/" + n).c_str(), BM_Floor231, s)->Unit(unit);
#endif
}

int main(int argc, char** argv)
{
    for (const Shape& s : kTinyShapes)
        RegisterForward(s);
    for (const Shape& s : kShapes)
        RegisterForward(s);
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
#ifdef QUARN_BENCH_CLOCK
    benchmark::RegisterBenchmark("clock/add_chain", BM_AddChain)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("clock/x87_chain", BM_X87Chain)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("clock/read_fp_state", BM_ReadFpState)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("clock/x87_eight_chains", BM_X87Ceiling)->Unit(benchmark::kMicrosecond);
    if (quarn::detail::CpuHasAvx())
        benchmark::RegisterBenchmark("clock/x87_eight_chains_with_products", BM_X87CeilingWithProducts)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Update_x87_53bit/2-3x2-2", BM_UpdateForeignFpState, kShapes[0]);
#endif

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
