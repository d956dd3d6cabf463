// The integer-only neuron arithmetic against the x87's own, bit for bit: each
// step over random and edge-case operands, then whole neuron outputs over
// random and adversarial weights and inputs. The x87 comparisons need a long
// double with a 64-bit significand; the hand-worked cases run everywhere.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "forward_software.h"
#include "internal.h"
#include "soft_extended.h"
#include "splitmix.h"

namespace {

using quarn::soft::Extended;
using Kind = Extended::Kind;

std::uint32_t FloatBits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

std::uint64_t DoubleBits(double d)
{
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// ---- Hand-worked roundings, on every platform ---------------------------------

Extended Make(bool negative, int exponent, std::uint64_t significand)
{
    return {Kind::kFinite, negative, exponent, significand};
}

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

struct ToFloatCase {
    const char* name;
    Extended value;
    std::uint32_t bits;
};

void PrintTo(const ToFloatCase& c, std::ostream* os) { *os << c.name; }

class SoftToFloat : public ::testing::TestWithParam<ToFloatCase> {};

TEST_P(SoftToFloat, RoundsAsWorked)
{
    EXPECT_EQ(FloatBits(quarn::soft::ToFloat(GetParam().value)), GetParam().bits);
}

// A significand of 2^63 + 2^39 is 1 + 2^-24: exactly half a float ulp above 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoftToFloat,
    ::testing::Values(ToFloatCase{"One", Make(false, -63, kTop), 0x3F800000u},
                      ToFloatCase{"TieToEvenDown", Make(false, -63, kTop | (1ull << 39)), 0x3F800000u},
                      ToFloatCase{"AboveTieUp", Make(false, -63, kTop | (1ull << 39) | 1u), 0x3F800001u},
                      ToFloatCase{"TieToEvenUp", Make(false, -63, kTop | (3ull << 39)), 0x3F800002u},
                      ToFloatCase{"MinusOne", Make(true, -63, kTop), 0xBF800000u},
                      // 2^-149 is the smallest subnormal; half of it ties to +0, a bit more rounds up.
                      ToFloatCase{"SmallestSubnormal", Make(false, -149 - 63, kTop), 0x00000001u},
                      ToFloatCase{"HalfSmallestTiesToZero", Make(false, -150 - 63, kTop), 0x00000000u},
                      ToFloatCase{"AboveHalfSmallest", Make(false, -150 - 63, kTop | 1u), 0x00000001u},
                      ToFloatCase{"NegativeUnderflowKeepsSign", Make(true, -160 - 63, kTop), 0x80000000u},
                      // 27 * 2^-149, the output for a net input of -100.
                      ToFloatCase{"Subnormal27", Make(false, -149 - 59, 27ull << 59), 0x0000001Bu},
                      // (2^23 - 1/2) * 2^-149 ties between the largest subnormal and
                      // 2^-126; the even one is 2^-126, the smallest normal.
                      ToFloatCase{"SubnormalTiesUpToNormal", Make(false, -127 - 63, ~0ull << 40), 0x00800000u},
                      ToFloatCase{"Overflow", Make(false, 128 - 63, kTop), 0x7F800000u},
                      ToFloatCase{"LargestFloat", Make(false, 127 - 63, ~0ull << 40), 0x7F7FFFFFu},
                      ToFloatCase{"AboveLargestRoundsToInfinity", Make(false, 127 - 63, ~0ull << 39), 0x7F800000u},
                      ToFloatCase{"NaN", Extended{Kind::kNaN, true, 0, 0}, quarn::soft::kNaNBits},
                      ToFloatCase{"MinusZero", Extended{Kind::kZero, true, 0, 0}, 0x80000000u},
                      ToFloatCase{"MinusInfinity", Extended{Kind::kInfinity, true, 0, 0}, 0xFF800000u}),
    [](const ::testing::TestParamInfo<ToFloatCase>& info) { return std::string(info.param.name); });

TEST(SoftExtended, SumsRoundAtSixtyFourBits)
{
    using namespace quarn::soft;
    const Extended one = FromFloat(1.0f);
    const Extended two63 = FromFloat(0x1p63f);
    // 2^63 + 1 is exact; 2^64 + 1 is a tie and goes to the even 2^64; 2^64 + 3 to 2^64 + 4.
    EXPECT_EQ(ToDouble(Subtract(Add(two63, one), two63)), 1.0);
    const Extended two64 = FromFloat(0x1p64f);
    EXPECT_EQ(ToDouble(Subtract(Add(two64, one), two64)), 0.0);
    EXPECT_EQ(ToDouble(Subtract(Add(two64, FromFloat(3.0f)), two64)), 4.0);
    // x - x is +0, -0 + -0 is -0.
    EXPECT_EQ(DoubleBits(ToDouble(Subtract(one, one))), 0u);
    const Extended minus_zero = FromFloat(-0.0f);
    EXPECT_EQ(DoubleBits(ToDouble(Add(minus_zero, minus_zero))), DoubleBits(-0.0));
    // One third to 64 bits is 0xAAAA...AAAB * 2^-65; to double, 0x15555555555555 * 2^-54.
    const Extended third = Divide(one, FromFloat(3.0f));
    EXPECT_EQ(third.significand, 0xAAAAAAAAAAAAAAABull);
    EXPECT_EQ(third.exponent, -65);
    EXPECT_EQ(DoubleBits(ToDouble(third)), 0x3FD5555555555555ull);
    // inf - inf and inf * 0 are NaN, whose float is the one fixed NaN.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Subtract(FromFloat(inf), FromFloat(inf)).kind, Kind::kNaN);
    EXPECT_EQ(Product(inf, 0.0f).kind, Kind::kNaN);
    EXPECT_EQ(FloatBits(NeuronOutput(nullptr, &inf, 0)), 0u);  // net = -inf: exp(inf), 1 / inf
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(FloatBits(NeuronOutput(nullptr, &nan, 0)), kNaNBits);
}

TEST(SoftPath, TakenWhereLongDoubleIsNotTheX87Format)
{
    using quarn::detail::ForwardPath;
    if (std::numeric_limits<long double>::digits == 64)
        EXPECT_NE(quarn::detail::ChosenPath(), ForwardPath::kSoftware) << "the x87 paths stay the default";
    else
        EXPECT_EQ(quarn::detail::ChosenPath(), ForwardPath::kSoftware);
}

// The x87 format: a 64-bit significand, an explicit leading bit, ten bytes.
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define QUARN_HAVE_X87 1
#endif

#ifdef QUARN_HAVE_X87
// ---- The x87 as the reference -------------------------------------------------

struct Mix : SplitMix64 {
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool Coin() { return (Next() & 1) != 0; }
    float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() >> 40) / 16777216.0f; }
    // A float of either sign with an exponent from lo_exp to hi_exp and `bits`
    // significant bits (1 to 24): few bits make ties and exact cancellations.
    float Wide(int lo_exp, int hi_exp, int bits = 24)
    {
        const std::uint64_t m = (Next() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1));
        const float v = std::ldexp(static_cast<float>(m), Int(lo_exp, hi_exp) - bits + 1);
        return Coin() ? v : -v;
    }
};

