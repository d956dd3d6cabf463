// quarn-net train against the library doing the same: per libfann-doc set,
// the wall time of the whole command (start, reading, training, the final
// evaluation) beside ReadFannData plus Train in this process, with the same
// shape, algorithm, seed and epochs, taking turns; medians of the runs. The
// last column leaves out what starting a process costs (--version's time).
//   quarn_cli_speed QUARN_NET [--epochs N] [--runs N] [--data DIR] [SET...]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data_file.h"
#include "train.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: quarn_cli_speed QUARN_NET [--epochs N] [--runs N] [--data DIR] [SET...]\n");
        return 1;
    }
    const std::string command = argv[1];
    int epochs = 100, runs = 5;
    std::string dir = "/usr/share/doc/libfann-dev/examples/datasets";
    std::vector<std::string> sets;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--epochs" && i + 1 < argc)
            epochs = std::atoi(argv[++i]);
        else if (a == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (a == "--data" && i + 1 < argc)
            dir = argv[++i];
        else
            sets.push_back(a);
    }
    if (sets.empty())
        sets = {"diabetes", "mushroom", "gene", "census-house"};

    // What starting any process through the shell costs: quarn-net --version.
    std::vector<double> starts;
    const std::string version = "'" + command + "' --version >/dev/null";
    for (int r = 0; r < 20; ++r) {
        const Clock::time_point start = Clock::now();
        if (std::system(version.c_str()) != 0)
            return 1;
        starts.push_back(Seconds(start));
    }
    const double start_up = Median(starts);
    std::printf("start-up (sh -c 'quarn-net --version'): %.4f s\n\n", start_up);
    std::printf("| set | library: read + train, s | quarn-net train, s | ratio | ratio less start-up |\n|---|---:|---:|---:|---:|\n");
    for (const std::string& name : sets) {
        const std::string path = dir + "/" + name + ".train";
        std::vector<double> library, cli;
        for (int r = 0; r < runs; ++r) {
            Clock::time_point start = Clock::now();
            const quarn::SampleSet set = quarn::ReadFannData(path);
            quarn::Net net(set.num_inputs, set.num_outputs, 1, 16);
            quarn::RandomizeWeights(net, 1);
            quarn::TrainOptions options;
            options.max_epochs = epochs;
            options.shuffle_seed = 1;
            quarn::Train(net, set, options);
            library.push_back(Seconds(start));

            const std::string run = "'" + command + "' train '" + path + "' --hidden 16 --seed 1 -q --epochs " + std::to_string(epochs) + " >/dev/null";
            start = Clock::now();
            if (std::system(run.c_str()) != 0) {
                std::fprintf(stderr, "failed: %s\n", run.c_str());
                return 1;
            }
            cli.push_back(Seconds(start));
        }
        const double l = Median(library), c = Median(cli);
        std::printf("| %s | %.3f | %.3f | %.2f | %.2f |\n", name.c_str(), l, c, c / l, (c - start_up) / l);
    }
    return 0;
}
