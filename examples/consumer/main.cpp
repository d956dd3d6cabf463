// Builds the default network and runs one forward pass, then teaches a 2-4-1
// network XOR.
#include <cstdio>
#include <vector>

#include <quarn/net.h>
#include <quarn/train.h>

int main()
{
    quarn::Net net;  // 2 inputs, 2 outputs, 2 hidden layers of 3 neurons
    std::printf("weights: %d\n", net.GetNumberOfWeights());

    const std::vector<float> out = net.Update({0.5f, -0.25f});
    std::printf("outputs:");
    for (float v : out)
        std::printf(" %.9g", static_cast<double>(v));
    std::printf("\n");

    quarn::SampleSet xor_set(2, 1);
    xor_set.Add({0, 0}, {0});
    xor_set.Add({0, 1}, {1});
    xor_set.Add({1, 0}, {1});
    xor_set.Add({1, 1}, {0});
    quarn::Net xor_net(2, 1, 1, 4);
    quarn::RandomizeWeights(xor_net, 7);
    quarn::TrainOptions options;  // RPROP
    options.max_epochs = 500;
    options.target_mse = 0.001;
    const quarn::TrainResult r = quarn::Train(xor_net, xor_set, options);
    const quarn::Evaluation e = quarn::Evaluate(xor_net, xor_set);
    std::printf("xor: %d epochs, MSE %.6f, %zu errors\n", r.epochs, e.mse, e.classification_errors);
    return out.size() == 2 && e.classification_errors == 0 ? 0 : 1;
}
