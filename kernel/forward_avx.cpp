// The avx path (x86-64, where the CPU has AVX): AVX products four at a time,
// eight x87 sums rotating through the stack.
//
// Why assembly: the sums need the x87's 64-bit significand, and the x87 has no
// intrinsics; the compiler's own long double code (the generic path) rotates
// the stack with an exchange before every addition. Why inline and not a .S
// file: the compiler binds the operands and saves what the clobber list names,
// so one text serves the System V convention of Linux and the Windows x64 one
// (where the called function must save xmm6-xmm15) alike.
//
// The group loop of GroupNetsAvxG, for G neurons over m = 4 steps + tail
// inputs. Two buffers of products, A (frame byte 0) and B (byte 256), take
// turns: AVX fills one with the next four inputs' products while the x87
// adds the other's, so the adder never waits on a product. P(buf, k) is
// buf[j][c] = x[k + c] * w[j][k + c] for the lanes j < G and c < 4 (exact in
// double); Add(buf, c0..c1) is s[j] += buf[j][c] for c = c0 ... c1, each
// column through lanes 0 ... G - 1, so every sum takes its terms in index
// order. last = 4 (steps - 1) is k at the last step.
//
//        k = 0;
//        if (steps == 0) { s[j] = 0 for every lane; goto 5; }
//   0:   P(A, 0); s[j] = A[j][0];     // the first terms start the sums
//        if (k == last) goto 7;
//        P(B, k += 4); Add(A, 1..3);
//        if (k == last) goto 4;
//        P(A, k += 4); Add(B, 0..3);
//   1:   if (k == last) goto 3;       // the steady loop: two steps a turn,
//        P(B, k += 4); Add(A, 0..3);  // so both buffers keep fixed addresses
//        if (k == last) goto 4;
//        P(A, k += 4); Add(B, 0..3);
//        goto 1;
//   3:   Add(A, 0..3); goto 5;        // the last step's products were in A
//   4:   Add(B, 0..3); goto 5;        // ... or in B
//   7:   Add(A, 1..3);                // one step only
//   5:   Add(tail, 0..tail - 1);      // the last m % 4 products, made in C++
//   6:   k = m;
//        for j in 0 ... G - 1: net[j] = (double)-(s[j] - w[j][m]);
//
// Up to seven sums, s[j] is st(j) and a term is pushed and added into it with
// faddp; eight fill the stack, so a term is added from memory to st(0) and
// fincstp turns the stack to the next sum.
#include "backends.h"

#if defined(QUARN_X86_64_PATHS)

#include <cstdint>

