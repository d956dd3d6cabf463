#ifndef QUARN_KERNEL_INTERNAL_H
#define QUARN_KERNEL_INTERNAL_H

// The kernel's internals in one include, for the tests, benchmarks and
// fuzzers: not installed with the public headers. Kernel sources include the
// header of the job they need: platform.h (what the target offers), lanes.h
// and paths.h (the forward paths), walk.h (what the walking operations
// visit), logistic.h (the shared output and its NaN), fp_environment.h (the
// floating-point state of a call).

#include "forward_software.h"
#include "fp_environment.h"
#include "lanes.h"
#include "logistic.h"
#include "net.h"
#include "paths.h"
#include "platform.h"
#include "soft_extended.h"
#include "walk.h"

#endif
