#ifndef QUARN_KERNEL_BACKENDS_H
#define QUARN_KERNEL_BACKENDS_H

// What each backend file gives the table of paths (kernel/forward.cpp), each
// entry point of the GroupNets or GroupOutputs form of paths.h.

#include "forward_software.h"
#include "lanes.h"
#include "logistic.h"
#include "paths.h"
#include "platform.h"
#include "seven_sums.h"

namespace quarn::detail {

// forward_generic.cpp: SSE2 or plain products, the compiler's own long double
// sums. Compiled everywhere; its bits are the arithmetic's only where long
// double is the x87 format.
void GenericNets(int n, const float* x, const float* const* w, int m, double* net);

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
