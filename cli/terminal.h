#ifndef QUARN_CLI_TERMINAL_H
#define QUARN_CLI_TERMINAL_H

// What the command needs of the system beyond standard C++: whether standard
// error is a terminal, and Ctrl+C asking training to stop.

namespace quarn::cli {

bool StderrIsTerminal();

// From now on the first Ctrl+C (SIGINT) only sets a flag that InterruptAsked
// reads; a second one ends the process at once, as usual.
void CatchInterrupt();
bool InterruptAsked();

}  // namespace quarn::cli

#endif
