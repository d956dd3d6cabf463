// Training against FANN's fann_train_epoch, side by side: the same sets (the
// libfann-doc examples), shape, algorithm and parameters, taking turns on one
// core. Per set, hidden width and algorithm: the time per epoch of each
// (median over the seeds), their ratio, and the test set's MSE after the
// epochs (median over the seeds; FANN from its own random weights in
// [-0.1, 0.1], the kernel from RandomizeWeights(net, seed, scale), by
// default at training's own scale, kTrainingWeightScale).
//   quarn_train_bench [--epochs N] [--seeds N] [--scale S] [--hidden 16,64] [--data DIR] [SET...]
//   quarn_train_bench --memory     RPROP's training state for 1024-1024-16
#include <fann.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "net.h"
#include "train.h"

namespace {

// Trains the same data sets with the quarn kernel and with FANN and prints a Markdown table
// comparing speed and test error. Each set file is read into a SampleSet and copied once into
// FANN's own structure, so both sides see the same numbers. For every hidden width, algorithm and
// seed a fresh net of each kind is trained from one shared TrainOptions, timed, and scored on the
// test set; the medians over the seeds form one row. The --memory mode skips all this and compares
// heap growth on one synthetic problem instead.
const char* const kSets[] = {"diabetes", "building", "mushroom", "gene", "robot", "parity8", "census-house"};

// FANN's training file: "samples inputs outputs", then each sample's inputs and outputs.
quarn::SampleSet Read(const std::string& path)
{
    // A file that cannot be opened needs no test of its own: reading the header from it fails too
    // and ends in the same error.
    std::ifstream in(path);
    std::size_t n = 0;
    int inputs = 0, outputs = 0;
    if (!(in >> n >> inputs >> outputs))
        throw std::runtime_error("cannot read " + path);
    quarn::SampleSet set(inputs, outputs);
    // The samples lie back to back in flat arrays, so value k of sample s is at s * width + k:
    // with 8 inputs, input 3 of sample 2 is at 19. The arrays must have their full size before the
    // loop writes into them.
    set.inputs.resize(n * static_cast<std::size_t>(inputs));
    set.targets.resize(n * static_cast<std::size_t>(outputs));
    for (std::size_t s = 0; s < n; ++s) {
        for (int k = 0; k < inputs; ++k)
            in >> set.inputs[s * static_cast<std::size_t>(inputs) + static_cast<std::size_t>(k)];
        for (int k = 0; k < outputs; ++k)
            in >> set.targets[s * static_cast<std::size_t>(outputs) + static_cast<std::size_t>(k)];
    }
    // Once one extraction fails the stream stays failed and the later ones read nothing, so a
    // single test after the loops catches a short or malformed file. Text after the last expected
    // value is not looked at.
    if (!in)
        throw std::runtime_error("short file " + path);
    return set;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Takes a copy, so sorting leaves the caller's order alone. An odd count gives the middle value,
// an even one the mean of the two middle values: 4, 1, 2, 9 sorts to 1, 2, 4, 9 and gives 3.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs parallel to kAlgorithms: Bench uses one index for both, so the entries must stay in the
// same order, or a row would compare two different algorithms.
const fann_train_enum kFannAlgorithm[] = {FANN_TRAIN_INCREMENTAL, FANN_TRAIN_BATCH, FANN_TRAIN_RPROP};
const quarn::TrainAlgorithm kAlgorithms[] = {quarn::TrainAlgorithm::kIncremental, quarn::TrainAlgorithm::kBatch,
                                             quarn::TrainAlgorithm::kRprop};

// Builds a FANN net with one hidden layer and carries over the rates, momentum and RPROP limits
// from the options that Train gets. The caller owns the result and releases it with fann_destroy.
struct fann* MakeFann(int inputs, int hidden, int outputs, unsigned seed, fann_train_enum algorithm,
                      const quarn::TrainOptions& o)
{
    struct fann* ann = fann_create_standard(3, inputs, hidden, outputs);
    fann_set_activation_function_hidden(ann, FANN_SIGMOID);
    fann_set_activation_function_output(ann, FANN_SIGMOID);
    // FANN's sigmoid is 1 / (1 + exp(-2 * steepness * x)), so a steepness of 0.5 makes it the
    // plain logistic function 1 / (1 + exp(-x)).
    fann_set_activation_steepness_hidden(ann, 0.5f);
    fann_set_activation_steepness_output(ann, 0.5f);
    fann_set_train_error_function(ann, FANN_ERRORFUNC_LINEAR);
    fann_set_training_algorithm(ann, algorithm);
    fann_set_learning_rate(ann, o.learning_rate);
    fann_set_learning_momentum(ann, o.momentum);
    fann_set_rprop_increase_factor(ann, o.rprop.increase);
    fann_set_rprop_decrease_factor(ann, o.rprop.decrease);
    fann_set_rprop_delta_min(ann, o.rprop.step_min);
    fann_set_rprop_delta_max(ann, o.rprop.step_max);
    fann_set_rprop_delta_zero(ann, o.rprop.step_initial);
    // FANN draws its weights from rand(), so seeding right before the draw, after the net is
    // created, makes the starting weights depend on the seed alone.
    std::srand(seed);
    fann_randomize_weights(ann, -0.1f, 0.1f);  // FANN's own starting range
    return ann;
}

// Copies the set row by row, so the result does not refer to the SampleSet afterwards. The caller
// releases it with fann_destroy_train.
struct fann_train_data* FannData(const quarn::SampleSet& set)
{
    struct fann_train_data* d = fann_create_train(static_cast<unsigned>(set.Size()),
                                                  static_cast<unsigned>(set.num_inputs),
                                                  static_cast<unsigned>(set.num_outputs));
    for (std::size_t s = 0; s < set.Size(); ++s) {
        std::copy(set.Input(s), set.Input(s) + set.num_inputs, d->input[s]);
        std::copy(set.Target(s), set.Target(s) + set.num_outputs, d->output[s]);
    }
    return d;
}

// sum((t - y)^2) / (samples * outputs), as Evaluate counts it.
double FannMse(struct fann* ann, const quarn::SampleSet& set)
{
    double sum = 0.0;
    for (std::size_t s = 0; s < set.Size(); ++s) {
        // fann_run takes a non-const pointer though it only reads the input, hence the cast. The
        // outputs it returns belong to the net and are overwritten by the next run, so they are
        // used up before the loop goes on.
        const fann_type* y = fann_run(ann, const_cast<fann_type*>(set.Input(s)));
        for (int k = 0; k < set.num_outputs; ++k) {
            const double e = static_cast<double>(set.Target(s)[k]) - y[k];
            sum += e * e;
        }
    }
    return sum / static_cast<double>(set.Size() * static_cast<std::size_t>(set.num_outputs));
}

// Heap in use, also the large blocks malloc maps on their own.
std::size_t Heap()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Measures by differences of Heap(), so the order of allocations and readings matters: anything
// allocated between two readings counts towards that figure.
int Memory()
{
    const int inputs = 1024, hidden = 1024, outputs = 16, samples = 4;
    quarn::SampleSet set(inputs, outputs);
    for (int s = 0; s < samples; ++s) {
        std::vector<float> x(inputs), t(outputs);
        // A fixed pattern instead of a data file: the inputs run from -1 to 0.99 in steps of 0.01
        // (s = 1, k = 2 gives 65 / 100 - 1 = -0.35), and the targets alternate between 0 and 1.
        for (int k = 0; k < inputs; ++k)
            x[static_cast<std::size_t>(k)] = static_cast<float>((s * 31 + k * 17) % 200) / 100.0f - 1.0f;
        for (int k = 0; k < outputs; ++k)
            t[static_cast<std::size_t>(k)] = static_cast<float>((s + k) % 2);
        set.Add(x, t);
    }
    // The extra 1 in each factor is the neuron's bias: 1024 * 1025 + 16 * 1025 = 1,066,000
    // weights.
    const double weights = static_cast<double>(hidden) * (inputs + 1) + static_cast<double>(outputs) * (hidden + 1);
    // Allocated before the first reading, so FANN's copy of the samples appears in none of the
    // differences.
    struct fann_train_data* data = FannData(set);

    // Ours: the heap in use during an epoch (the callback runs while the
    // training state is held) beyond the net's.
    const std::size_t before_net = Heap();
    quarn::Net net(inputs, outputs, 1, hidden);
    const std::size_t with_net = Heap();
    std::size_t during = 0;
    quarn::TrainOptions o;
    o.max_epochs = 1;
    o.on_epoch = [&during](int, double) {
        during = Heap();
        return true;
    };
    quarn::Train(net, set, o);

    // FANN's: the net, then what its first RPROP epoch keeps.
    const std::size_t before_fann = Heap();
    // The quarn net is still alive here, but it is in both readings around this call and cancels
    // out.
    struct fann* ann = MakeFann(inputs, hidden, outputs, 1, FANN_TRAIN_RPROP, o);
    const std::size_t fann_net = Heap();
    fann_train_epoch(ann, data);
    const std::size_t fann_trained = Heap();

    std::printf("| RPROP, %d-%d-%d (%.0f weights) | net, bytes per weight | training state, bytes per weight | "
                "total |\n|---|---:|---:|---:|\n",
                inputs, hidden, outputs, weights);
    // Bytes per weight: a growth of 4,264,000 bytes over 1,066,000 weights would print as 4.00.
    const double q_net = static_cast<double>(with_net - before_net) / weights;
    const double q_state = static_cast<double>(during - with_net) / weights;
    const double f_net = static_cast<double>(fann_net - before_fann) / weights;
    const double f_state = static_cast<double>(fann_trained - fann_net) / weights;
    std::printf("| quarn | %.2f | %.2f | %.2f |\n", q_net, q_state, q_net + q_state);
    std::printf("| FANN | %.2f | %.2f | %.2f |\n", f_net, f_state, f_net + f_state);
    fann_destroy(ann);
    fann_destroy_train(data);
    return 0;
}

}  // namespace

int Bench(int argc, char** argv)
{
    int epochs = 100, seeds = 5;
    float scale = quarn::kTrainingWeightScale;
    std::vector<int> hidden{16, 64};
    std::string dir = "/usr/share/doc/libfann-dev/examples/datasets";
    std::vector<std::string> sets;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Returns the argument after the option and moves i onto it, so the loop does not take the
        // value for an option or a set name. An option that comes last has no value and throws.
        const auto value = [&] {
            if (i + 1 >= argc)
                throw std::runtime_error(a + " needs a value");
            return std::string(argv[++i]);
        };
        if (a == "--help" || a == "-h") {
            std::printf("usage: quarn_train_bench [--epochs N] [--seeds N] [--scale S] [--hidden 16,64] [--data DIR] "
                        "[SET...]\n       quarn_train_bench --memory\n");
            return 0;
        }
        // Runs at once and returns, so the other arguments have no effect on this mode.
        if (a == "--memory")
            return Memory();
        else if (a == "--epochs")
            epochs = std::stoi(value());
        else if (a == "--scale")
            scale = std::stof(value());
        else if (a == "--seeds")
            seeds = std::stoi(value());
        else if (a == "--data")
            dir = value();
        else if (a == "--hidden") {
            // The given list replaces the default widths instead of adding to them.
            hidden.clear();
            std::string v = value();
            // For "16,64" the first pass finds the comma at 2, stores 16 and goes on at 3. The
            // second finds none, so substr runs to the end, 64 is stored and the loop stops.
            for (std::size_t at = 0; at < v.size();) {
                const std::size_t comma = v.find(',', at);
                hidden.push_back(std::stoi(v.substr(at, comma - at)));
                at = comma == std::string::npos ? v.size() : comma + 1;
            }
        } else
            sets.push_back(a);
    }
    if (sets.empty())
        sets.assign(std::begin(kSets), std::end(kSets));

