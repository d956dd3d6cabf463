#ifndef QUARN_APP_COMMAND_LINE_H
#define QUARN_APP_COMMAND_LINE_H

#include <iosfwd>
#include <optional>

// quarn's own options, answered before the toolkit opens a display: --help
// and -h print the usage, --version the version, both on out with status 0;
// any other option is refused on err with status 2. Arguments that are not
// options, and everything after "--", are left to the window, which ignores
// them. Status 1 when out cannot be written. Empty when the window is to start.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err);

#endif
