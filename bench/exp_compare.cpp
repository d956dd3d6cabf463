// The C library's exp, the kernel's one platform dependence, compared across
// builds:
//   exp_compare dump          the bits of exp over a fixed set of 3 million
//                             arguments, one per line in hex
//   exp_compare diff A B      how many results two dumps differ in, by how
//                             many ulps at most, and how many neuron outputs
//                             1 / (1 + e) those differences change
// Arguments are -net as neurons see it: two thirds in [-40, 40], one third
// over the whole range from where the output is 1 to where exp overflows.

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "forward_software.h"

namespace {

int Dump()
{
    std::uint64_t s = 1;
    for (int i = 0; i < 3000000; ++i) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // Exact on every machine: an integer below 2^53 to double, times a power of two.
        const std::int64_t r = static_cast<std::int64_t>(s >> 13);
        const double x = i % 3 == 2 ? static_cast<double>(r % (1455ll << 40) - (745ll << 40)) * 0x1p-40
                                    : static_cast<double>(r % (80ll << 45) - (40ll << 45)) * 0x1p-45;
        const double e = std::exp(x);
        std::uint64_t b;
        std::memcpy(&b, &e, sizeof b);
        std::printf("%016" PRIx64 "\n", b);
    }
    return 0;
}

double FromBits(std::uint64_t b)
{
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

int Diff(const char* a, const char* b)
{
    std::ifstream fa(a), fb(b);
    std::string la, lb;
    long long lines = 0, differ = 0, outputs = 0;
    std::uint64_t most = 0;
    while (std::getline(fa, la) && std::getline(fb, lb)) {
        ++lines;
        if (la == lb)
            continue;
        ++differ;
        const std::uint64_t x = std::stoull(la, nullptr, 16), y = std::stoull(lb, nullptr, 16);
        const std::uint64_t ulps = x > y ? x - y : y - x;  // same sign: exp is positive
        most = ulps > most ? ulps : most;
        float fx = quarn::soft::Logistic(FromBits(x)), fy = quarn::soft::Logistic(FromBits(y));
        outputs += std::memcmp(&fx, &fy, sizeof fx) != 0 ? 1 : 0;
    }
    std::printf("%lld of %lld results differ, by at most %" PRIu64 " ulp; %lld outputs change\n", differ, lines,
                most, outputs);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "dump") == 0)
        return Dump();
    if (argc == 4 && std::strcmp(argv[1], "diff") == 0)
        return Diff(argv[2], argv[3]);
    std::fprintf(stderr, "usage: exp_compare dump | exp_compare diff A B\n");
    return 2;
}
