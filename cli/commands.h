#ifndef QUARN_CLI_COMMANDS_H
#define QUARN_CLI_COMMANDS_H

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "data_file.h"
#include "train.h"

namespace quarn::cli {

// Exit codes, as the manual page gives them.
enum ExitCode {
    kDone = 0,
    kUsage = 1,
    kRefused = 2,     // a data or net file refused, data that does not fit the net, training that diverged
    kFileFailed = 3,  // reading or writing a file failed
    kInterrupted = 130
};

// Errors the command throws beside the kernel's file errors.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TrainArgs {
    std::string data;
    std::string test;   // empty: no test set
    std::string save;   // empty: not saved
    std::string curve;  // empty: none; else .csv or .svg
    std::string hidden = "16";
    int outputs = 1;  // of a CSV file
    TrainOptions options;
    bool seeded = false;
    std::uint32_t seed = 0;
    bool quiet = false;
    bool json = false;
    double progress_interval = 10;  // seconds between progress lines off a terminal
};

struct TestArgs {
    std::string net;
    std::string data;
    int outputs = 1;
    float bit_fail_limit = 0.35f;
    bool json = false;
};

// Each returns the exit code, writes its result to out and its messages to
// err, and throws for what main turns into an exit code.
int TrainCommand(const TrainArgs& args, std::ostream& out, std::ostream& err);
int TestCommand(const TestArgs& args, std::ostream& out);
int RunCommand(const std::string& net, std::istream& in, std::ostream& out);
int InfoCommand(const std::string& net, bool json, std::ostream& out);

// A data file by its name: CSV for ".csv", FANN's format otherwise.
SampleSet ReadData(const std::string& path, int csv_outputs);

}  // namespace quarn::cli

#endif
