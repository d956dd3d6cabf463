// Training: the checks, the epochs and the rules train.h states.
#include "train.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "backward.h"
#include "forward_into.h"
#include "fp_environment.h"
#include "logistic.h"
#include "random.h"
#include "soft_extended.h"
#include "train_internal.h"
#include "walk.h"

namespace quarn {

namespace detail {

namespace {

// Every check below ends here when it fails, so each test can read as a guard with no else branch.
// The call's name leads the message, as in "quarn::Train: the sample set is empty".
[[noreturn]] void Refuse(const char* call, const std::string& what)
{
    throw std::invalid_argument(std::string("quarn::") + call + ": " + what);
}

// Decimal digits, by hand: std::to_string's code would be instantiated here
// with default visibility, and so exported from the kernel.
std::string Str(std::size_t v)
{
    // Filled from the end backwards, since division gives the lowest digit first: 407 stores 7,
    // then 0, then 4, and p ends on the 4. The largest 64-bit value has 20 digits, so 24 bytes are
    // enough.
    char digits[24];
    char* p = digits + sizeof digits;
    // The test comes after the body so that 0 still gives one digit, "0", and not an empty string.
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    return std::string(p, digits + sizeof digits);
}

std::string Str(int v)
{
    // Widened to long long before the minus, because the lowest int has no positive counterpart as
    // an int and negating it there would overflow.
    return v < 0 ? "-" + Str(static_cast<std::size_t>(-static_cast<long long>(v))) : Str(static_cast<std::size_t>(v));
}

// The walked layers' shapes, checked once: a layer reads the outputs of the
// one before (the sample's inputs for the first), and every walked neuron
// holds its bias weight.
struct Shape {
    std::size_t layers = 0;          // walked
    // One entry longer than first, so width[l] is what layer l reads and width[l + 1] what it
    // gives. A net of 2 inputs, 4 hidden neurons and 1 output, each neuron with a weight per input
    // and a bias, has width {2, 4, 1}, first {0, 4}, 17 weights (4 * 3 + 5) and widest 4.
    std::vector<std::size_t> width;  // width[l]: outputs of layer l - 1 (width[0]: inputs)
    std::vector<std::size_t> first;  // first[l]: index of layer l's first output in the buffers
    std::size_t weights = 0;         // walked weights
    std::size_t widest = 0;          // the most outputs of a layer
    std::size_t Outputs() const { return width.back(); }
};

// Walks the layers front to back, because a neuron can be judged only against the width of the
// layer before it, which the previous turn has stored. Everything that sizes or indexes a buffer
// later comes from the Shape returned here, so it must run before a Trainer is built or a layer
// evaluated.
Shape CheckNet(const char* call, const Net& net)
{
    const int walked = WalkedLayers(net);
    if (net.num_inputs < 0 || walked == 0)
        Refuse(call, "the net walks no layer or takes a negative number of inputs");
    // Sized once and filled in place: no standard library code is
    // instantiated here over standard types alone, which would be exported.
    Shape shape;
    shape.width = decltype(shape.width)(static_cast<std::size_t>(walked) + 1, 0);
    shape.first = decltype(shape.first)(static_cast<std::size_t>(walked), 0);
    shape.width[0] = static_cast<std::size_t>(net.num_inputs);
    std::size_t outputs = 0;
    for (int l = 0; l < walked; ++l) {
        const NeuronLayer& layer = net.layers[static_cast<std::size_t>(l)];
        if (!Evaluable(layer))
            Refuse(call, "layer " + Str(static_cast<std::size_t>(l)) + " counts more neurons than it holds");
        const std::size_t n = WalkedNeurons(layer);
        for (std::size_t j = 0; j < n; ++j)
            if (!Evaluable(layer.neurons[j], shape.width[static_cast<std::size_t>(l)]))
                Refuse(call, "layer " + Str(static_cast<std::size_t>(l)) + ", neuron " + Str(j) +
                                 " does not fit its inputs (no bias weight, fewer weights than it counts, or "
                                 "more inputs than the layer before gives)");
        // The running total is stored before this layer's neurons are added to it, which makes it
        // the index of the layer's first output.
        shape.first[shape.layers] = outputs;
        shape.width[shape.layers + 1] = n;
        ++shape.layers;
        outputs += n;
        if (n > shape.widest)
            shape.widest = n;
        // A second loop, run once every neuron of the layer has passed the check above, so the
        // cast is applied to accepted counts.
        for (std::size_t j = 0; j < n; ++j)
            shape.weights += static_cast<std::size_t>(layer.neurons[j].num_weights);
    }
    if (shape.Outputs() == 0)
        Refuse(call, "the net's last walked layer has no neurons");
    return shape;
}

void CheckSamples(const char* call, const Shape& shape, const SampleSet& samples)
{
    // The sign is tested before the cast: a negative count would turn into a huge unsigned one.
    if (samples.num_inputs < 0 || static_cast<std::size_t>(samples.num_inputs) != shape.width[0])
        Refuse(call, "the samples have " + Str(samples.num_inputs) + " inputs, the net takes " +
                         Str(shape.width[0]));
    if (samples.num_outputs <= 0 || static_cast<std::size_t>(samples.num_outputs) != shape.Outputs())
        Refuse(call, "the samples have " + Str(samples.num_outputs) + " targets, the net gives " +
                         Str(shape.Outputs()) + " outputs");
    // Size divides by num_outputs, which the check above has shown to be positive. It rounds down,
    // so 7 target values for 2 outputs count as 3 samples, and the comparison of 7 with 3 * 2
    // below refuses the leftover value.
    const std::size_t n = samples.Size();
    if (n == 0)
        Refuse(call, "the sample set is empty");
    if (samples.targets.size() != n * shape.Outputs())
        Refuse(call, "the targets hold " + Str(samples.targets.size()) + " values, not a multiple of " +
                         Str(shape.Outputs()));
    // By division: n * width could wrap around.
    const std::size_t width = shape.width[0], held = samples.inputs.size();
    // A net without inputs must come with an empty inputs vector; testing width first also keeps
    // the remainder and the division away from zero. With width 2 and 4 samples, 8 values pass: no
    // remainder, and 8 / 2 = 4.
    if (width == 0 ? held != 0 : held % width != 0 || held / width != n)
        Refuse(call, "the inputs hold " + Str(held) + " values, not " + Str(n) + " samples of " + Str(width));
    // Reads through the raw pointers of Input and Target, which stay in bounds only because both
    // vector lengths were verified above. The sample and position in the message count from 0.
    for (std::size_t s = 0; s < n; ++s) {
        for (std::size_t k = 0; k < shape.width[0]; ++k)
            if (!std::isfinite(samples.Input(s)[k]))
                Refuse(call, "sample " + Str(s) + ": input " + Str(k) + " is not finite");
        for (std::size_t k = 0; k < shape.Outputs(); ++k)
            if (!std::isfinite(samples.Target(s)[k]))
                Refuse(call, "sample " + Str(s) + ": target " + Str(k) + " is not finite");
    }
}

bool FinitePositive(float v)
{
    // NaN and both infinities fail isfinite, so the comparison sees ordinary numbers only.
    return std::isfinite(v) && v > 0.0f;
}

bool FiniteNonNegative(float v)
{
    return std::isfinite(v) && v >= 0.0f;
}

// Only the chosen algorithm's own parameters are looked at: a learning rate of 0 is refused for
// incremental and batch but passes unnoticed under RPROP, which does not use it. The limits after
// the branches hold for all three.
void CheckOptions(const TrainOptions& o)
{
    const char* call = "Train";
    if (o.algorithm == TrainAlgorithm::kIncremental || o.algorithm == TrainAlgorithm::kBatch) {
        if (!FinitePositive(o.learning_rate))
            Refuse(call, "the learning rate must be finite and positive");
        if (!FiniteNonNegative(o.momentum))
            Refuse(call, "the momentum must be finite and not negative");
    } else if (o.algorithm == TrainAlgorithm::kRprop) {
        const RpropParameters& r = o.rprop;
        if (!std::isfinite(r.increase) || !(r.increase > 1.0f))
            Refuse(call, "RPROP's increase must be finite and above 1");
        if (!FinitePositive(r.decrease) || !(r.decrease < 1.0f))
            Refuse(call, "RPROP's decrease must be above 0 and below 1");
        // The ordering is tested as well as each value, because StepRprop clamps growth only
        // against step_max and shrinking only against step_min; a start outside the two would not
        // be pulled back at once.
        if (!FiniteNonNegative(r.step_min) || !FinitePositive(r.step_initial) || !FinitePositive(r.step_max) ||
            !(r.step_min <= r.step_initial && r.step_initial <= r.step_max))
            Refuse(call, "RPROP's steps must be finite with 0 <= step_min <= step_initial <= step_max, "
                         "step_initial > 0");
    } else {
        // An enum class variable can still hold a value that is none of its enumerators, for
        // instance after a cast from an integer.
        Refuse(call, "not one of the algorithms");
    }
    if (o.max_epochs < 0)
        Refuse(call, "max_epochs must not be negative");
    if (!std::isfinite(o.target_mse) || o.target_mse < 0.0)
        Refuse(call, "the target MSE must be finite and not negative");
    if (!FiniteNonNegative(o.bit_fail_limit))
        Refuse(call, "the bit fail limit must be finite and not negative");
}

// Outputs of one layer's walked neurons from x (width values): the forward
// pass's own layer code, so each output has Update's bits. The net was checked
// before training began, so every layer evaluates.
void LayerOutputs(const NeuronLayer& layer, const float* x, std::size_t width, float* y, ForwardPath path)
{
    EvaluateLayer(layer, x, width, y, path);
}

// The error of one pass over samples: sum(e * e) with a 64-bit significand,
// rounding to nearest. Where long double is the x87's format that is its own
// arithmetic (the state is set for it), elsewhere the software's, which gives
// the same bits.
struct ErrorSum {
#if defined(QUARN_X87_LONG_DOUBLE)
    long double sum = 0.0L;
#else
    soft::Extended sum = soft::FromDouble(0.0);
#endif
    std::size_t terms = 0;
    std::size_t bit_fail = 0;
    std::size_t classification_errors = 0;

