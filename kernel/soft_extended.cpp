#include "soft_extended.h"

#include <cmath>
#include <cstring>

namespace quarn {
namespace soft {

namespace {

using Kind = Extended::Kind;

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

Extended Zero(bool negative) { return {Kind::kZero, negative, 0, 0}; }
Extended Infinity(bool negative) { return {Kind::kInfinity, negative, 0, 0}; }
Extended NaN() { return {Kind::kNaN, false, 0, 0}; }

// Leading zero bits of v, which is not 0.
int LeadingZeros(std::uint64_t v)
{
#if defined(__GNUC__)
    return __builtin_clzll(v);
#else
    int n = 0;
    for (; (v & kTop) == 0; v <<= 1)
        ++n;
    return n;
#endif
}

// significand * 2^exponent for a significand of up to 64 bits, not 0.
Extended Finite(bool negative, int exponent, std::uint64_t significand)
{
    const int shift = LeadingZeros(significand);
    return {Kind::kFinite, negative, exponent - shift, significand << shift};
}

// An unsigned 128-bit integer: a sum or quotient before its rounding.
struct Wide {
    std::uint64_t hi, lo;
};

// a + b + carry, modulo 2^128.
Wide Plus(Wide a, Wide b, std::uint64_t carry)
{
    const std::uint64_t lo = a.lo + b.lo;
    const std::uint64_t lo_carry = lo + carry;
    return {a.hi + b.hi + (lo < a.lo ? 1 : 0) + (lo_carry < lo ? 1 : 0), lo_carry};
}

// a + b, or a - b when subtract: in two's complement, a - b is a + ~b + 1.
// Without a branch, since in a sum of terms of either sign neither is likely.
Wide PlusOrMinus(Wide a, Wide b, bool subtract)
{
    const std::uint64_t flip = subtract ? ~std::uint64_t{0} : 0;
    return Plus(a, {b.hi ^ flip, b.lo ^ flip}, subtract ? 1 : 0);
}

// w shifted right by n bits; whatever is shifted out leaves a 1 in the lowest
// bit (a sticky bit), far below the bit at which the result will be rounded,
// so that the rounding still sees whether the exact value lay above a tie.
inline Wide ShiftRightSticky(Wide w, int n)
{
    if (n >= 64) {  // in a sum, a term 2^64 times smaller than the other
        if (n >= 128)
            return {0, (w.hi | w.lo) != 0 ? 1u : 0u};
        const std::uint64_t lost = w.lo | (w.hi & ((std::uint64_t{1} << (n - 64)) - 1));
        return {0, (w.hi >> (n - 64)) | (lost != 0 ? 1u : 0u)};
    }
    // w.hi << (64 - n) done as two shifts, so that n = 0 needs no branch of its own.
    const std::uint64_t lost = w.lo & ((std::uint64_t{1} << n) - 1);
    return {w.hi >> n, (w.lo >> n) | ((w.hi << 1) << (63 - n)) | (lost != 0 ? 1u : 0u)};
}

// w * 2^exponent, w not 0, rounded to nearest-even at 64 bits.
inline Extended Round(bool negative, int exponent, Wide w)
{
    if (w.hi == 0) {  // only after a cancellation of 64 bits or more
        w = {w.lo, 0};
        exponent -= 64;
    }
    // The leading bit goes to the top: the high word is then the significand
    // and the low word what is rounded away (w.lo >> (64 - shift) as two shifts).
    const int shift = LeadingZeros(w.hi);
    const std::uint64_t kept = (w.hi << shift) | ((w.lo >> 1) >> (63 - shift));
    const std::uint64_t rest = w.lo << shift;
    // Up when the rest is above one half, or exactly one half with kept odd.
    const bool up = (rest > kTop) | ((rest == kTop) & ((kept & 1) != 0));
    std::uint64_t significand = kept + (up ? 1 : 0);
    exponent += 64 - shift;
    if (significand == 0) {  // rounded up to the next power of two
        significand = kTop;
        ++exponent;
    }
    return {Kind::kFinite, negative, exponent, significand};
}

// |a| > |b| for finite a and b.
bool LargerMagnitude(Extended a, Extended b)
{
    return a.exponent != b.exponent ? a.exponent > b.exponent : a.significand > b.significand;
}

// s / 2^drop rounded to nearest-even, for s with its top bit set.
std::uint64_t RoundShift(std::uint64_t s, int drop)
{
    if (drop <= 0)
        return s;
    if (drop > 64)
        return 0;
    if (drop == 64)  // s / 2^64 lies in [1/2, 1): exactly 1/2 ties to 0
        return s > kTop ? 1 : 0;
    const std::uint64_t kept = s >> drop;
    const std::uint64_t rest = s & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    return kept + ((rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0);
}

// The magnitude bits of finite v in the IEEE 754 binary format whose
// significands have `digits` bits and whose smallest normal number is
// 2^min_exponent, rounded to nearest-even: below it the subnormals keep fewer
// bits, and above the largest finite number lies infinity.
std::uint64_t Magnitude(const Extended& v, int digits, int min_exponent)
{
    const int max_exponent = 1 - min_exponent;
    const std::uint64_t infinity = static_cast<std::uint64_t>(max_exponent - min_exponent + 2) << (digits - 1);
    const int leading = v.exponent + 63;  // the exponent of the leading bit
    if (leading > max_exponent)
        return infinity;
    if (leading < min_exponent)  // a rounding up to 2^min_exponent carries into the exponent field
        return RoundShift(v.significand, 64 - digits + (min_exponent - leading));
    // The significand's leading bit adds one to the exponent field, and a
    // rounding up to the next power of two carries into it.
    const std::uint64_t m = RoundShift(v.significand, 64 - digits);
    const std::uint64_t bits = (static_cast<std::uint64_t>(leading - min_exponent) << (digits - 1)) + m;
    return bits < infinity ? bits : infinity;
}

// The steps the sums are made of, inline, so that a neuron's loop is one
// piece of code.
inline Extended ProductOf(float x, float w)
{
    std::uint32_t xb, wb;
    std::memcpy(&xb, &x, sizeof xb);
    std::memcpy(&wb, &w, sizeof wb);
    const int xe = static_cast<int>((xb >> 23) & 0xFFu);
    const int we = static_cast<int>((wb >> 23) & 0xFFu);
    const bool negative = ((xb ^ wb) >> 31) != 0;
    if (xe != 0 && xe != 0xFF && we != 0 && we != 0xFF) {
        // Two normal floats, the usual case: each is (2^23 + fraction) * 2^(e - 150),
        // and the product of the 24-bit significands has 47 or 48 bits.
        const std::uint64_t xs = (xb & 0x7FFFFFu) | 0x800000u;
        const std::uint64_t ws = (wb & 0x7FFFFFu) | 0x800000u;
        return Finite(negative, xe + we - 300, xs * ws);
    }
    const Extended a = FromFloat(x);
    const Extended b = FromFloat(w);
    if (a.kind == Kind::kNaN || b.kind == Kind::kNaN)
        return NaN();
    if (a.kind == Kind::kInfinity || b.kind == Kind::kInfinity)
        return (a.kind == Kind::kZero || b.kind == Kind::kZero) ? NaN() : Infinity(negative);
    if (a.kind == Kind::kZero || b.kind == Kind::kZero)
        return Zero(negative);
    // A float's significand has 24 bits: the top 24 of the 64.
    const std::uint64_t p = (a.significand >> 40) * (b.significand >> 40);
    return Finite(negative, a.exponent + b.exponent + 80, p);
}

inline Extended SumOf(Extended a, Extended b)
{
    if (a.kind != Kind::kFinite || b.kind != Kind::kFinite) {
        if (a.kind == Kind::kNaN || b.kind == Kind::kNaN)
            return NaN();
        if (a.kind == Kind::kInfinity)
            return (b.kind == Kind::kInfinity && b.negative != a.negative) ? NaN() : a;
        if (b.kind == Kind::kInfinity)
            return b;
        if (a.kind == Kind::kZero)
            return b.kind == Kind::kZero ? Zero(a.negative && b.negative) : b;
        return a;  // b is zero
    }

    // The larger magnitude first (chosen by value, not by a branch).
    const bool a_larger = LargerMagnitude(a, b);
    const std::uint64_t big = a_larger ? a.significand : b.significand;
    const std::uint64_t small = a_larger ? b.significand : a.significand;
    const int big_exponent = a_larger ? a.exponent : b.exponent;
    const int small_exponent = a_larger ? b.exponent : a.exponent;
    const bool negative = a_larger ? a.negative : b.negative;
    // Both significands one bit down from the top of 128, which leaves room
    // for the carry of a sum; the smaller one shifted to the larger's scale.
    const Wide x{big >> 1, big << 63};
    const Wide y = ShiftRightSticky({small >> 1, small << 63}, big_exponent - small_exponent);
    const Wide d = PlusOrMinus(x, y, a.negative != b.negative);
    if (d.hi == 0 && d.lo == 0)
        return Zero(false);  // x - x is +0 when rounding to nearest
    return Round(negative, big_exponent - 63, d);
}

}  // namespace

Extended FromFloat(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    const bool negative = (bits >> 31) != 0;
    const int field = static_cast<int>((bits >> 23) & 0xFFu);
    const std::uint32_t fraction = bits & 0x7FFFFFu;
    if (field == 0xFF)
        return fraction != 0 ? NaN() : Infinity(negative);
    if (field == 0)
        return fraction != 0 ? Finite(negative, -149, fraction) : Zero(negative);
    return Finite(negative, field - 150, fraction | 0x800000u);
}

Extended FromDouble(double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int field = static_cast<int>((bits >> 52) & 0x7FFu);
    const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFFull;
    if (field == 0x7FF)
        return fraction != 0 ? NaN() : Infinity(negative);
    if (field == 0)
        return fraction != 0 ? Finite(negative, -1074, fraction) : Zero(negative);
    return Finite(negative, field - 1075, fraction | 0x10000000000000ull);
}

Extended Product(float x, float w)
{
    return ProductOf(x, w);
}

Extended Add(Extended a, Extended b)
{
    return SumOf(a, b);
}

Extended Negate(Extended a)
{
    a.negative = !a.negative;
    return a;
}

Extended Subtract(Extended a, Extended b)
{
    return Add(a, Negate(b));
}

Extended Divide(Extended a, Extended b)
{
    const bool negative = a.negative != b.negative;
    if (a.kind == Kind::kNaN || b.kind == Kind::kNaN)
        return NaN();
    if (a.kind == Kind::kInfinity)
        return b.kind == Kind::kInfinity ? NaN() : Infinity(negative);
    if (b.kind == Kind::kInfinity)
        return Zero(negative);
    if (b.kind == Kind::kZero)
        return a.kind == Kind::kZero ? NaN() : Infinity(negative);
    if (a.kind == Kind::kZero)
        return Zero(negative);

    // Long division, one bit at a time: q = floor(A * 2^66 / B) for the
    // significands A and B has 66 or 67 bits, so the remainder can stand in
    // as a sticky bit below the bits that decide the rounding.
    const std::uint64_t divisor = b.significand;
    std::uint64_t r = a.significand;
    Wide q{0, 0};
    for (int i = 0; i <= 66; ++i) {
        bool bit;
        if (i == 0) {
            bit = r >= divisor;
        } else {
            const bool carry = (r & kTop) != 0;  // 2r >= 2^64 > divisor
            r <<= 1;
            bit = carry || r >= divisor;
        }
        if (bit)
            r -= divisor;  // modulo 2^64 when carry: the true difference is below the divisor
        q = {(q.hi << 1) | (q.lo >> 63), (q.lo << 1) | (bit ? 1u : 0u)};
    }
    q.lo |= r != 0 ? 1 : 0;
    return Round(negative, a.exponent - b.exponent - 66, q);
}

double ToDouble(Extended v)
{
    std::uint64_t bits = 0;
    switch (v.kind) {
    case Kind::kZero: bits = 0; break;
    case Kind::kFinite: bits = Magnitude(v, 53, -1022); break;
    case Kind::kInfinity: bits = 0x7FF0000000000000ull; break;
    case Kind::kNaN: bits = 0x7FF8000000000000ull; break;
    }
    if (v.negative && v.kind != Kind::kNaN)
        bits |= std::uint64_t{1} << 63;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

float ToFloat(Extended v)
{
    std::uint32_t bits = kNaNBits;
    if (v.kind != Kind::kNaN) {
        // clang-format off
        bits = v.kind == Kind::kFinite   ? static_cast<std::uint32_t>(Magnitude(v, 24, -126))
               : v.kind == Kind::kZero ? 0u
                                         : 0x7F800000u;
        // clang-format on
        if (v.negative)
            bits |= 0x80000000u;
    }
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

float Logistic(double e)
{
    const Extended one = FromDouble(1.0);
    return ToFloat(Divide(one, Add(one, FromDouble(e))));
}

void NeuronOutputs(int n, const float* x, const float* const* w, int m, float* y)
{
    // Each sum is one serial chain of additions; formed side by side, the
    // chains of several neurons overlap in the processor.
    constexpr int kSide = 4;
    for (int j0 = 0; j0 < n; j0 += kSide) {
        const int count = n - j0 < kSide ? n - j0 : kSide;
        Extended s[kSide];
        for (int j = 0; j < count; ++j)
            s[j] = Zero(false);
        for (int k = 0; k < m; ++k)
            for (int j = 0; j < count; ++j)
                s[j] = SumOf(s[j], ProductOf(x[k], w[j0 + j][k]));
        for (int j = 0; j < count; ++j) {
            const Extended net = Subtract(s[j], FromFloat(w[j0 + j][m]));
            y[j0 + j] = Logistic(std::exp(ToDouble(Negate(net))));
        }
    }
}

float NeuronOutput(const float* x, const float* w, int m)
{
    Extended s = Zero(false);
    for (int k = 0; k < m; ++k)
        s = SumOf(s, ProductOf(x[k], w[k]));
    const Extended net = Subtract(s, FromFloat(w[m]));  // the bias input is -1
    // exp() sees -net rounded to double, and its result is a double: both
    // pass through memory as 64 bits, whatever the compiler keeps in registers.
    return Logistic(std::exp(ToDouble(Negate(net))));
}

}  // namespace soft
}  // namespace quarn
