// quarn-net: trains, tests and runs nets from files, on the kernel alone.

#include <cmath>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "quarn/version.h"

namespace {

using namespace quarn::cli;

// A number of at least (or, strict, above) low; CLI11's own checks name the
// largest double in their message.
CLI::Validator AtLeast(double low, bool strict)
{
    // std::to_string writes six decimals, so a low of zero is spelled out as "0" to keep
    // "0.000000" out of the message.
    const std::string what = std::string(strict ? "above " : "at least ") + (low == 0 ? "0" : std::to_string(low));
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double v = 0;
            // The text has to parse and be finite, so "nan" and "inf" are refused along with
            // words. With low 0, "0" fails the strict check and passes the other, while "-1" fails
            // both.
            if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v) || v < low || (strict && v == low))
                return "expected a number " + what + ", found " + text;
            // An empty string tells CLI11 that the value passed; any other text becomes the error
            // message.
            return {};
        },
        strict ? "POSITIVE" : "NONNEGATIVE");
}
const CLI::Validator kPositive = AtLeast(0, true);
const CLI::Validator kNonNegative = AtLeast(0, false);

const char* const kFooter =
    "Exit status: 0 done, 1 usage, 2 a data or net file refused, 3 reading or writing\n"
    "failed, 130 interrupted (Ctrl+C) after saving. See quarn-net(1).";

}  // namespace

