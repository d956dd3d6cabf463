// The table that gives each forward path its backend for training's loops.
#include "backward.h"

namespace quarn::detail {

namespace {

#if defined(QUARN_X86_64_PATHS)
constexpr const BackwardKernel* kAvx = &kBackwardAvx;
constexpr const BackwardKernel* kSse2 = &kBackwardSse2;
#else
constexpr const BackwardKernel* kAvx = nullptr;  // no code for the x86-64 paths in this build
constexpr const BackwardKernel* kSse2 = nullptr;
#endif

struct Row {
    ForwardPath path;
    const BackwardKernel* kernel;
};

// One row per path, in the order of the enumerators.
constexpr Row kRows[] = {
    {ForwardPath::kAvx, kAvx},
    {ForwardPath::kSse2, kSse2},
    {ForwardPath::kGeneric, &kBackwardGeneric},
    {ForwardPath::kSoftware, &kBackwardGeneric},
};
constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];

constexpr bool RowsInOrder()
{
    for (std::size_t i = 0; i < kRowCount; ++i)
        if (static_cast<std::size_t>(kRows[i].path) != i)
            return false;
    return true;
}
static_assert(kRowCount == static_cast<std::size_t>(ForwardPath::kCount) && RowsInOrder(),
              "one row per ForwardPath, in the order of the enumerators");

}  // namespace

const BackwardKernel& ChooseBackward(ForwardPath path)
{
    return *kRows[static_cast<std::size_t>(path)].kernel;
}

}  // namespace quarn::detail