namespace quarn::detail {

namespace {

// What the group code below reads and writes besides the inputs and weights.
// Two product buffers take turns: AVX fills one while the x87 adder drains
// the other. Neuron j's four products of a step sit at byte 32 j.
struct alignas(32) Frame {
    double a[4 * kMaxLanes];     // byte 0
    double b[4 * kMaxLanes];     // byte 256
    double tail[4 * kMaxLanes];  // byte 512: the last m % 4 products
};

// Lane lists for the assembly: M(lane, lane + 1, arg).
#define QUARN_LANES_1(M, a) M(0, 1, a)
#define QUARN_LANES_2(M, a) QUARN_LANES_1(M, a) M(1, 2, a)
#define QUARN_LANES_3(M, a) QUARN_LANES_2(M, a) M(2, 3, a)
#define QUARN_LANES_4(M, a) QUARN_LANES_3(M, a) M(3, 4, a)
#define QUARN_LANES_5(M, a) QUARN_LANES_4(M, a) M(4, 5, a)
#define QUARN_LANES_6(M, a) QUARN_LANES_5(M, a) M(5, 6, a)
#define QUARN_LANES_7(M, a) QUARN_LANES_6(M, a) M(6, 7, a)
#define QUARN_LANES_8(M, a) QUARN_LANES_7(M, a) M(7, 8, a)
// The same from the last lane down.
#define QUARN_DOWN_1(M, a) M(0, 1, a)
#define QUARN_DOWN_2(M, a) M(1, 2, a) QUARN_DOWN_1(M, a)
#define QUARN_DOWN_3(M, a) M(2, 3, a) QUARN_DOWN_2(M, a)
#define QUARN_DOWN_4(M, a) M(3, 4, a) QUARN_DOWN_3(M, a)
#define QUARN_DOWN_5(M, a) M(4, 5, a) QUARN_DOWN_4(M, a)
#define QUARN_DOWN_6(M, a) M(5, 6, a) QUARN_DOWN_5(M, a)
#define QUARN_DOWN_7(M, a) M(6, 7, a) QUARN_DOWN_6(M, a)
#define QUARN_DOWN_8(M, a) M(7, 8, a) QUARN_DOWN_7(M, a)

// Neuron j's products of inputs k ... k + 3 into the buffer at byte offset b.
// clang-format off
#define QUARN_PRODUCT(j, j1, b)                                                      \
    "vcvtps2pd (%[w" #j "],%[k],4), %%ymm" #j "\n\t"                                 \
    "vmulpd %%ymm8, %%ymm" #j ", %%ymm" #j "\n\t"                                    \
    "vmovapd %%ymm" #j ", " b "+32*" #j "(%[f])\n\t"
// clang-format on
#define QUARN_PRODUCTS(G, b) "vcvtps2pd (%[x],%[k],4), %%ymm8\n\t" QUARN_LANES_##G(QUARN_PRODUCT, b)

// One term added to sum j. Up to seven sums: the term is pushed and added
// into sum j, which sits one register down. Eight sums fill the stack: the
// term is added from memory to st(0), then the stack rotates to the next sum
// (faster, too: one operation per term instead of two).
#define QUARN_ADD_POP(j, j1, o) "fldl " o "+32*" #j "(%[f])\n\tfaddp %%st, %%st(" #j1 ")\n\t"
#define QUARN_ADD_ROT(j, j1, o) "faddl " o "+32*" #j "(%[f])\n\tfincstp\n\t"
// Column c (byte offset o = buffer + 8 c) added to all G sums; after a whole
// column the rotation is back where it started.
#define QUARN_COLUMN(G, ADD, o) QUARN_LANES_##G(ADD, o)
// clang-format off
#define QUARN_LATER_ADDS(G, ADD, b) \
    QUARN_COLUMN(G, ADD, b "+8") QUARN_COLUMN(G, ADD, b "+16") QUARN_COLUMN(G, ADD, b "+24")
// clang-format on
#define QUARN_ADDS(G, ADD, b) QUARN_COLUMN(G, ADD, b "+0") QUARN_LATER_ADDS(G, ADD, b)
// The first input's terms are the sums' starting values, pushed from the last
// lane down so that sum j is st(j). 0 + p is p, but for p = -0, which gives
// +0; a zero sum's sign never reaches the output (s - b is -b for b != 0,
// x - x is +0, and exp(+0) = exp(-0)), so that addition is left out.
#define QUARN_FIRST(j, j1, b) "fldl " b "+32*" #j "(%[f])\n\t"
#define QUARN_ZERO(j, j1, a) "fldz\n\t"
// Sum j is st(0) when its turn comes: subtract the bias w[j][m] (exact: the
// weight is a float), negate, and store rounded to double, which pops the next
// one up. The bias is read from the neuron's own vector at the end, when its
// stream of weights has brought it in. The net input is stored straight where
// the caller reads it: a copy made of these 8-byte stores with wider loads
// would wait for them to reach the cache.
#define QUARN_FINISH(j, j1, a) "fsubs (%[w" #j "],%[k],4)\n\tfchs\n\tfstpl 8*" #j "(%[net])\n\t"

// A step of the loop: unless k is already the last step's (then on to label
// `done`), the next four inputs' products into buffer `into` while the x87
// makes `adds`, the additions of the step before.
#define QUARN_STEP(G, into, adds, done) \
    "cmpq %[last], %[k]\n\tje " done "\n\taddq $4, %[k]\n\t" QUARN_PRODUCTS(G, into) adds
// Tail column c, when there are more than c: the tail's products at byte o.
#define QUARN_TAIL(G, ADD, c, o) "cmpq $" c ", %[tail]\n\tje 6f\n\t" QUARN_COLUMN(G, ADD, o)

// Neuron j's weights as operand %[wj]: only the G a group reads are bound.
#define QUARN_WEIGHTS(j, j1, a) , [w##j] "r"(w[j])

// The sums of G neurons over m inputs, each one's terms added in index order,
// minus the bias, negated and rounded to double into net. Two steps of four
// inputs per turn of the loop, so the buffers keep fixed addresses.
// clang-format off
#define QUARN_GROUP(G, ADD)                                                                              \
    __attribute__((target("avx"))) void GroupNetsAvx##G(const float* x, const float* const* w,           \
                                                       std::int64_t steps, std::int64_t tail, Frame& f,  \
                                                       double* net)                                      \
    {                                                                                                    \
        std::int64_t k = 0; /* index registers are 64 bits: long is 32 on Windows */                     \
        const std::int64_t last = (steps - 1) * 4;                                                       \
        asm volatile("cmpq $0, %[steps]\n\t"                                                             \
                     "jne 0f\n\t"                                                                        \
                     QUARN_LANES_##G(QUARN_ZERO, "")                                                     \
                     "jmp 5f\n"                                                                          \
                     "0:\n\t"                                                                            \
                     QUARN_PRODUCTS(G, "0")                                                              \
                     QUARN_DOWN_##G(QUARN_FIRST, "0")                                                    \
                     QUARN_STEP(G, "256", QUARN_LATER_ADDS(G, ADD, "0"), "7f")                           \
                     QUARN_STEP(G, "0", QUARN_ADDS(G, ADD, "256"), "4f")                                 \
                     "1:\n\t"                                                                            \
                     QUARN_STEP(G, "256", QUARN_ADDS(G, ADD, "0"), "3f")                                 \
                     QUARN_STEP(G, "0", QUARN_ADDS(G, ADD, "256"), "4f")                                 \
                     "jmp 1b\n"                                                                          \
                     "3:\n\t"                                                                            \
                     QUARN_ADDS(G, ADD, "0")                                                             \
                     "jmp 5f\n"                                                                          \
                     "4:\n\t"                                                                            \
                     QUARN_ADDS(G, ADD, "256")                                                           \
                     "jmp 5f\n"                                                                          \
                     "7:\n\t"                                                                            \
                     QUARN_LATER_ADDS(G, ADD, "0")                                                       \
                     "5:\n\t"                                                                            \
                     QUARN_TAIL(G, ADD, "0", "512+0")                                                    \
                     QUARN_TAIL(G, ADD, "1", "512+8")                                                    \
                     QUARN_TAIL(G, ADD, "2", "512+16")                                                   \
                     "6:\n\t"                                                                            \
                     "movq %[last], %[k]\n\t" /* k = m, the bias's index */                              \
                     "addq $4, %[k]\n\t"                                                                 \
                     "addq %[tail], %[k]\n\t"                                                            \
                     QUARN_LANES_##G(QUARN_FINISH, "")                                                   \
                     "vzeroupper"                                                                        \
                     : [k] "+r"(k)                                                                       \
                     : [f] "r"(&f), [net] "r"(net), [x] "r"(x), [steps] "m"(steps), [last] "m"(last),    \
                       [tail] "m"(tail) QUARN_LANES_##G(QUARN_WEIGHTS, "")                              \
                     : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",       \
                       "st(7)", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",  \
                       "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");                    \
    }
// clang-format on
QUARN_GROUP(1, QUARN_ADD_POP)
QUARN_GROUP(2, QUARN_ADD_POP)
QUARN_GROUP(3, QUARN_ADD_POP)
QUARN_GROUP(4, QUARN_ADD_POP)
QUARN_GROUP(5, QUARN_ADD_POP)
QUARN_GROUP(6, QUARN_ADD_POP)
QUARN_GROUP(7, QUARN_ADD_POP)
QUARN_GROUP(8, QUARN_ADD_ROT)
#undef QUARN_GROUP
#undef QUARN_WEIGHTS
#undef QUARN_TAIL
#undef QUARN_STEP
#undef QUARN_FINISH
#undef QUARN_ZERO
#undef QUARN_FIRST
#undef QUARN_ADDS
#undef QUARN_LATER_ADDS
#undef QUARN_COLUMN
#undef QUARN_ADD_ROT
#undef QUARN_ADD_POP
#undef QUARN_PRODUCTS
#undef QUARN_PRODUCT
#undef QUARN_LANES_8
#undef QUARN_LANES_7
#undef QUARN_LANES_6
#undef QUARN_LANES_5
#undef QUARN_LANES_4
#undef QUARN_LANES_3
#undef QUARN_LANES_2
#undef QUARN_LANES_1
#undef QUARN_DOWN_8
#undef QUARN_DOWN_7
#undef QUARN_DOWN_6
#undef QUARN_DOWN_5
#undef QUARN_DOWN_4
#undef QUARN_DOWN_3
#undef QUARN_DOWN_2
#undef QUARN_DOWN_1

}  // namespace