    // Adds one sample's outputs y against its targets t (n of each).
    void AddSample(const float* y, const float* t, std::size_t n, float limit)
    {
        // One flag per sample, so several bad outputs count once: with limit 0.35, errors of 0.4
        // and -0.5 in one sample add 1 to bit_fail. The comparison is strict, so an error equal to
        // the limit does not fail.
        bool fail = false;
        for (std::size_t k = 0; k < n; ++k) {
            const float e = Sub(t[k], y[k]);
#if defined(QUARN_X87_LONG_DOUBLE)
            // Two 24-bit significands give a product of at most 48 bits, which fits in 64; only
            // the addition rounds. Since additions round, the order of the samples can change the
            // last bits of the sum.
            sum += static_cast<long double>(e) * e;  // the product is exact
#else
            sum = soft::Add(sum, soft::Product(e, e));
#endif
            fail = fail || std::fabs(e) > limit;
        }
        terms += n;
        bit_fail += fail ? 1 : 0;
        if (Misclassified(y, t, n))
            ++classification_errors;
    }

    static bool Misclassified(const float* y, const float* t, std::size_t n)
    {
        // A single output has no largest to compare, so the two sides of 0.5 act as the classes,
        // with 0.5 itself on the upper side: y = 0.5 against t = 0.49 is an error.
        if (n == 1)
            return (y[0] >= 0.5f) != (t[0] >= 0.5f);
        std::size_t ym = 0, tm = 0;
        for (std::size_t k = 1; k < n; ++k) {
            // Strictly greater, so the first of equal values keeps the place: outputs 0.5, 0.5,
            // 0.2 choose index 0.
            if (y[k] > y[ym])
                ym = k;
            if (t[k] > t[tm])
                tm = k;
        }
        return ym != tm;
    }

