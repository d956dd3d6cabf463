#ifndef QUARN_KERNEL_BACKENDS_H
#define QUARN_KERNEL_BACKENDS_H

// What each backend file gives the table of paths (kernel/forward.cpp), each
// entry point of the GroupNets or GroupOutputs form of internal.h.

#include "forward_software.h"
#include "internal.h"
#include "seven_sums.h"

namespace quarn::detail {

// Neurons with fewer inputs than this may be summed one after another in
// long double, on the paths whose row allows it: a group's setup would cost
// more than it saves.
constexpr int kFewInputs = 4;

// forward_generic.cpp: SSE2 or plain products, the compiler's own long double
// sums. Compiled everywhere; its bits are the arithmetic's only where long
// double is the x87 format.
void GenericNets(int n, const float* x, const float* const* w, int m, double* net);
// Entry m for neurons of m < kFewInputs inputs: one neuron after another, the
// input count fixed at compile time. Long double too.
extern const GroupKernel kFewInputKernels[kFewInputs];

// The most sums the AVX path forms side by side.
constexpr int kAvxLanes = 8;

#if defined(QUARN_X86_64_PATHS)
// forward_sse2.cpp: SSE2 products, seven sums added by hand-written x87 code.
void Sse2Nets(int n, const float* x, const float* const* w, int m, double* net);

// forward_avx.cpp: AVX products four at a time, eight sums rotating through the x87 stack.
bool CpuHasAvx();
void AvxNets(int n, const float* x, const float* const* w, int m, double* net);
#endif

// forward_software.cpp: soft::NeuronOutputs, integers only.

}  // namespace quarn::detail

#endif