    std::printf("| set | hidden | algorithm | quarn ms/epoch | FANN ms/epoch | ratio | quarn test MSE | FANN test MSE | "
                "MSE ratio |\n|---|---:|---|---:|---:|---:|---:|---:|---:|\n");
    for (const std::string& name : sets) {
        const quarn::SampleSet train = Read(dir + "/" + name + ".train");
        const quarn::SampleSet test = Read(dir + "/" + name + ".test");
        // One copy serves all widths, algorithms and seeds of this set, and is released after the
        // last of them.
        struct fann_train_data* data = FannData(train);
        for (int h : hidden) {
            for (int a = 0; a < 3; ++a) {
                quarn::TrainOptions o;
                o.algorithm = kAlgorithms[a];
                o.max_epochs = epochs;
                std::vector<double> ours_time, fann_time, ours_mse, fann_mse;
                // New nets for every seed, since training changes the weights and a second run
                // must not start from trained ones.
                for (int seed = 1; seed <= seeds; ++seed) {
                    quarn::Net net(train.num_inputs, train.num_outputs, 1, h);
                    quarn::RandomizeWeights(net, static_cast<std::uint32_t>(seed), scale);
                    // The clock starts after the weights are drawn and covers the whole Train
                    // call, so its set-up is spread over the epochs: 0.25 s for 100 epochs is
                    // 0.0025 s each, printed as 2.500 ms.
                    auto start = std::chrono::steady_clock::now();
                    quarn::Train(net, train, o);
                    ours_time.push_back(Seconds(start) / epochs);
                    ours_mse.push_back(quarn::Evaluate(net, test).mse);

                    struct fann* ann = MakeFann(train.num_inputs, h, train.num_outputs,
                                                static_cast<unsigned>(seed), kFannAlgorithm[a], o);
                    // The clock starts once FANN's net is built, just as on the other side, and
                    // stops before the test set is run.
                    start = std::chrono::steady_clock::now();
                    for (int e = 0; e < epochs; ++e)
                        fann_train_epoch(ann, data);
                    fann_time.push_back(Seconds(start) / epochs);
                    fann_mse.push_back(FannMse(ann, test));
                    fann_destroy(ann);
                }
                // Each median is taken on its own, so the printed ratio is one of medians, not a
                // median of ratios. 2 ms against 4 ms prints 0.50: below 1 means quarn took less
                // time.
                const double q = Median(ours_time), f = Median(fann_time);
                const double qm = Median(ours_mse), fm = Median(fann_mse);
                // Five significant digits, also for the sets both learn all but exactly; the
                // ratio from the unrounded medians: above 1 is worse than FANN.
                std::printf("| %s | %d | %s | %.3f | %.3f | %.2f | %.5g | %.5g | %.5f |\n", name.c_str(), h,
                            quarn::AlgorithmName(kAlgorithms[a]), q * 1e3, f * 1e3, q / f, qm, fm, qm / fm);
                // A row can take long to compute; flushing shows it at once even when the output
                // goes to a pipe or file.
                std::fflush(stdout);
            }
        }
        fann_destroy_train(data);
    }
    return 0;
}

// A missing set or a bad value is one line, not an uncaught exception.
int main(int argc, char** argv)
{
    // Catches the errors thrown by Read and by the option parsing, as well as those std::stoi and
    // std::stof throw for text that is no number or is out of range.
    try {
        return Bench(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarn_train_bench: %s\n", e.what());
        return 1;
    }
}