    // Divides by outputs seen, not samples: 4 samples of 2 outputs divide by 8. At least one
    // sample must have been added, which the refusal of empty sets and of nets without outputs
    // ensures. Call it under the same floating-point state as the additions, since the division
    // and the conversion to double round too.
    double Mse() const
    {
#if defined(QUARN_X87_LONG_DOUBLE)
        double mse = static_cast<double>(sum / static_cast<long double>(terms));
        Settled(mse);
        return mse;
#else
        return soft::ToDouble(soft::Divide(sum, soft::FromDouble(static_cast<double>(terms))));
#endif
    }
};

// splitmix64: the shuffle's own generator, the same on every machine.
class ShuffleGenerator {
public:
    explicit ShuffleGenerator(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        // The state moves by a constant, wrapping modulo 2^64, and the mixing below works on a
        // copy. The n-th result therefore depends on nothing but the seed and n.
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Fisher-Yates from the last element down; j = draw mod (i + 1).
    void Shuffle(std::vector<std::size_t>& order)
    {
        // The test looks at i before the decrement, the body at i after it: 4 elements give i = 3,
        // 2, 1, and 0 or 1 elements give no turn and no draw. Each turn takes exactly one draw, so
        // the number of draws depends on the length alone.
        for (std::size_t i = order.size(); i-- > 1;) {
            const std::size_t j = static_cast<std::size_t>(Next() % (static_cast<std::uint64_t>(i) + 1));
            std::swap(order[i], order[j]);
        }
    }

private:
    std::uint64_t state_;
};

// Everything one Train call works with beside the net.
class Trainer {
public:
    // Keeps references to shape, samples and options and raw pointers into the net, so all four
    // must outlive the Trainer and the net's layer, neuron and weight vectors must not reallocate
    // meanwhile. The buffers are all sized here; Epoch then reuses them without allocating.
    Trainer(Net& net, const Shape& shape, const SampleSet& samples, const TrainOptions& options, ForwardPath path)
        : shape_(shape), samples_(samples), o_(options), path_(path), loops_(ChooseBackward(path))
    {
        layers_ = decltype(layers_)(shape_.layers, nullptr);
        for (std::size_t l = 0; l < shape_.layers; ++l)
            layers_[l] = &net.layers[l];
        const std::size_t outputs = shape_.first.back() + shape_.Outputs();
        y_ = decltype(y_)(outputs, 0.0f);
        d_ = decltype(d_)(outputs, 0.0f);
        a_ = decltype(a_)(shape_.widest, 0.0f);
        b_ = decltype(b_)(shape_.widest > shape_.width[0] ? shape_.widest : shape_.width[0], 0.0f);
        // Which arrays exist depends on the algorithm, and later code takes an empty previous_ to
        // mean no momentum. Every walked neuron has a bias weight, so an array that is wanted is
        // never empty.
        if (o_.algorithm != TrainAlgorithm::kRprop && o_.momentum > 0.0f)
            previous_ = decltype(previous_)(shape_.weights, 0.0f);
        if (o_.algorithm != TrainAlgorithm::kIncremental)
            gradient_ = decltype(gradient_)(shape_.weights, 0.0f);
        if (o_.algorithm == TrainAlgorithm::kRprop) {
            step_ = decltype(step_)(shape_.weights, o_.rprop.step_initial);
            sign_ = decltype(sign_)(shape_.weights, 0);
        }
        // Row pointers in walking order, and the layers cut into runs of
        // neurons with the same number of weights, which the loops take at once.
        const std::size_t neurons = outputs;
        weight_rows_ = decltype(weight_rows_)(neurons, nullptr);
        gradient_rows_ = decltype(gradient_rows_)(neurons, nullptr);
        previous_rows_ = decltype(previous_rows_)(neurons, nullptr);
        std::size_t k = 0, row = 0;
        for (std::size_t l = 0; l < shape_.layers; ++l) {
            const std::size_t n = shape_.width[l + 1];
            for (std::size_t j = 0; j < n; ++j, ++row) {
                Neuron& neuron = layers_[l]->neurons[j];
                const std::size_t held = static_cast<std::size_t>(neuron.num_weights);
                // A run ends at a layer's end or where the weight count changes. Neurons holding
                // 5, 5 and 3 weights give two runs: count 2 with m 4, then first 2, count 1 with m
                // 2. Testing j == 0 first also keeps back() from being called while there are no
                // runs.
                if (j == 0 || held != runs_.back().m + 1)
                    runs_.push_back({l, j, 0, held - 1, row});
                ++runs_.back().count;
                weight_rows_[row] = neuron.weights.data();
                // Rows point into gradient_ and previous_, so these two must not be resized after
                // this loop. Where an array is not used its rows stay null.
                if (!gradient_.empty())
                    gradient_rows_[row] = &gradient_[k];
                if (!previous_.empty())
                    previous_rows_[row] = &previous_[k];
                k += held;
            }
        }
        // Starts as the order given. It is not reset between epochs: each shuffle permutes what
        // the last one left, so an epoch's order follows from the seed and the number of epochs
        // before it.
        order_ = decltype(order_)(samples_.Size());
        for (std::size_t s = 0; s < order_.size(); ++s)
            order_[s] = s;
    }

