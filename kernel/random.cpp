#include "random.h"

namespace quarn {

namespace {
std::uint32_t g_state = 1;
}

int RandomDraw()
{
    // Unsigned arithmetic wraps modulo 2^32, as the generator needs.
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

void RandomReset(std::uint32_t state)
{
    g_state = state;
}

}  // namespace quarn
