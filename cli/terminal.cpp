/*
 * Tells whether standard error is a terminal, and turns Ctrl+C into a flag that training polls
 * after each epoch.
 */
#include "terminal.h"

#include <csignal>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quarn::cli {

namespace {

// A type that a signal handler may write.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int)
{
    interrupted = 1;
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

bool StderrIsTerminal()
{
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) == 1;
#endif
}

void CatchInterrupt()
{
    std::signal(SIGINT, OnInterrupt);
}

bool InterruptAsked()
{
    return interrupted != 0;
}

}  // namespace quarn::cli
