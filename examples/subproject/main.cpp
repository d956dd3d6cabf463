// Checks that the default network runs on two inputs, then runs it into a
// buffer of its own: no vector is made.
#include <cstdio>

#include <quarn/net.h>
#include <quarn/run.h>
#include <quarn/version.h>

int main()
{
    const quarn::Net net;  // 2 inputs, 2 outputs, 2 hidden layers of 3 neurons
    const float x[2] = {0.5f, -0.25f};
    const quarn::RunCheck check = quarn::CheckRun(net, 2);
    if (!check) {
        std::fprintf(stderr, "cannot run: %s\n", quarn::Explain(check).c_str());
        return 1;
    }
    float y[2];
    const quarn::RunResult r = quarn::Run(net, x, 2, y, 2);
    if (!r)
        return 1;
    std::printf("kernel %s\noutputs:", QUARN_KERNEL_VERSION);
    for (std::size_t i = 0; i < r.outputs; ++i)
        std::printf(" %.9g", static_cast<double>(y[i]));
    std::printf("\n");
    return 0;
}