// The x87 80-bit layout: 64-bit significand, then sign and 15-bit exponent.
long double ToLongDouble(const Extended& v)
{
    switch (v.kind) {
    case Kind::kZero: return v.negative ? -0.0L : 0.0L;
    case Kind::kInfinity: return v.negative ? -std::numeric_limits<long double>::infinity()
                                            : std::numeric_limits<long double>::infinity();
    case Kind::kNaN: return std::numeric_limits<long double>::quiet_NaN();
    case Kind::kFinite: break;
    }
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &v.significand, 8);
    const unsigned top = static_cast<unsigned>(v.exponent + 63 + 16383) | (v.negative ? 0x8000u : 0u);
    bytes[8] = static_cast<unsigned char>(top & 0xFF);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    long double r;
    std::memcpy(&r, bytes, sizeof r);
    return r;
}

// The ten bytes that hold the value, or one pattern for every NaN.
std::string LongDoubleBits(long double v)
{
    if (std::isnan(v))
        return "nan";
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &v, sizeof bytes);
    std::ostringstream s;
    s << std::hex;
    for (int i = 9; i >= 0; --i)
        s << static_cast<unsigned>(bytes[i]) / 16 << static_cast<unsigned>(bytes[i]) % 16;
    return s.str();
}

Extended RandomExtended(Mix& mix, int lo_exp, int hi_exp)
{
    std::uint64_t s = mix.Next() | kTop;
    switch (mix.Int(0, 4)) {  // short significands and runs of ones make ties and carries
    case 0: s &= ~0ull << mix.Int(0, 63); break;
    case 1: s |= 0x7FFFFFFFFFFFFFFFull >> mix.Int(0, 62); break;
    case 2: s = kTop | (mix.Next() >> mix.Int(58, 63)); break;  // a power of two and a few low bits
    default: break;
    }
    return Make(mix.Coin(), mix.Int(lo_exp, hi_exp) - 63, s);
}

// Whether long double sums here keep 64 bits. They do on the x87 itself, not
// under valgrind, which carries them at double precision: there the x87
// cannot serve as the reference, and the comparisons are skipped.
bool SumsKeepSixtyFourBits()
{
    volatile long double one = 1.0L;
    volatile long double tiny = 0x1p-60L;
    return one + tiny != one;
}

