#ifndef QUARN_KERNEL_RANDOM_H
#define QUARN_KERNEL_RANDOM_H

#include <cstdint>

#include "api.h"

namespace quarn {

// The 15-bit generator that gives every weight. It is the linear congruential
// generator of the C library the networks were first made with, so a network
// gets the same weights here as it did there; the host's rand() is 31 bits wide.
//
// There is one generator per process, shared by every thread. Each call takes
// all its draws in one atomic step, so calls on several threads at once are
// free of data races and never take the same draw, and one thread alone gets
// exactly the sequence of the recurrence. How the draws of calls on different
// threads interleave is not promised: it changes from run to run.
constexpr int kRandomMax = 32767;

// Next draw, uniform over 0 ... kRandomMax.
QUARN_KERNEL_API int RandomDraw();

// n weights as n calls of RandomWeight() (neuron.h) would give them, taking
// the same 2 n draws: the generator ends in the same state. The 2 n draws are
// consecutive even when other threads draw meanwhile.
QUARN_KERNEL_API void RandomWeights(float* out, int n);

// Puts the generator back to a state; 1 is the state every run starts from.
// Draws on other threads meanwhile continue from whichever state they find.
QUARN_KERNEL_API void RandomReset(std::uint32_t state = 1);

}  // namespace quarn

#endif
