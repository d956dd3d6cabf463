#ifndef QUARN_KERNEL_PATHS_H
#define QUARN_KERNEL_PATHS_H

// The forward paths and what each gives the table in kernel/forward.cpp. The
// kernel's own and its tests': not installed.

#include <vector>

#include "lanes.h"
#include "net.h"

namespace quarn::detail {

// The ways of forming a group of neurons' sums. All give the same bits; they
// differ in speed and in what the CPU must have. Each is one row of the table
// in kernel/forward.cpp and a source file of its own (forward_<name>.cpp); the
// tests then run on it by name. On the three x87 paths, neurons with fewer
// than four inputs are summed one after another by the compiler's long double
// code (few_inputs.h).
enum class ForwardPath {
    kAvx,       // AVX products, eight sums rotating through the x87 stack, in assembly
    kSse2,      // SSE2 products, seven sums held in x87 registers, in assembly
    kGeneric,   // SSE2 products where the build has SSE2, seven sums in the compiler's long double code
    kSoftware,  // integers only, a software 64-bit significand: any machine
    kCount      // not a path: the number of them
};

const char* PathName(ForwardPath path);

// What the table says of a path: which machines must run it, and whether
// this one does. The tests list it (quarn_kernel_tests --list-paths) and
// report the paths they did not run; CI checks a machine's list against what
// that kind of machine must run.
struct PathFacts {
    const char* name;
    // The builds that must have it: "x86-64", "x87" (long double is the
    // x87's: x86-64 and i686) or "any".
    const char* target;
    // The CPU feature it needs beyond the target's, as Linux's /proc/cpuinfo
    // names it, or "-".
    const char* cpu;
    bool in_build;  // this build has its code and gives the arithmetic's bits on it
    bool cpu_has;   // this CPU has the feature (true for "-")
};
PathFacts Facts(ForwardPath path);
// Every path this build has and this CPU runs, fastest first.
std::vector<ForwardPath> AvailablePaths();
// The path Net::Update takes: the first available one.
ForwardPath ChosenPath();

// y[j] for the n neurons w[0 ... n - 1] (n <= lanes), which all read the first m inputs of x.
using GroupOutputs = void (*)(int n, const float* x, const float* const* w, int m, float* y);
// The same neurons' net inputs -(sum - bias), rounded to double, for exp.
using GroupNets = void (*)(int n, const float* x, const float* const* w, int m, double* net);
struct GroupKernel {
    int lanes;  // 1 ... kMaxLanes
    // Either nets, whose outputs the caller forms later through
    // OutputsFromNets, or outputs, which goes straight to them.
    GroupNets nets;
    GroupOutputs outputs;
};
// Whether a kernel's lanes fit the lane buffers; a group of none would never
// end. Checked on every table at compile time.
constexpr bool LanesFit(const GroupKernel& kernel)
{
    return kernel.lanes >= 1 && kernel.lanes <= kMaxLanes;
}
// The group code of the path's row of the table: how a run of neurons is cut
// and summed, but for neurons of fewer than kFewInputs inputs on the rows that
// take them alone (few_inputs.h).
const GroupKernel& ChooseKernel(ForwardPath path);
// Whether the path sums neurons of fewer than kFewInputs inputs alone, in
// the compiler's long double code: only where that is the x87's.
bool SumsFewInputsAlone(ForwardPath path);

// Net::Update on a given path; the empty result for a path without code in
// this build. Only an available path is sure to give the arithmetic's bits.
std::vector<float> Forward(const Net& net, std::vector<float> inputs, ForwardPath path);

// The same forward pass, one neuron after another through NeuronOutput: the
// plain form the others are checked against.
std::vector<float> UpdateReference(const Net& net, std::vector<float> inputs);

}  // namespace quarn::detail

#endif