class SoftAgainstX87 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!SumsKeepSixtyFourBits())
            GTEST_SKIP() << "long double sums keep fewer than 64 bits here (valgrind?)";
    }

private:
    // The x87 state the reference needs (threads may start with 53-bit precision).
    quarn::detail::FpEnvironment fp_;
};

// Counts mismatches and shows the first few, so that a broken step does not
// flood the log with a million lines; `what` describes a case only on demand.
class Mismatches {
public:
    template <typename Describe>
    void Check(const std::string& got, const std::string& want, Describe what)
    {
        ++checked_;
        if (got != want && ++count_ <= 5)
            ADD_FAILURE() << what() << ": got " << got << ", x87 gives " << want;
    }
    ~Mismatches() { EXPECT_EQ(count_, 0u) << "of " << checked_; }
    std::size_t checked() const { return checked_; }

private:
    std::size_t count_ = 0;
    std::size_t checked_ = 0;
};

TEST_F(SoftAgainstX87, Addition)
{
    Mix mix{1};
    Mismatches bad;
    for (int i = 0; i < 300000; ++i) {
        const Extended a = RandomExtended(mix, -300, 300);
        Extended b = RandomExtended(mix, -300, 300);
        // Every alignment, from overlapping to far apart, and more of those
        // where the smaller one's last bits are just shifted out.
        const int near_edge[] = {62, 63, 64, 65, 126, 127, 128, 129};
        b.exponent = a.exponent - (mix.Coin() ? mix.Int(-3, 140) : near_edge[mix.Int(0, 7)]);
        if (i % 16 == 0)
            b = Make(!a.negative, a.exponent, a.significand ^ (mix.Next() >> mix.Int(1, 63)));  // cancels
        const long double want = ToLongDouble(a) + ToLongDouble(b);
        bad.Check(LongDoubleBits(ToLongDouble(quarn::soft::Add(a, b))), LongDoubleBits(want),
                  [&] { return LongDoubleBits(ToLongDouble(a)) + " + " + LongDoubleBits(ToLongDouble(b)); });
    }
}

TEST_F(SoftAgainstX87, Division)
{
    Mix mix{2};
    Mismatches bad;
    for (int i = 0; i < 100000; ++i) {
        const Extended a = i % 2 ? quarn::soft::FromFloat(1.0f) : RandomExtended(mix, -100, 100);
        const Extended b = RandomExtended(mix, -100, 100);
        const long double want = ToLongDouble(a) / ToLongDouble(b);
        bad.Check(LongDoubleBits(ToLongDouble(quarn::soft::Divide(a, b))), LongDoubleBits(want),
                  [&] { return LongDoubleBits(ToLongDouble(a)) + " / " + LongDoubleBits(ToLongDouble(b)); });
    }
}

TEST_F(SoftAgainstX87, ConversionsOut)
{
    Mix mix{3};
    Mismatches bad;
    for (int i = 0; i < 200000; ++i) {
        // Across the normal, subnormal, underflow and overflow ranges of each format.
        const Extended d = RandomExtended(mix, -1090, 1030);
        const long double ld = ToLongDouble(d);
        bad.Check(std::to_string(DoubleBits(quarn::soft::ToDouble(d))),
                  std::to_string(DoubleBits(static_cast<double>(ld))),
                  [&] { return "double of " + LongDoubleBits(ld); });
        const Extended f = RandomExtended(mix, -160, 130);
        const long double lf = ToLongDouble(f);
        bad.Check(std::to_string(FloatBits(quarn::soft::ToFloat(f))),
                  std::to_string(FloatBits(static_cast<float>(lf))), [&] { return "float of " + LongDoubleBits(lf); });
    }
}

