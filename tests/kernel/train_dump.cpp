// Prints the bits of trained weights and of every epoch's MSE over a fixed
// set of nets, sets and options, one value per line in hex, so that builds for
// different machines, compilers and optimisation levels can be compared with
// cmp. Uses only the kernel's installed interface, so that it builds with the
// kernel's sources and nothing else.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hex_dump.h"
#include "splitmix.h"
#include "train.h"

namespace {

// Built from bits, not float arithmetic, so that no compiler can round it differently.
float Value(SplitMix64& mix, int lo, int hi)
{
    const std::uint64_t r = mix.Next();
    const std::uint32_t sign = static_cast<std::uint32_t>(r & 1) << 31;
    const std::uint32_t exponent = static_cast<std::uint32_t>(lo + static_cast<int>((r >> 1) % (hi - lo + 1))) << 23;
    const std::uint32_t bits = sign | exponent | static_cast<std::uint32_t>(r >> 41);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

int main()
{
    struct Shape {
        int inputs, outputs, hidden_layers, per_hidden, samples;
    };
    // clang-format off
    const Shape shapes[] = {{2, 1, 1, 4, 4}, {1, 1, 1, 1, 3}, {3, 5, 1, 7, 9}, {9, 3, 2, 11, 14},
                            {17, 2, 1, 33, 8}, {64, 8, 1, 20, 5}, {0, 2, 1, 3, 2}};
    // clang-format on
    // Input exponents: ordinary values, and tiny ones whose products and
    // steps are subnormal floats.
    const int exponents[][2] = {{110, 127}, {1, 40}};
    std::uint32_t seed = 0;
    for (const auto& range : exponents) {
        for (const Shape& s : shapes) {
            SplitMix64 mix{++seed};
            quarn::SampleSet set(s.inputs, s.outputs);
            for (int k = 0; k < s.samples * s.inputs; ++k)
                set.inputs.push_back(Value(mix, range[0], range[1]));
            for (int k = 0; k < s.samples * s.outputs; ++k)
                set.targets.push_back(static_cast<float>(mix.Next() >> 40) / 16777216.0f);
            for (quarn::TrainAlgorithm a :
                 {quarn::TrainAlgorithm::kIncremental, quarn::TrainAlgorithm::kBatch, quarn::TrainAlgorithm::kRprop}) {
                for (int variant = 0; variant < 2; ++variant) {
                    quarn::Net net(s.inputs, s.outputs, s.hidden_layers, s.per_hidden);
                    quarn::RandomizeWeights(net, seed);
                    quarn::TrainOptions o;
                    o.algorithm = a;
                    o.max_epochs = 7;
                    o.shuffle = variant == 1;
                    o.shuffle_seed = seed;
                    o.momentum = variant == 1 ? 0.6f : 0.0f;
                    o.learning_rate = variant == 1 ? 1.3f : 0.7f;
                    o.on_epoch = [](int, double mse) {
                        Dump(mse);
                        return true;
                    };
                    const quarn::TrainResult r = quarn::Train(net, set, o);
                    std::printf("%d %d\n", r.epochs, static_cast<int>(r.reason));
                    Dump(net.GetWeights());
                    const quarn::Evaluation e = quarn::Evaluate(net, set);
                    Dump(e.mse);
                    std::printf("%llu %llu\n", static_cast<unsigned long long>(e.classification_errors),
                                static_cast<unsigned long long>(e.bit_fail));
                }
            }
        }
    }
    return 0;
}
