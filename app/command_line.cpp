/*
 * Walks the arguments from left to right and stops at the first one that settles the outcome, so
 * "--version --bogus" prints the version and returns 0, while "--bogus --version" returns 2.
 */
#include "command_line.h"

#include <cstring>
#include <ostream>

namespace {

const char usage[] =
    "Usage: quarn [--help | --version]\n"
    "QuArN Simulator, a workbench for feed-forward neural networks.\n"
    "Without options it opens its main window.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n";

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err)
{
    // The first option decides, as with getopt's --help.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            // Flushed before the stream is tested, since a failed write may show only once the
            // buffer is emptied.
            out << usage << std::flush;
            return out ? 0 : 1;
        }
        if (std::strcmp(arg, "--version") == 0) {
            out << "quarn (QuArN Simulator) " QUARN_VERSION "\n"
                << std::flush;
            return out ? 0 : 1;
        }
        // A lone "-" passes as a plain argument, and so does an empty string, whose arg[1] is not
        // read.
        if (arg[0] == '-' && arg[1] != '\0') {
            err << "quarn: unknown option '" << arg << "'\n"
                << "Try 'quarn --help' for more information.\n"
                << std::flush;
            return 2;
        }
    }
    return std::nullopt;
}