    // One epoch: its error over the forward passes.
    ErrorSum Epoch(ShuffleGenerator* shuffle)
    {
        if (shuffle != nullptr)
            shuffle->Shuffle(order_);
        ErrorSum error;
        const std::size_t last = layers_.size() - 1;
        for (std::size_t s : order_) {
            const float* x = samples_.Input(s);
            const float* t = samples_.Target(s);
            // The order of these steps matters. The error is taken from outputs computed before
            // this sample's step, and Deltas finishes every layer before a weight moves, because
            // it reads the weights of the layer above.
            Forward(x);
            error.AddSample(&y_[shape_.first[last]], t, shape_.Outputs(), o_.bit_fail_limit);
            Deltas(t);
            if (o_.algorithm == TrainAlgorithm::kIncremental)
                StepIncremental(x);
            else
                AddGradient(x);
        }
        // Batch and RPROP leave the weights alone during the loop above, so all samples of the
        // epoch see the same weights, and the summed gradient is applied once here.
        if (o_.algorithm == TrainAlgorithm::kBatch)
            StepBatch();
        else if (o_.algorithm == TrainAlgorithm::kRprop)
            StepRprop();
        return error;
    }

    bool WeightsFinite() const
    {
        // Goes up to and including r.m, since a row holds m input weights and the bias.
        for (const Run& r : runs_)
            for (std::size_t j = 0; j < r.count; ++j)
                for (std::size_t i = 0; i <= r.m; ++i)
                    if (!std::isfinite(weight_rows_[r.row + j][i]))
                        return false;
        return true;
    }

private:
    // Neurons first ... first + count - 1 of a layer, each with m input
    // weights; their rows start at weight_rows_[row].
    struct Run {
        // m leaves out the bias, so each row has m + 1 weights. first counts within the layer and
        // finds d, while row counts over all walked neurons and finds the pointers.
        std::size_t layer, first, count, m, row;
    };

