#ifndef QUARN_KERNEL_RANDOM_H
#define QUARN_KERNEL_RANDOM_H

#include <cstdint>

namespace quarn {

// The 15-bit generator that gives every weight. It is the linear congruential
// generator of the C library the networks were first made with, so a network
// gets the same weights here as it did there; the host's rand() is 31 bits wide.
constexpr int kRandomMax = 32767;

// Next draw, uniform over 0 ... kRandomMax.
int RandomDraw();

// n weights as n calls of RandomWeight() (neuron.h) would give them, taking
// the same 2 n draws: the generator ends in the same state.
void RandomWeights(float* out, int n);

// Puts the generator back to a state; 1 is the state every run starts from.
void RandomReset(std::uint32_t state = 1);

}  // namespace quarn

#endif
