// The sse2 path (x86-64): the products of seven_sums.h, and the seven sums
// added by hand-written x87 code instead of the compiler's.
#include "backends.h"

#if defined(QUARN_X86_64_PATHS)

#include <cstdint>

namespace quarn::detail {

namespace {

// The compiler rotates the x87 stack with an exchange before every addition;
// here each sum keeps its register and each term is loaded and added in place.
// The same additions in the same order as AddBlock.
void X87AddSeven(long double* s, const double (*p)[kBlock], int n)
{
    static_assert(kBlock * sizeof(double) == 512, "the offsets below");
    if (n <= 0)
        return;
    const double* q = p[0];
    std::int64_t count = n;  // a 64-bit register: long is 32 bits on Windows
    asm volatile(
        "fldt 96(%[s])\n\tfldt 80(%[s])\n\tfldt 64(%[s])\n\tfldt 48(%[s])\n\t"
        "fldt 32(%[s])\n\tfldt 16(%[s])\n\tfldt 0(%[s])\n"
        "1:\n\t"
        "fldl 0(%[q])\n\tfaddp %%st, %%st(1)\n\t"
        "fldl 512(%[q])\n\tfaddp %%st, %%st(2)\n\t"
        "fldl 1024(%[q])\n\tfaddp %%st, %%st(3)\n\t"
        "fldl 1536(%[q])\n\tfaddp %%st, %%st(4)\n\t"
        "fldl 2048(%[q])\n\tfaddp %%st, %%st(5)\n\t"
        "fldl 2560(%[q])\n\tfaddp %%st, %%st(6)\n\t"
        "fldl 3072(%[q])\n\tfaddp %%st, %%st(7)\n\t"
        "addq $8, %[q]\n\t"
        "decq %[count]\n\t"
        "jnz 1b\n\t"
        "fstpt 0(%[s])\n\tfstpt 16(%[s])\n\tfstpt 32(%[s])\n\tfstpt 48(%[s])\n\t"
        "fstpt 64(%[s])\n\tfstpt 80(%[s])\n\tfstpt 96(%[s])"
        : [q] "+r"(q), [count] "+r"(count)
        : [s] "r"(s)
        : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}

}  // namespace

void Sse2Nets(int n, const float* x, const float* const* w, int m, double* net)
{
    SevenLaneNets<&X87AddSeven>(n, x, w, m, net);
}

}  // namespace quarn::detail

#endif
