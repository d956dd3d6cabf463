// Training: the checks, the epochs and the rules of train.h.
#include "train.h"

#include <stdexcept>

namespace quarn {

const char* AlgorithmName(TrainAlgorithm algorithm)
{
    switch (algorithm) {
    case TrainAlgorithm::kIncremental: return "incremental";
    case TrainAlgorithm::kBatch: return "batch";
    case TrainAlgorithm::kRprop: return "rprop";
    }
    return "?";
}

bool AlgorithmFromName(const std::string& name, TrainAlgorithm* algorithm)
{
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
    if (num_inputs < 0 || input.size() != static_cast<std::size_t>(num_inputs))
        throw std::invalid_argument("SampleSet::Add: sample " + std::to_string(Size()) + " has " +
                                    std::to_string(input.size()) + " inputs, the set " + std::to_string(num_inputs));
    if (num_outputs <= 0 || target.size() != static_cast<std::size_t>(num_outputs))
        throw std::invalid_argument("SampleSet::Add: sample " + std::to_string(Size()) + " has " +
                                    std::to_string(target.size()) + " targets, the set " + std::to_string(num_outputs));
    inputs.insert(inputs.end(), input.begin(), input.end());
    targets.insert(targets.end(), target.begin(), target.end());
}

std::size_t SampleSet::Size() const
{
    return num_outputs > 0 ? targets.size() / static_cast<std::size_t>(num_outputs) : 0;
}

TrainResult Train(Net&, const SampleSet&, const TrainOptions&)
{
    throw std::logic_error("quarn::Train: not yet");
}

Evaluation Evaluate(const Net&, const SampleSet&, float)
{
    throw std::logic_error("quarn::Evaluate: not yet");
}

void RandomizeWeights(Net&, std::uint32_t) {}

}  // namespace quarn