    const float* LayerInput(std::size_t l, const float* x) const
    {
        // Points into y_, so for layers after the first it is valid only once Forward has run for
        // the current sample.
        return l == 0 ? x : &y_[shape_.first[l - 1]];
    }

    void Forward(const float* x)
    {
        for (std::size_t l = 0; l < layers_.size(); ++l)
            LayerOutputs(*layers_[l], LayerInput(l, x), shape_.width[l], &y_[shape_.first[l]], path_);
    }

    // d for every neuron, from the last layer back, with the weights as they are.
    void Deltas(const float* t)
    {
        const std::size_t last = layers_.size() - 1;
        {
            const float* y = &y_[shape_.first[last]];
            float* d = &d_[shape_.first[last]];
            // The factor y * (1 - y) is the slope of the logistic function expressed by its
            // output. With t = 1 and y = 0.5, d = 0.5 * 0.25 = 0.125. As the error is t - y, a
            // positive d asks for a larger output, which is why the steps add to the weights.
            for (std::size_t j = 0; j < shape_.Outputs(); ++j)
                d[j] = Mul(Sub(t[j], y[j]), Mul(y[j], Sub(1.0f, y[j])));
        }
        // One past the last run not yet used. The runs lie in layer order, so going back through
        // the layers consumes them from the end, and r moves to the start of each layer once it is
        // done.
        std::size_t r = runs_.size();
        // Stops before layer 0, as the sample's inputs are not neurons and need no d.
        for (std::size_t l = last; l > 0; --l) {
            const std::size_t below = shape_.width[l];
            float* b = b_.data();
            // add_back accumulates over all runs of the layer, so the sums must be cleared once
            // per layer, not per run. An input that no neuron of this layer reads keeps 0, and the
            // d derived from it is 0 too.
            for (std::size_t i = 0; i < below; ++i)
                b[i] = 0.0f;
            // The layer's runs, first to last, so that each b[i] takes the neurons in order.
            std::size_t first_run = r;
            while (first_run > 0 && runs_[first_run - 1].layer == l)
                --first_run;
            for (std::size_t q = first_run; q < r; ++q) {
                const Run& run = runs_[q];
                loops_.add_back(b, &d_[shape_.first[l] + run.first], &weight_rows_[run.row], run.count, run.m);
            }
            r = first_run;
            const float* y = &y_[shape_.first[l - 1]];
            float* dl = &d_[shape_.first[l - 1]];
            for (std::size_t i = 0; i < below; ++i)
                dl[i] = Mul(b[i], Mul(y[i], Sub(1.0f, y[i])));
        }
    }

