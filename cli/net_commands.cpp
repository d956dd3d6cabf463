// The commands that take a net file: test, run and info.

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "format.h"
#include "net_file.h"

namespace quarn::cli {

// The file's name alone picks the reader, not its content. csv_outputs matters only for CSV, where
// it says how many of the last columns are targets. TrainCommand reads its training and test sets
// through here as well.
SampleSet ReadData(const std::string& path, int csv_outputs)
{
    return IsCsvName(path) ? ReadCsvData(path, csv_outputs) : ReadFannData(path);
}

namespace {

// Adds up what each neuron holds, rather than working the count out from the layer sizes.
int HeldWeights(const Net& net)
{
    long long n = 0;
    for (const NeuronLayer& layer : net.layers)
        for (const Neuron& neuron : layer.neurons)
            n += neuron.num_weights;
    return static_cast<int>(n);
}

}  // namespace

int TestCommand(const TestArgs& args, std::ostream& out)
{
    // An empty net for LoadNet to fill; its real sizes are known only after that call.
    Net net(0, 0, 1, 0);
    LoadNet(args.net, net);
    const SampleSet data = ReadData(args.data, args.outputs);
    // Both sizes have to match before Evaluate pairs the samples with the net: a file with 3
    // inputs is refused for a net with 4, even if the outputs agree.
    if (data.num_inputs != net.num_inputs || data.num_outputs != net.num_outputs)
        throw Refusal(args.data + " has " + std::to_string(data.num_inputs) + " inputs and " + std::to_string(data.num_outputs) +
                      " outputs, the net in " + args.net + " " + std::to_string(net.num_inputs) + " and " + std::to_string(net.num_outputs));
    // An average over no samples would mean nothing, so an empty set is refused rather than
    // scored.
    if (data.Size() == 0)
        throw Refusal(args.data + " holds no samples");
    const Evaluation e = Evaluate(net, data, args.bit_fail_limit);
    if (args.json) {
        // ordered_json keeps the keys in the order they are added, so the line's layout follows
        // this code.
        nlohmann::ordered_json line;
        line["mse"] = e.mse;
        line["classification_errors"] = e.classification_errors;
        line["bit_fail"] = e.bit_fail;
        line["samples"] = e.samples;
        out << line.dump() << std::endl;
    } else {
        out << "mse " << Shortest(e.mse) << " classification-errors " << e.classification_errors << "/" << e.samples << " bit-fail "
            << e.bit_fail << "/" << e.samples << std::endl;
    }
    return kDone;
}

int RunCommand(const std::string& net_path, std::istream& in, std::ostream& out)
{
    Net net(0, 0, 1, 0);
    LoadNet(net_path, net);
    std::string line;
    std::vector<float> x;
    long long number = 0;
    while (std::getline(in, line)) {
        // Counts blank lines too, so the number in an error is the line's place in the input.
        ++number;
        // getline leaves the carriage return of a CRLF line in place, and it would otherwise stick
        // to the last number.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        x.clear();
        bool blank = true;
        const char* p = line.data();
        const char* end = p + line.size();
        // Runs of spaces, tabs and commas count as one separator: "1, 2" and "1,,2" both give two
        // numbers.
        while (p < end) {
            if (*p == ' ' || *p == '\t' || *p == ',') {
                ++p;
                continue;
            }
            const char* start = p;
            while (p < end && *p != ' ' && *p != '\t' && *p != ',')
                ++p;
            const std::string token(start, p);
            float v = 0;
            // from_chars takes no leading plus sign, so "+1.5" is read from the "1". A lone "+" is
            // left as it is and refused.
            const char* first = token.c_str() + (token.size() > 1 && token[0] == '+' ? 1 : 0);
            const std::from_chars_result r = std::from_chars(first, token.c_str() + token.size(), v);
            // The whole token must be used up: "1.5abc" stops at the "a" and is refused. "inf" and
            // "nan" do parse, hence the separate test for finite values. The message quotes 40
            // characters at most.
            if (r.ec != std::errc() || r.ptr != token.c_str() + token.size() || !std::isfinite(v))
                throw FileFormatError("stdin", number, "expected a finite number, found \"" + token.substr(0, 40) + "\"");
            x.push_back(v);
            blank = false;
        }
        // A line with nothing but separators gives no output row, so output rows match the
        // non-blank input lines.
        if (blank)
            continue;
        // A wrong count ends the run, but the rows already written stand.
        if (x.size() != static_cast<std::size_t>(net.num_inputs))
            throw FileFormatError("stdin", number, "expected " + std::to_string(net.num_inputs) + " numbers, found " + std::to_string(x.size()));
        const std::vector<float> y = net.Update(x);
        std::string row;
        for (std::size_t j = 0; j < y.size(); ++j)
            row += (j > 0 ? " " : "") + Shortest(y[j]);
        // Each row as soon as it is known, for a program at the other end of a pipe.
        out << row << std::endl;
    }
    return kDone;
}

int InfoCommand(const std::string& net_path, bool json, std::ostream& out)
{
    Net net(0, 0, 1, 0);
    NetMetadata meta;
    LoadNet(net_path, net, &meta);
    if (json) {
        nlohmann::ordered_json info;
        info["inputs"] = net.num_inputs;
        info["outputs"] = net.num_outputs;
        info["hidden_layers"] = net.num_hidden_layers;
        info["hidden_neurons"] = net.neurons_per_hidden_layer;
        info["weights"] = HeldWeights(net);
        info["metadata"] = nlohmann::ordered_json::object();
        // The metadata is a list of pairs. Should a key occur twice, the object keeps the last
        // value, while the plain output below prints both.
        for (const auto& [key, value] : meta)
            info["metadata"][key] = value;
        // Metadata is the user's text: bytes that are not UTF-8 show as U+FFFD.
        out << info.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << std::endl;
        return kDone;
    }
    out << "inputs " << net.num_inputs << "\noutputs " << net.num_outputs << "\nhidden-layers " << net.num_hidden_layers
        << "\nhidden-neurons " << net.neurons_per_hidden_layer << "\nweights " << HeldWeights(net) << "\n";
    for (const auto& [key, value] : meta)
        out << "meta " << key << " " << value << "\n";
    out.flush();
    return kDone;
}

}  // namespace quarn::cli
