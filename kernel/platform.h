#ifndef QUARN_KERNEL_PLATFORM_H
#define QUARN_KERNEL_PLATFORM_H

// What the build's target offers the arithmetic: the one place that reads the
// compiler's macros. The kernel's own and its tests': not installed.

#include <cfloat>

#if defined(__x86_64__) && defined(__GNUC__)
#define QUARN_X86_64_PATHS 1
#endif
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define QUARN_X86_FP 1
#endif
// A long double with the x87's 64-bit significand: the paths that sum in it
// give the arithmetic's bits. Elsewhere (IEEE quad on AArch64, plain double
// with MSVC) only the software path does.
#if LDBL_MANT_DIG == 64
#define QUARN_X87_LONG_DOUBLE 1
#endif
#if defined(__SSE__) && defined(__GNUC__)
#define QUARN_SSE_FP 1
#endif

#endif
