#ifndef QUARN_KERNEL_LANES_H
#define QUARN_KERNEL_LANES_H

// How many neurons each path sums side by side. A neuron's sum is a serial
// chain of extended-precision additions, so one chain alone waits on the
// adder's latency (about 6 cycles); a group of sums formed side by side keeps
// the adder busy.

namespace quarn::detail {

// The most neurons any path sums side by side: the size of every lane buffer.
constexpr int kMaxLanes = 8;
// The avx path: eight sums rotating through the x87 stack.
constexpr int kAvxLanes = 8;
// The generic and sse2 paths: seven sums, one per x87 register beside the operand.
constexpr int kSevenLanes = 7;

}  // namespace quarn::detail

#endif