    void StepIncremental(const float* x)
    {
        const float rate = o_.learning_rate;
        for (const Run& run : runs_) {
            // These d were all computed before the first weight changed, and the inputs come from
            // the forward pass already made, so the updates of earlier runs do not influence later
            // ones.
            const float* d = &d_[shape_.first[run.layer] + run.first];
            for (std::size_t j = 0; j < run.count; ++j)
                a_[j] = Mul(rate, d[j]);
            const float* in = LayerInput(run.layer, x);
            // Without momentum the step is the same outer product as the gradient's, with rate * d
            // in place of d, so add_outer writes straight into the weights.
            if (previous_.empty())
                loops_.add_outer(&weight_rows_[run.row], a_.data(), run.count, in, run.m);
            else
                loops_.step_momentum(&weight_rows_[run.row], &previous_rows_[run.row], a_.data(), run.count,
                                     o_.momentum, in, run.m);
        }
    }

    void AddGradient(const float* x)
    {
        for (const Run& run : runs_)
            loops_.add_outer(&gradient_rows_[run.row], &d_[shape_.first[run.layer] + run.first], run.count,
                             LayerInput(run.layer, x), run.m);
    }

    // Calls f(w, k) for every walked weight w, k its index in walking order.
    template <class F>
    void ForEachWeight(F f)
    {
        // Counts exactly as the constructor did when it handed out the gradient rows, so k finds
        // the same weight in gradient_, previous_, step_ and sign_. In a 2-4-1 net with full rows
        // of 3 weights, the output neuron's first weight has k = 12.
        std::size_t k = 0;
        for (const Run& run : runs_)
            for (std::size_t j = 0; j < run.count; ++j) {
                float* w = weight_rows_[run.row + j];
                for (std::size_t i = 0; i <= run.m; ++i)
                    f(w[i], k + i);
                k += run.m + 1;
            }
    }

    void StepBatch()
    {
        // Averages over the samples: rate 0.7 with 4 samples gives about 0.175 per unit of summed
        // gradient.
        const float c = Div(o_.learning_rate, static_cast<float>(samples_.Size()));
        const float mom = o_.momentum;
        ForEachWeight([&](float& w, std::size_t k) {
            float s = Mul(c, gradient_[k]);
            // previous_ is allocated only for positive momentum, so this test also guards the
            // index. What is stored is the whole step, momentum part included, so older steps fade
            // by the factor mom each epoch.
            if (mom > 0.0f) {
                s = Add(s, Mul(mom, previous_[k]));
                previous_[k] = s;
            }
            w = Add(w, s);
            // Cleared here because AddGradient only ever adds; the next epoch's sum must start
            // from zero.
            gradient_[k] = 0.0f;
        });
    }

    void StepRprop()
    {
        const RpropParameters& r = o_.rprop;
        ForEachWeight([&](float& w, std::size_t k) {
            float g = gradient_[k];
            const int sign = g > 0.0f ? 1 : (g < 0.0f ? -1 : 0);
            float step = step_[k];
            // The product is positive for equal signs, negative for opposite ones and 0 when
            // either is 0, in which case the step stays as it is. That covers the first epoch,
            // where every stored sign is 0 and step_initial is used unchanged.
            if (sign * sign_[k] > 0) {
                step = Mul(step, r.increase);
                if (step > r.step_max)
                    step = r.step_max;
            } else if (sign * sign_[k] < 0) {
                step = Mul(step, r.decrease);
                if (step < r.step_min)
                    step = r.step_min;
                // Zeroing g skips the move for this epoch and stores sign 0 below, so the next
                // epoch moves by the reduced step without changing it again. With the default
                // factors, a step of 0.1 grows to 0.12 while the sign holds; a flip cuts it to
                // 0.06 and the weight waits one epoch.
                g = 0.0f;
            }
            // Only the sign of g decides the direction; its size has no influence on how far the
            // weight moves.
            if (g > 0.0f)
                w = Add(w, step);
            else if (g < 0.0f)
                w = Sub(w, step);
            step_[k] = step;
            sign_[k] = static_cast<signed char>(g > 0.0f ? 1 : (g < 0.0f ? -1 : 0));
            gradient_[k] = 0.0f;
        });
    }

