#include "soft_extended.h"

#include <cstring>

namespace quarn {
namespace soft {

// The helpers of Product and Add serve the rest too.
using namespace steps;

namespace {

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

}  // namespace soft
}  // namespace quarn
