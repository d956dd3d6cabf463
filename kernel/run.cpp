/*
 * Decides, before a forward pass, whether a net can take an input of a given length, and puts the
 * answer into words. CheckRun follows the layers from front to back, carrying the number of values
 * each one hands on, and stops at the first broken rule. Failure packs that rule with its place
 * and two numbers, which Explain later sets into a sentence. The net is only read, and no weight's
 * value is looked at.
 */
#include "run.h"

#include <cstdio>

#include "walk.h"

namespace quarn {

namespace {

// layer and neuron are -1 where the failure has no such place. For kTooManyInputs, wanted is what
// the neuron reads and found what it is given.
RunCheck Failure(RunFailure failure, int layer, int neuron, long long wanted, long long found)
{
    RunCheck check;
    check.failure = failure;
    check.layer = layer;
    check.neuron = neuron;
    check.wanted = wanted;
    check.found = found;
    return check;
}

}  // namespace

// The rules are the forward pass's (internal.h: Evaluable and the walk), in
// its order, one at a time so that each failure can be told apart.
RunCheck CheckRun(const Net& net, std::size_t input_length)
{
    // A negative num_inputs converts to a huge size_t that a huge input_length could equal, so the
    // sign is tested as well.
    if (input_length != static_cast<std::size_t>(net.num_inputs) || net.num_inputs < 0)
        return Failure(RunFailure::kInputLength, -1, -1, net.num_inputs, static_cast<long long>(input_length));
    const int walked = detail::WalkedLayers(net);
    // The sum is formed in long long, so num_hidden_layers at INT_MAX does not overflow.
    if (walked == 0)
        return Failure(RunFailure::kNoLayer, -1, -1, static_cast<long long>(net.num_hidden_layers) + 1,
                       static_cast<long long>(net.layers.size()));
    const NeuronLayer& last = net.layers[static_cast<std::size_t>(walked - 1)];
    // Tested before the loop, so a net without outputs is reported as such even when an earlier
    // layer is broken too.
    if (last.num_neurons <= 0)
        return Failure(RunFailure::kNoOutputs, walked - 1, -1, 1, last.num_neurons);

    // The values the current layer may read. With 2 inputs and layers of 3 and 1 neurons it goes
    // 2, 3, 1.
    std::size_t width = input_length;
    for (int i = 0; i < walked; ++i) {
        const NeuronLayer& layer = net.layers[static_cast<std::size_t>(i)];
        if (!detail::Evaluable(layer))
            return Failure(RunFailure::kMissingNeurons, i, -1, layer.num_neurons,
                           static_cast<long long>(layer.neurons.size()));
        const std::size_t count = detail::WalkedNeurons(layer);
        for (std::size_t j = 0; j < count; ++j) {
            const Neuron& neuron = layer.neurons[j];
            const int at = static_cast<int>(j);
            // Must come before the casts below, where a count of 0 or less would wrap to a huge
            // size.
            if (neuron.num_weights <= 0)
                return Failure(RunFailure::kNoBiasWeight, i, at, 1, neuron.num_weights);
            if (static_cast<std::size_t>(neuron.num_weights) > neuron.weights.size())
                return Failure(RunFailure::kMissingWeights, i, at, neuron.num_weights,
                               static_cast<long long>(neuron.weights.size()));
            // The bias weight reads no input, hence the - 1: at width 2, 3 weights pass and 4 fail
            // with wanted 3, found 2. Reading fewer inputs than the width is allowed.
            if (static_cast<std::size_t>(neuron.num_weights - 1) > width)
                return Failure(RunFailure::kTooManyInputs, i, at, neuron.num_weights - 1,
                               static_cast<long long>(width));
        }
        width = count;
    }
    RunCheck check;
    check.outputs = width;
    return check;
}

const char* FailureName(RunFailure failure)
{
    switch (failure) {
    case RunFailure::kNone: return "none";
    case RunFailure::kInputLength: return "input length";
    case RunFailure::kNoLayer: return "no layer";
    case RunFailure::kNoOutputs: return "no outputs";
    // CheckRun does not return this one, as it is told no buffer size.
    case RunFailure::kOutputSpace: return "output space";
    case RunFailure::kMissingNeurons: return "missing neurons";
    case RunFailure::kNoBiasWeight: return "no bias weight";
    case RunFailure::kMissingWeights: return "missing weights";
    case RunFailure::kTooManyInputs: return "too many inputs";
    }
    // Reached only by a value outside the cases above.
    return "?";
}

std::string Explain(const RunCheck& c)
{
    // The initial text stands when no case matches; snprintf cuts a longer message to fit.
    char text[160] = "unknown failure";
    switch (c.failure) {
    case RunFailure::kNone:
        std::snprintf(text, sizeof text, "runs: %zu outputs", c.outputs);
        break;
    case RunFailure::kInputLength:
        std::snprintf(text, sizeof text, "the input has %lld values, but num_inputs is %lld", c.found, c.wanted);
        break;
    case RunFailure::kNoLayer:
        std::snprintf(text, sizeof text, "walks no layer: num_hidden_layers + 1 is %lld, %lld layers held", c.wanted,
                      c.found);
        break;
    case RunFailure::kNoOutputs:
        std::snprintf(text, sizeof text, "the last walked layer, layer %d, counts %lld neurons: no outputs", c.layer,
                      c.found);
        break;
    case RunFailure::kOutputSpace:
        std::snprintf(text, sizeof text, "the buffer holds %lld values, but there are %lld outputs", c.found,
                      c.wanted);
        break;
    case RunFailure::kMissingNeurons:
        std::snprintf(text, sizeof text, "layer %d counts %lld neurons, but holds %lld", c.layer, c.wanted, c.found);
        break;
    case RunFailure::kNoBiasWeight:
        std::snprintf(text, sizeof text, "layer %d neuron %d counts %lld weights: not even its bias weight", c.layer,
                      c.neuron, c.found);
        break;
    case RunFailure::kMissingWeights:
        std::snprintf(text, sizeof text, "layer %d neuron %d counts %lld weights, but holds %lld", c.layer, c.neuron,
                      c.wanted, c.found);
        break;
    case RunFailure::kTooManyInputs:
        std::snprintf(text, sizeof text, "layer %d neuron %d reads %lld inputs, but layer %d is given %lld", c.layer,
                      c.neuron, c.wanted, c.layer, c.found);
        break;
    }
    return text;
}

}  // namespace quarn
