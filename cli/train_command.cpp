/*
 * Carries out the train command from checked arguments to the final result line. Options are
 * checked first, then the data is read, and a net sized to it is trained while a callback after
 * each epoch records the curve, shows progress and looks for Ctrl+C. An interrupted run still goes
 * through evaluation, saving and reporting, and differs in its message and exit status; a diverged
 * one stops before anything is written.
 */
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "curve.h"
#include "format.h"
#include "net_file.h"
#include "progress.h"
#include "terminal.h"

namespace quarn::cli {

namespace {

using Clock = std::chrono::steady_clock;

struct Shape {
    int neurons;
    int layers;
};

// "P" or "PxH": P neurons in each of H hidden layers (1 by default).
Shape ParseHidden(const std::string& text)
{
    const std::size_t x = text.find('x');
    auto number = [&](const std::string& part) {
        // Digits only, so signs and spaces are refused, and nine of them at most, which keeps
        // std::stoi within an int. The length test has to come before the conversion, as stoi
        // throws on larger numbers.
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos || std::stoi(part) < 1)
            throw UsageError("--hidden: expected P or PxH, whole numbers from 1 (16, 64x2), found \"" + text + "\"");
        return std::stoi(part);
    };
    if (x == std::string::npos)
        return {number(text), 1};
    // "64x2" gives 64 neurons in 2 layers. In "64x2x3" the second part is "2x3", which is refused.
    return {number(text.substr(0, x)), number(text.substr(x + 1))};
}

std::string FileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closing writes out what is still buffered, so a full disk shows in the stream's state only
    // after this.
    file.close();
    if (!file)
        throw FileAccessError("cannot write " + path);
}

}  // namespace

int TrainCommand(const TrainArgs& args, std::ostream& out, std::ostream& err)
{
    const Shape hidden = ParseHidden(args.hidden);
    // Longer than the ending itself, so a bare ".svg" does not count. Checked before the data is
    // read, so that a bad name does not cost a whole training run.
    const bool curve_svg = args.curve.size() > 4 && args.curve.substr(args.curve.size() - 4) == ".svg";
    if (!args.curve.empty() && !curve_svg && !IsCsvName(args.curve))
        throw UsageError("--curve: expected a file name ending in .csv or .svg, found \"" + args.curve + "\"");

    const SampleSet train = ReadData(args.data, args.outputs);
    std::optional<SampleSet> test;
    if (!args.test.empty()) {
        test = ReadData(args.test, args.outputs);
        if (test->num_inputs != train.num_inputs || test->num_outputs != train.num_outputs)
            throw Refusal(args.test + " has " + std::to_string(test->num_inputs) + " inputs and " + std::to_string(test->num_outputs) +
                          " outputs, " + args.data + " " + std::to_string(train.num_inputs) + " and " + std::to_string(train.num_outputs));
    }
    if (train.Size() == 0)
        throw Refusal(args.data + " holds no samples");

    Net net(train.num_inputs, train.num_outputs, hidden.layers, hidden.neurons);
    // Without --seed the net keeps the weights its constructor gave it.
    if (args.seeded)
        RandomizeWeights(net, args.seed);

    Progress::Mode mode = Progress::Mode::kNone;
    if (!args.quiet)
        mode = StderrIsTerminal() ? Progress::Mode::kBar : Progress::Mode::kLines;
    Progress progress(mode, args.options.max_epochs, args.progress_interval);

    // The time in the callback (the test set's MSE, progress) is not training's.
    Clock::duration outside{};
    std::vector<CurvePoint> curve;
    TrainOptions options = args.options;
    options.shuffle_seed = args.seed;
    // Runs inside Train and captures by reference: net is the very one being trained, so the test
    // MSE is that of the weights just reached. Returning false makes Train stop.
    options.on_epoch = [&](int epoch, double mse) {
        const Clock::time_point entered = Clock::now();
        std::optional<double> test_mse;
        if (test)
            test_mse = Evaluate(net, *test, options.bit_fail_limit).mse;
        curve.push_back({epoch, mse, test_mse});
        progress.Epoch(epoch, mse, test_mse);
        const bool go_on = !InterruptAsked();
        outside += Clock::now() - entered;
        return go_on;
    };

    // Only from here on is Ctrl+C caught; while the data is being read it still ends the process
    // at once.
    CatchInterrupt();
    const Clock::time_point start = Clock::now();
    const TrainResult result = Train(net, train, options);
    // With 10 s on the clock and 3 s of them in the callback, training took 7.
    const double seconds = std::chrono::duration<double>(Clock::now() - start - outside).count();
    // Ends the bar's line before any message below can be written onto it.
    progress.Finish();
    // The callback returns false for Ctrl+C alone, so this reason means an interrupt.
    const bool interrupted = result.reason == StopReason::kCallback;
    // Comes before any saving, so an earlier net file of the same name is left untouched.
    if (result.overflow)
        throw Refusal("training diverged by epoch " + std::to_string(result.epochs) +
                      ": a weight or the MSE is no longer finite; nothing saved (try a smaller --learning-rate)");

    // Measured afresh on the finished net, so the saved and printed figures belong to the final
    // weights and not to the last epoch's running report.
    const Evaluation on_train = Evaluate(net, train, options.bit_fail_limit);
    std::optional<Evaluation> on_test;
    if (test)
        on_test = Evaluate(net, *test, options.bit_fail_limit);

    if (!args.save.empty()) {
        // Only the data file's name is stored, without its directories.
        NetMetadata meta = {{"trained-on", FileName(args.data)},
                            {"algorithm", AlgorithmName(options.algorithm)},
                            {"epochs", std::to_string(result.epochs)},
                            {"train-mse", Shortest(on_train.mse)}};
        if (on_test) {
            meta.emplace_back("tested-on", FileName(args.test));
            meta.emplace_back("test-mse", Shortest(on_test->mse));
        }
        if (args.seeded)
            meta.emplace_back("seed", std::to_string(args.seed));
        SaveNet(args.save, net, meta);
    }
    if (!args.curve.empty())
        WriteText(args.curve, curve_svg ? CurveSvg(curve, "quarn-net train " + FileName(args.data)) : CurveCsv(curve));
    if (interrupted)
        err << "quarn-net: interrupted after epoch " << result.epochs
            << (args.save.empty() ? std::string() : "; the net reached so far is saved in " + args.save) << std::endl;

    // Rounded to milliseconds once, so JSON and text agree: 1.23456 becomes 1.235 in both.
    const double shown_seconds = std::round(seconds * 1000) / 1000;
    if (args.json) {
        nlohmann::ordered_json line;
        line["epochs"] = result.epochs;
        line["train_mse"] = on_train.mse;
        // Without a test set these keys stay, with null values, so a reader can count on the same
        // keys each time.
        line["test_mse"] = on_test ? nlohmann::ordered_json(on_test->mse) : nullptr;
        line["classification_errors"] = on_test ? nlohmann::ordered_json(on_test->classification_errors) : nullptr;
        line["samples"] = on_test ? nlohmann::ordered_json(on_test->samples) : nullptr;
        line["seconds"] = shown_seconds;
        out << line.dump() << std::endl;
    } else {
        out << "epochs " << result.epochs << " train-mse " << Shortest(on_train.mse);
        if (on_test)
            out << " test-mse " << Shortest(on_test->mse) << " classification-errors " << on_test->classification_errors << "/"
                << on_test->samples;
        out << " seconds " << Fixed(shown_seconds, 3) << std::endl;
    }
    return interrupted ? kInterrupted : kDone;
}

}  // namespace quarn::cli
