// Builds the default network and runs one forward pass.
#include <cstdio>
#include <vector>

#include <quarn/net.h>

int main()
{
    quarn::Net net;  // 2 inputs, 2 outputs, 2 hidden layers of 3 neurons
    std::printf("weights: %d\n", net.GetNumberOfWeights());

    const std::vector<float> out = net.Update({0.5f, -0.25f});
    std::printf("outputs:");
    for (float v : out)
        std::printf(" %.9g", static_cast<double>(v));
    std::printf("\n");
    return out.size() == 2 ? 0 : 1;
}
