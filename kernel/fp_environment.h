#ifndef QUARN_KERNEL_FP_ENVIRONMENT_H
#define QUARN_KERNEL_FP_ENVIRONMENT_H

// The floating-point state the arithmetic runs under, and the caller's given
// back. The kernel's own and its tests': not installed.

#include <cstdint>

#include "platform.h"

namespace quarn::detail {

// Sets the floating-point state the arithmetic needs for its lifetime and then
// gives the caller's back: x87 with a 64-bit significand and SSE both rounding
// to nearest, every exception masked, no flush-to-zero or denormals-are-zero.
// The state is only written where it differs, since writing it costs more
// than reading it. Exception flags raised meanwhile stay raised, but for x87
// flags when the caller unmasked x87 exceptions.
class FpEnvironment {
public:
    // The asm statements clobber memory: the compiler may not move the
    // arithmetic's loads and stores across them, so nothing is computed under
    // the caller's state. A result kept in a register goes through Settled().
    FpEnvironment()
    {
#if defined(QUARN_X86_FP)
        // clang-format off
        asm volatile("fnstcw %0" : "=m"(x87_));
        // clang-format on
        if ((x87_ & kX87Control) != kX87Wanted) {
            const std::uint16_t cw = static_cast<std::uint16_t>((x87_ & ~kX87Control) | kX87Wanted);
            // clang-format off
            asm volatile("fldcw %0" : : "m"(cw) : "memory");
            // clang-format on
        }
#endif
#if defined(QUARN_SSE_FP)
        // clang-format off
        asm volatile("stmxcsr %0" : "=m"(mxcsr_));
        // clang-format on
        if ((mxcsr_ & kMxcsrControl) != kMxcsrWanted) {
            const std::uint32_t csr = (mxcsr_ & ~kMxcsrControl) | kMxcsrWanted;
            // clang-format off
            asm volatile("ldmxcsr %0" : : "m"(csr) : "memory");
            // clang-format on
        }
#endif
    }
    ~FpEnvironment()
    {
#if defined(QUARN_X86_FP)
        if ((x87_ & kX87Control) != kX87Wanted) {
            // Flags raised here under masks would become a trap at the
            // caller's next x87 instruction once its unmasking is back.
            // clang-format off
            if ((x87_ & kX87Masks) != kX87Masks)
                asm volatile("fnclex" : : : "memory");
            asm volatile("fldcw %0" : : "m"(x87_) : "memory");
            // clang-format on
        }
#endif
#if defined(QUARN_SSE_FP)
        if ((mxcsr_ & kMxcsrControl) != kMxcsrWanted) {
            std::uint32_t now;
            // clang-format off
            asm volatile("stmxcsr %0" : "=m"(now) : : "memory");
            // clang-format on
            const std::uint32_t csr = (mxcsr_ & kMxcsrControl) | (now & ~kMxcsrControl);
            // clang-format off
            asm volatile("ldmxcsr %0" : : "m"(csr) : "memory");
            // clang-format on
        }
#endif
    }
    FpEnvironment(const FpEnvironment&) = delete;
    FpEnvironment& operator=(const FpEnvironment&) = delete;

private:
#if defined(QUARN_X86_FP)
    // Exception masks (bits 0-5), precision (8-9: 11 is 64 bits), rounding (10-11: 00 is to nearest).
    static constexpr std::uint16_t kX87Control = 0x0F3F;
    static constexpr std::uint16_t kX87Wanted = 0x033F;
    static constexpr std::uint16_t kX87Masks = 0x003F;
    std::uint16_t x87_;
#endif
#if defined(QUARN_SSE_FP)
    // Everything but the six exception flags: DAZ (bit 6), masks (7-12),
    // rounding (13-14: 00 is to nearest), FTZ (15).
    static constexpr std::uint32_t kMxcsrControl = 0xFFC0u;
    static constexpr std::uint32_t kMxcsrWanted = 0x1F80u;
    std::uint32_t mxcsr_;
#endif
};

// Makes v computed and stored, rounded to its type, before what follows: a
// result returned in a register must not be formed after the state is restored.
template <class T>
inline void Settled(T& v)
{
#if defined(__GNUC__)
    // clang-format off
    asm volatile("" : "+m"(v));
    // clang-format on
#else
    (void)v;
#endif
}

}  // namespace quarn::detail

#endif