float FromBits(std::uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// What the kernel's x87 arithmetic gives, written out plainly.
float X87Output(const std::vector<float>& x, const std::vector<float>& w)
{
    long double s = 0.0L;
    for (std::size_t k = 0; k < x.size(); ++k)
        s += static_cast<long double>(x[k]) * static_cast<long double>(w[k]);
    const long double net = s - static_cast<long double>(w.back());
    const double e = std::exp(static_cast<double>(-net));
    const float y = static_cast<float>(1.0L / (1.0L + e));
    return std::isnan(y) ? FromBits(quarn::soft::kNaNBits) : y;
}

// clang-format off
enum class Style { kOrdinary, kWide, kCancelling, kHugeAndTiny, kTies, kSubnormalOut, kSaturated, kSpecial };
// clang-format on
constexpr int kStyles = 8;

// One neuron: m inputs and m + 1 weights, the bias weight last.
void MakeNeuron(Style style, Mix& mix, std::vector<float>& x, std::vector<float>& w)
{
    const int m = mix.Int(0, 12);
    x.assign(static_cast<std::size_t>(m), 0.0f);
    w.assign(static_cast<std::size_t>(m) + 1, 0.0f);
    float no_input;  // the bias weight's
    for (int k = 0; k <= m; ++k) {
        float& xi = k < m ? x[static_cast<std::size_t>(k)] : no_input;
        float& wi = w[static_cast<std::size_t>(k)];
        switch (style) {
        case Style::kOrdinary: xi = mix.Uniform(-1, 1), wi = mix.Uniform(-1, 1); break;
        case Style::kWide: xi = mix.Uniform(-1, 1), wi = mix.Wide(-60, 3); break;
        case Style::kCancelling: xi = mix.Uniform(-1, 1), wi = mix.Wide(-12, -2); break;
        case Style::kHugeAndTiny: xi = mix.Wide(-149, 127), wi = mix.Wide(-149, 127); break;
        case Style::kTies: xi = mix.Wide(0, 40, 3), wi = mix.Wide(0, 40, 2); break;
        case Style::kSubnormalOut:
        case Style::kSaturated: xi = mix.Uniform(-1, 1), wi = mix.Wide(-30, -8); break;
        case Style::kSpecial: {
            const float pick[] = {0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::max(),
                                  mix.Uniform(-1, 1)};
            xi = pick[mix.Int(0, 7)], wi = pick[mix.Int(3, 7)];
            if (mix.Int(0, 3) != 0)
                wi = mix.Uniform(-1, 1);  // mostly one special among ordinary terms
            break;
        }
        }
    }
    if (m > 0 && style == Style::kCancelling) {  // a large first term the bias takes away again
        x[0] = 1.0f;
        w[0] = mix.Wide(30, 50);
        w.back() = w[0];
    }
    if (style == Style::kSubnormalOut || style == Style::kSaturated) {
        // Net inputs where the output is subnormal (-104 to -87), where it
        // rounds to 1 (above 16.6), where exp() overflows (-709.78) or its
        // result goes subnormal (-745 and below).
        const float around[] = {-104.0f, -95.0f, -87.3f, 16.6f, 17.3f, -709.78f, -745.1f, -103.97f};
        const float at = around[mix.Int(style == Style::kSaturated ? 3 : 0, style == Style::kSaturated ? 7 : 2)];
        w.back() = -at + mix.Uniform(-0.5f, 0.5f);
    }
}

std::string Describe(Style style, const std::vector<float>& x, const std::vector<float>& w)
{
    std::ostringstream what;
    what << "style " << static_cast<int>(style) << " weights";
    for (float v : w)
        what << ' ' << std::hexfloat << v;
    what << " inputs";
    for (float v : x)
        what << ' ' << std::hexfloat << v;
    return what.str();
}

TEST_F(SoftAgainstX87, NeuronOutputs)
{
    Mix mix{4};
    Mismatches bad;
    std::vector<float> x, w;
    for (int i = 0; i < 1000000; ++i) {
        const Style style = static_cast<Style>(i % kStyles);
        MakeNeuron(style, mix, x, w);
        const float soft = quarn::soft::NeuronOutput(x.data(), w.data(), static_cast<int>(x.size()));
        bad.Check(std::to_string(FloatBits(soft)), std::to_string(FloatBits(X87Output(x, w))),
                  [&] { return Describe(style, x, w); });
    }
    EXPECT_GE(bad.checked(), 1000000u);
}

TEST_F(SoftAgainstX87, LongSums)
{
    // Hundreds of terms around a large cancelling one: each rounding of the
    // running sum reaches the output.
    Mix mix{5};
    Mismatches bad;
    std::vector<float> x, w;
    for (int i = 0; i < 2000; ++i) {
        const int m = mix.Int(13, 600);
        x.resize(static_cast<std::size_t>(m));
        w.resize(static_cast<std::size_t>(m) + 1);
        for (int k = 0; k < m; ++k) {
            x[static_cast<std::size_t>(k)] = mix.Uniform(-1, 1);
            w[static_cast<std::size_t>(k)] = i % 2 ? mix.Wide(-40, 0) : mix.Uniform(-1, 1);
        }
        x[0] = 1.0f;
        w[0] = w.back() = mix.Wide(20, 44);
        bad.Check(std::to_string(FloatBits(quarn::soft::NeuronOutput(x.data(), w.data(), m))),
                  std::to_string(FloatBits(X87Output(x, w))), [&] { return Describe(Style::kWide, x, w); });
    }
}
#endif  // QUARN_HAVE_X87

}  // namespace
