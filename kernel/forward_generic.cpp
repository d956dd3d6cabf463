// The generic path: the compiler's own long double code for the sums.
#include "backends.h"

namespace quarn::detail {

void GenericNets(int n, const float* x, const float* const* w, int m, double* net)
{
    SevenLaneNets<&AddBlock<kSevenLanes>>(n, x, w, m, net);
}

}  // namespace quarn::detail
