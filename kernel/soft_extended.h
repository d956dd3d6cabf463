#ifndef QUARN_KERNEL_SOFT_EXTENDED_H
#define QUARN_KERNEL_SOFT_EXTENDED_H

// Extended-precision arithmetic with integers only: a 64-bit significand,
// rounding to nearest-even, as the x87 holds its numbers. It gives the same
// bits on every machine, whatever its long double and its compiler flags.
// What a neuron computes with it is in forward_software.h.

#include <cstdint>
#include <cstring>

namespace quarn {
namespace soft {

// A number with a 64-bit significand and an exponent too wide to overflow
// for anything a neuron computes: (-1)^negative * significand * 2^exponent,
// the significand's top bit set when the number is finite and not zero.
struct Extended {
    // clang-format off
    enum class Kind : std::uint8_t { kZero, kFinite, kInfinity, kNaN };
    // clang-format on
    Kind kind;
    bool negative;
    int exponent;
    std::uint64_t significand;
};

// The one quiet NaN every NaN output is given, here and on every other path.
constexpr std::uint32_t kNaNBits = 0x7FC00000u;

// Exact conversions in.
Extended FromFloat(float f);
Extended FromDouble(double d);

// x * w, exact: two 24-bit significands make at most 48 bits.
inline Extended Product(float x, float w);

// Rounded to nearest-even at 64 bits; zeros, infinities and NaN as IEEE 754
// and the x87 give them (x - x is +0, inf - inf is NaN).
inline Extended Add(Extended a, Extended b);
Extended Subtract(Extended a, Extended b);
Extended Divide(Extended a, Extended b);
Extended Negate(Extended a);

// Rounded to nearest-even, with subnormals, overflow to infinity and signed
// zeros. ToFloat gives every NaN as kNaNBits.
double ToDouble(Extended v);
float ToFloat(Extended v);

// ---- Product and Add, inline: a neuron's sum is a loop of them -------------

namespace steps {

using Kind = Extended::Kind;

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

inline Extended Zero(bool negative) { return {Kind::kZero, negative, 0, 0}; }
inline Extended Infinity(bool negative) { return {Kind::kInfinity, negative, 0, 0}; }
inline Extended NaN() { return {Kind::kNaN, false, 0, 0}; }

// Leading zero bits of v, which is not 0.
inline int LeadingZeros(std::uint64_t v)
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
inline Extended Finite(bool negative, int exponent, std::uint64_t significand)
{
    const int shift = LeadingZeros(significand);
    return {Kind::kFinite, negative, exponent - shift, significand << shift};
}

// An unsigned 128-bit integer: a sum or quotient before its rounding.
struct Wide {
    std::uint64_t hi, lo;
};

// a + b + carry, modulo 2^128.
inline Wide Plus(Wide a, Wide b, std::uint64_t carry)
{
    const std::uint64_t lo = a.lo + b.lo;
    const std::uint64_t lo_carry = lo + carry;
    return {a.hi + b.hi + (lo < a.lo ? 1 : 0) + (lo_carry < lo ? 1 : 0), lo_carry};
}

// a + b, or a - b when subtract: in two's complement, a - b is a + ~b + 1.
// Without a branch, since in a sum of terms of either sign neither is likely.
inline Wide PlusOrMinus(Wide a, Wide b, bool subtract)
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
inline bool LargerMagnitude(Extended a, Extended b)
{
    return a.exponent != b.exponent ? a.exponent > b.exponent : a.significand > b.significand;
}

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
    const Extended a = soft::FromFloat(x);
    const Extended b = soft::FromFloat(w);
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

}  // namespace steps

inline Extended Product(float x, float w)
{
    return steps::ProductOf(x, w);
}

inline Extended Add(Extended a, Extended b)
{
    return steps::SumOf(a, b);
}

}  // namespace soft
}  // namespace quarn

#endif
