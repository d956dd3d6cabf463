#ifndef QUARN_KERNEL_API_H
#define QUARN_KERNEL_API_H

// QUARN_KERNEL_API marks what the shared library exports; the kernel compiles
// everything else hidden. The static library's build hides these too, so that
// a plugin linking it shows none of the kernel to the program that loads it.
// Code using the kernel always sees them as exported, which is right for both.
#if defined(__GNUC__) && !defined(_WIN32) && !defined(QUARN_KERNEL_STATIC_BUILD)
#define QUARN_KERNEL_API __attribute__((visibility("default")))
#else
#define QUARN_KERNEL_API
#endif

#endif