namespace {

// The products of the last Tail inputs, from input `at` on, for the tail
// columns. The count is fixed so that each lane's products are straight-line
// code, not a loop of a run-time count.
template <int Tail>
void TailProducts(int n, const float* x, const float* const* w, int at, Frame& f)
{
    double xs[Tail];
    for (int c = 0; c < Tail; ++c)
        xs[c] = static_cast<double>(x[at + c]);
    for (int j = 0; j < n; ++j)
        for (int c = 0; c < Tail; ++c)
            f.tail[4 * j + c] = xs[c] * static_cast<double>(w[j][at + c]);
}

}  // namespace

void AvxNets(int n, const float* x, const float* const* w, int m, double* net)
{
    Frame f;
    const int steps = m / 4;
    const int tail = m % 4;
    switch (tail) {
    case 1: TailProducts<1>(n, x, w, 4 * steps, f); break;
    case 2: TailProducts<2>(n, x, w, 4 * steps, f); break;
    case 3: TailProducts<3>(n, x, w, 4 * steps, f); break;
    case 0: break;
    }
    switch (n) {
    case 1: GroupNetsAvx1(x, w, steps, tail, f, net); break;
    case 2: GroupNetsAvx2(x, w, steps, tail, f, net); break;
    case 3: GroupNetsAvx3(x, w, steps, tail, f, net); break;
    case 4: GroupNetsAvx4(x, w, steps, tail, f, net); break;
    case 5: GroupNetsAvx5(x, w, steps, tail, f, net); break;
    case 6: GroupNetsAvx6(x, w, steps, tail, f, net); break;
    case 7: GroupNetsAvx7(x, w, steps, tail, f, net); break;
    default: GroupNetsAvx8(x, w, steps, tail, f, net); break;
    }
}

bool CpuHasAvx()
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}

}  // namespace quarn::detail

#endif