// Parses into argument structs that live in main, then runs the one command chosen. A command
// reports failure by throwing, and the handlers at the end turn each kind of exception into one
// line on standard error and an exit status, so a new exception type needs a handler here too.
int main(int argc, char** argv)
{
    CLI::App app("Trains, tests and runs feed-forward nets from files.", "quarn-net");
    app.set_version_flag("--version", std::string("quarn-net ") + QUARN_KERNEL_VERSION);
    // At least one and at most one subcommand: the dispatch below relies on it.
    app.require_subcommand(1, 1);
    // "/data/x.train" is a file name, never an option, on Windows too.
    app.allow_windows_style_options(false);
    app.footer(kFooter);

    TrainArgs train;
    // Kept as text so that IsMember can check the name and the help can show the default; it
    // becomes the enum value only after parsing.
    std::string algorithm = "rprop";
    CLI::App* train_cmd = app.add_subcommand("train", "Train a new net on a data file, and save it");
    train_cmd->add_option("DATA", train.data, "Training data: FANN's format, or CSV (.csv)")->required();
    train_cmd->add_option("--test", train.test, "A test set, evaluated after each epoch");
    train_cmd->add_option("--hidden", train.hidden, "P neurons in each of H hidden layers, as P or PxH")->capture_default_str();
    train_cmd->add_option("--algorithm", algorithm, "incremental, batch or rprop")
        ->check(CLI::IsMember({"incremental", "batch", "rprop"}))
        ->capture_default_str();
    // Strictly above zero, as a step of 0 would never move a weight; momentum below may be 0,
    // which simply turns it off.
    train_cmd->add_option("--learning-rate", train.options.learning_rate, "Incremental and batch: the step size")
        ->check(kPositive)
        ->capture_default_str();
    train_cmd->add_option("--momentum", train.options.momentum, "Incremental and batch")->check(kNonNegative)->capture_default_str();
    train_cmd->add_option("--epochs", train.options.max_epochs, "Epochs at most")->check(kNonNegative)->capture_default_str();
    train_cmd->add_option("--target-mse", train.options.target_mse, "Stop once an epoch's MSE is this or less")
        ->check(kNonNegative)
        ->capture_default_str();
    // The option itself is kept, since its count tells "--seed 0" from no seed at all, which the
    // value alone cannot.
    CLI::Option* seed = train_cmd->add_option("--seed", train.seed, "Starting weights and sample order from this seed");
    train_cmd->add_flag("--shuffle", train.options.shuffle, "A new sample order each epoch");
    train_cmd->add_option("--save", train.save, "Save the trained net to this file");
    train_cmd->add_option("--curve", train.curve, "Write the learning curve: FILE.csv or FILE.svg");
    train_cmd->add_option("--outputs", train.outputs, "CSV: the last O columns are the targets")
        ->check(kPositive)
        ->capture_default_str();
    train_cmd->add_option("--bit-fail-limit", train.options.bit_fail_limit, "An output further than this from its target fails")
        ->check(kNonNegative)
        ->capture_default_str();
    train_cmd->add_flag("-q,--quiet", train.quiet, "No progress on standard error");
    train_cmd->add_flag("--json", train.json, "The last line as a JSON object");
    train_cmd->add_option("--progress-interval", train.progress_interval, "Seconds between progress lines when standard error is not a terminal")
        ->check(kPositive)
        ->capture_default_str();
    train_cmd->footer(kFooter);

    TestArgs test;
    CLI::App* test_cmd = app.add_subcommand("test", "Evaluate a saved net on a data file: MSE, classification errors, bit fail");
    test_cmd->add_option("NET", test.net, "A net file")->required();
    test_cmd->add_option("DATA", test.data, "Data: FANN's format, or CSV (.csv)")->required();
    test_cmd->add_option("--outputs", test.outputs, "CSV: the last O columns are the targets")->check(kPositive)->capture_default_str();
    test_cmd->add_option("--bit-fail-limit", test.bit_fail_limit, "An output further than this from its target fails")
        ->check(kNonNegative)
        ->capture_default_str();
    test_cmd->add_flag("--json", test.json, "The result as a JSON object");
    test_cmd->footer(kFooter);

    std::string run_net;
    CLI::App* run_cmd = app.add_subcommand("run", "Run a saved net on input rows from standard input, one output row each");
    run_cmd->add_option("NET", run_net, "A net file")->required();
    run_cmd->footer(kFooter);

    std::string info_net;
    bool info_json = false;
    CLI::App* info_cmd = app.add_subcommand("info", "Show a net file's sizes, weight count and metadata");
    info_cmd->add_option("NET", info_net, "A net file")->required();
    info_cmd->add_flag("--json", info_json, "As a JSON object");
    info_cmd->footer(kFooter);

    // Usage errors: one line, and where to read more.
    const std::string first = argc > 1 ? argv[1] : "-";
    // Looks at the first argument before CLI11 does, so that a mistyped command gets a message
    // listing the valid ones. Anything starting with "-" goes on to the parser, and so does an
    // empty command line, for which "-" stands in above. A new subcommand must be added to this
    // list, or it is refused here.
    if (first[0] != '-' && first != "train" && first != "test" && first != "run" && first != "info") {
        std::cerr << "quarn-net: unknown command \"" << argv[1] << "\": expected train, test, run or info (see quarn-net --help)" << std::endl;
        return kUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string help = "quarn-net --help";
        // Points to the help of the subcommand the parser had entered when it failed: a "train"
        // without its DATA leads to "quarn-net train --help", an unknown option before any command
        // to the general help.
        for (const CLI::App* sub : {train_cmd, test_cmd, run_cmd, info_cmd})
            if (sub->parsed())
                help = "quarn-net " + sub->get_name() + " --help";
        std::cerr << "quarn-net: " << e.what() << " (see " << help << ")" << std::endl;
        return kUsage;
    }

    try {
        if (train_cmd->parsed()) {
            // The name is either the default or one that IsMember let through, so the result of
            // the lookup is not tested.
            quarn::AlgorithmFromName(algorithm, &train.options.algorithm);
            // Tells TrainCommand whether to randomize the weights from the seed and record it with
            // the saved net.
            train.seeded = seed->count() > 0;
            return TrainCommand(train, std::cout, std::cerr);
        }
        if (test_cmd->parsed())
            return TestCommand(test, std::cout);
        if (run_cmd->parsed())
            return RunCommand(run_net, std::cin, std::cout);
        // Exactly one subcommand was parsed and three are ruled out, so this is info.
        return InfoCommand(info_net, info_json, std::cout);
    } catch (const UsageError& e) {
        // Some usage errors show only once a command runs, such as a malformed --hidden or a
        // --curve name with the wrong ending; they exit with the same status as those CLI11 finds.
        std::cerr << "quarn-net: " << e.what() << " (see quarn-net --help)" << std::endl;
        return kUsage;
    } catch (const quarn::FileFormatError& e) {
        // Printed as it stands, without the program's name in front, unlike the other messages
        // here.
        std::cerr << e.what() << std::endl;
        return kRefused;
    } catch (const Refusal& e) {
        std::cerr << "quarn-net: " << e.what() << std::endl;
        return kRefused;
    } catch (const std::invalid_argument& e) {
        std::cerr << "quarn-net: " << e.what() << std::endl;
        return kRefused;
    } catch (const quarn::FileAccessError& e) {
        // Covers output too: a learning curve that cannot be written ends up here, after training
        // is done.
        std::cerr << "quarn-net: " << e.what() << std::endl;
        return kFileFailed;
    }
}
