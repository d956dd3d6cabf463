// Reading training files: FANN's format and CSV, from a file of about 100 MB
// and from memory (the parser alone), in bytes per second on one core. The
// file is made once, in the system's temporary folder, of numbers written as
// the libfann-doc sets write them (0, 1, and fractions of six digits).
//   quarn_data_file_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data_file.h"

namespace {

// 104,857,600 bytes, a lower bound: the loop in Text stops after the sample that reaches it.
constexpr std::size_t kTargetBytes = 100u << 20;
constexpr int kInputs = 32, kOutputs = 2;

// One line of `count` numbers in the sets' style.
std::string Line(std::uint32_t& state, int count, char separator)
{
    std::string line;
    char text[32];
    for (int k = 0; k < count; ++k) {
        // Unsigned wrap-around is intended and the caller keeps the state, so successive lines
        // differ yet each run gets the same text.
        state = state * 1664525u + 1013904223u;
        const std::uint32_t r = state >> 8;
        // For example, r = 10 gives "0", 15 gives "1", 7 gives "1.000007" and 8 gives "0.000008".
        if (r % 5 == 0)
            std::snprintf(text, sizeof text, "%u", r % 2);
        else
            std::snprintf(text, sizeof text, "%u.%06u", (r % 7 == 0) ? 1u : 0u, r % 1000000u);
        if (k > 0)
            line += separator;
        line += text;
    }
    return line + "\n";
}

// Builds each format's text on first use and keeps it for the process; the benchmarks call this
// outside their timed loops.
const std::string& Text(bool csv)
{
    static std::string texts[2];
    std::string& text = texts[csv];
    if (text.empty()) {
        std::uint32_t state = 1;
        std::string body;
        std::size_t samples = 0;
        while (body.size() < kTargetBytes) {
            if (csv) {
                std::string row = Line(state, kInputs, ',');
                // The newline after the inputs becomes a comma, joining inputs and outputs into
                // one row of 34 numbers.
                row.back() = ',';
                body += row + Line(state, kOutputs, ',');
            } else {
                body += Line(state, kInputs, ' ') + Line(state, kOutputs, ' ');
            }
            ++samples;
        }
        // FANN's header starts with the sample count, known only after the loop, so it is put in
        // front last.
        text = csv ? body : std::to_string(samples) + " " + std::to_string(kInputs) + " " + std::to_string(kOutputs) + "\n" + body;
    }
    return text;
}

const std::string& File(bool csv)
{
    static std::string paths[2];
    std::string& path = paths[csv];
    if (path.empty()) {
        path = (std::filesystem::temp_directory_path() / (csv ? "quarn-bench-100mb.csv" : "quarn-bench-100mb.train")).string();
        // Binary mode keeps each newline one byte, so the file is as long as Text(csv), the size
        // the readers report. The temporary stream closes at the end of this statement, before
        // anyone reads the path.
        std::ofstream(path, std::ios::binary) << Text(csv);
    }
    return path;
}

void Count(benchmark::State& state, std::size_t bytes, std::size_t samples)
{
    // The library wants the total over all iterations, not the bytes of one.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["samples"] = static_cast<double>(samples);
}

void ReadFannFile(benchmark::State& state)
{
    const std::string& path = File(false);
    std::size_t samples = 0;
    for (auto _ : state)
        samples = quarn::ReadFannData(path).Size();
    Count(state, Text(false).size(), samples);
}

void ParseFannText(benchmark::State& state)
{
    const std::string& text = Text(false);
    std::size_t samples = 0;
    for (auto _ : state)
        samples = quarn::ParseFannData(text, "bench.train").Size();
    Count(state, text.size(), samples);
}

void ReadCsvFile(benchmark::State& state)
{
    const std::string& path = File(true);
    std::size_t samples = 0;
    // The CSV text has no header giving its shape, so the number of outputs is passed in.
    for (auto _ : state)
        samples = quarn::ReadCsvData(path, kOutputs).Size();
    Count(state, Text(true).size(), samples);
}

void WriteFannFile(benchmark::State& state)
{
    const quarn::SampleSet set = quarn::ParseFannData(Text(false), "bench.train");
    // A separate name leaves the input file intact for the reading benchmarks.
    const std::string path = File(false) + ".out";
    for (auto _ : state)
        quarn::WriteFannData(path, set);
    // Measured on the written file, whose length need not match Text(false), and so before it is
    // removed.
    Count(state, static_cast<std::size_t>(std::filesystem::file_size(path)), set.Size());
    std::filesystem::remove(path);
}

}  // namespace

// One pass handles about 100 MB, so two seconds at least are asked for to gather more iterations.
BENCHMARK(ReadFannFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ParseFannText)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ReadCsvFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WriteFannFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