    const Shape& shape_;
    const SampleSet& samples_;
    const TrainOptions& o_;
    const ForwardPath path_;
    const BackwardKernel& loops_;
    std::vector<NeuronLayer*> layers_;
    std::vector<Run> runs_;
    // Indexed by Run::row plus the position in the run. The weight rows point into the net itself,
    // so a step changes the caller's net directly.
    std::vector<float*> weight_rows_, gradient_rows_, previous_rows_;  // per walked neuron
    std::vector<float> y_, d_;                                         // outputs and d of every walked neuron
    std::vector<float> a_, b_;                                         // a run's rate * d; b of one layer
    std::vector<float> previous_;                                      // momentum: each weight's last step
    std::vector<float> gradient_;                                      // batch and RPROP: G
    std::vector<float> step_;                                          // RPROP: each weight's step
    std::vector<signed char> sign_;                                    // RPROP: the sign of each weight's previous G
    std::vector<std::size_t> order_;                                   // the samples in the order visited
};

}  // namespace

TrainResult TrainOnPath(Net& net, const SampleSet& samples, const TrainOptions& options, ForwardPath path)
{
    // All three checks come before the first write to the net, so a refused call leaves every
    // weight as it was. The shape is needed first, as the samples are measured against it.
    const Shape shape = CheckNet("Train", net);
    CheckSamples("Train", shape, samples);
    CheckOptions(options);
    // The options as checked: the callback may change the caller's meanwhile.
    TrainOptions settings = options;
    // The copy is for the numbers only; the callback itself is called through the caller's options
    // below.
    settings.on_epoch = nullptr;

    TrainResult result;
    if (options.max_epochs == 0) {
        // With no epoch to run, the result describes the weights as they stand; epochs stays 0 and
        // the reason kMaxEpochs.
        const Evaluation e = EvaluateOnPath(net, samples, options.bit_fail_limit, path);
        result.mse = e.mse;
        result.bit_fail = e.bit_fail;
        return result;
    }
    Trainer trainer(net, shape, samples, settings, path);
    // Created once, outside the loop, so its state carries on and successive epochs draw different
    // numbers.
    ShuffleGenerator shuffle(settings.shuffle_seed);
    for (int epoch = 1; epoch <= settings.max_epochs; ++epoch) {
        bool finite;
        {
            // Only the epoch's own arithmetic under the kernel's state: the
            // callback runs under the caller's.
            const FpEnvironment fp;
            const ErrorSum error = trainer.Epoch(settings.shuffle ? &shuffle : nullptr);
            result.mse = error.Mse();
            result.bit_fail = error.bit_fail;
            Settled(result.mse);
            // Both tests are needed: the epoch's MSE was measured before its last step, so a
            // weight can overflow in that step while the MSE is still finite.
            finite = trainer.WeightsFinite() && std::isfinite(result.mse);
        }
        result.epochs = epoch;
        // An empty callback counts as consent. It is called before the reasons are examined, so it
        // also sees the epoch that overflowed or reached the target.
        const bool go_on = !options.on_epoch || options.on_epoch(epoch, result.mse);
        if (!finite) {
            result.reason = StopReason::kOverflow;
            result.overflow = true;
            break;
        }
        if (result.mse <= settings.target_mse) {
            result.reason = StopReason::kTargetMse;
            break;
        }
        if (!go_on) {
            result.reason = StopReason::kCallback;
            break;
        }
    }
    return result;
}

Evaluation EvaluateOnPath(const Net& net, const SampleSet& samples, float bit_fail_limit, ForwardPath path)
{
    const Shape shape = CheckNet("Evaluate", net);
    CheckSamples("Evaluate", shape, samples);
    if (!FiniteNonNegative(bit_fail_limit))
        Refuse("Evaluate", "the bit fail limit must be finite and not negative");
    // Laid out like the Trainer's outputs, all layers end to end, and reused for each sample. For
    // widths 4 and 1 it holds 5 floats, the net's output at index 4.
    std::vector<float> y(shape.first.back() + shape.Outputs());
    ErrorSum error;
    double mse;
    {
        // One state for the whole pass, since no callback interrupts it. Mse is called before the
        // block closes because it rounds as well.
        const FpEnvironment fp;
        for (std::size_t s = 0; s < samples.Size(); ++s) {
            const float* x = samples.Input(s);
            for (std::size_t l = 0; l < shape.layers; ++l)
                LayerOutputs(net.layers[l], l == 0 ? x : &y[shape.first[l - 1]], shape.width[l], &y[shape.first[l]], path);
            error.AddSample(&y[shape.first.back()], samples.Target(s), shape.Outputs(), bit_fail_limit);
        }
        mse = error.Mse();
    }
    Evaluation e;
    e.mse = mse;
    e.bit_fail = error.bit_fail;
    e.classification_errors = error.classification_errors;
    e.samples = samples.Size();
    return e;
}

}  // namespace detail

const char* AlgorithmName(TrainAlgorithm algorithm)
{
    switch (algorithm) {
    case TrainAlgorithm::kIncremental: return "incremental";
    case TrainAlgorithm::kBatch: return "batch";
    case TrainAlgorithm::kRprop: return "rprop";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

bool AlgorithmFromName(const std::string& name, TrainAlgorithm* algorithm)
{
    // Compares with AlgorithmName's own strings, so the two directions cannot disagree. The match
    // is exact, including case, and *algorithm is written only when it succeeds. A new algorithm
    // has to be added to this list too.
    for (TrainAlgorithm a : {TrainAlgorithm::kIncremental, TrainAlgorithm::kBatch, TrainAlgorithm::kRprop})
        if (name == AlgorithmName(a)) {
            *algorithm = a;
            return true;
        }
    return false;
}

const char* StopReasonName(StopReason reason)
{
    switch (reason) {
    case StopReason::kMaxEpochs: return "max epochs";
    case StopReason::kTargetMse: return "target MSE";
    case StopReason::kCallback: return "callback";
    case StopReason::kOverflow: return "overflow";
    }
    return "?";
}

SampleSet::SampleSet(int num_inputs_, int num_outputs_) : num_inputs(num_inputs_), num_outputs(num_outputs_) {}

void SampleSet::Add(const std::vector<float>& input, const std::vector<float>& target)
{
    // Both lengths are checked before either vector grows, so a refused sample leaves the set
    // unchanged. Size() in the message is the index the sample would have had.
    if (num_inputs < 0 || input.size() != static_cast<std::size_t>(num_inputs))
        throw std::invalid_argument("quarn::SampleSet::Add: sample " + detail::Str(Size()) + " has " +
                                    detail::Str(input.size()) + " inputs, the set " +
                                    detail::Str(num_inputs));
    if (num_outputs <= 0 || target.size() != static_cast<std::size_t>(num_outputs))
        throw std::invalid_argument("quarn::SampleSet::Add: sample " + detail::Str(Size()) + " has " +
                                    detail::Str(target.size()) + " targets, the set " +
                                    detail::Str(num_outputs));
    inputs.insert(inputs.end(), input.begin(), input.end());
    targets.insert(targets.end(), target.begin(), target.end());
}

std::size_t SampleSet::Size() const
{
    // Counted from the targets, because a set may have no inputs per sample but needs at least one
    // output. An incomplete sample at the end is not counted.
    return num_outputs > 0 ? targets.size() / static_cast<std::size_t>(num_outputs) : 0;
}

TrainResult Train(Net& net, const SampleSet& samples, const TrainOptions& options)
{
    return detail::TrainOnPath(net, samples, options, detail::ChosenPath());
}

Evaluation Evaluate(const Net& net, const SampleSet& samples, float bit_fail_limit)
{
    return detail::EvaluateOnPath(net, samples, bit_fail_limit, detail::ChosenPath());
}

void RandomizeWeights(Net& net, std::uint32_t seed, float scale)
{
    if (!std::isfinite(scale) || !(scale > 0.0f))
        throw std::invalid_argument("quarn::RandomizeWeights: the scale must be finite and positive");
    // The process generator's recurrence (random.h), on a state of this call's own.
    std::uint32_t state = seed;
    const auto draw = [&state] {
        // Unsigned arithmetic, so the product wraps modulo 2^32 by definition. The result is bits
        // 16 to 30 of the state, a number from 0 to 32767.
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFFu);
    };
    const detail::FpEnvironment fp;
    const int walked = detail::WalkedLayers(net);
    for (int l = 0; l < walked; ++l) {
        NeuronLayer& layer = net.layers[static_cast<std::size_t>(l)];
        for (std::size_t j = 0; j < detail::WalkedNeurons(layer); ++j) {
            Neuron& neuron = layer.neurons[j];
            for (std::size_t k = 0; k < detail::WalkedWeights(neuron); ++k) {
                // Two statements, because C++ does not fix which operand of a minus is evaluated
                // first, and swapped draws would flip the weight's sign. From seed 0 the draws are
                // 38 and 7719, so the first weight is -7681 / kRandomMax, times the scale.
                const int r1 = draw();
                const int r2 = draw();
                // The difference lies within -32767 to 32767, which a float holds exactly, so the
                // division is the first operation that rounds. Every weight takes two draws in
                // walking order; visiting the weights in another order would give different nets
                // for the same seed.
                const float w = detail::Div(static_cast<float>(r1 - r2), static_cast<float>(kRandomMax));
                neuron.weights[k] = scale == 1.0f ? w : detail::Mul(w, scale);
            }
        }
    }
}

}  // namespace quarn
