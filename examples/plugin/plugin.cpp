// The plugin: C functions that a program finds with dlsym, and behind them
// the network kernel, linked in.
#include <cstring>
#include <vector>

#include <quarn/net.h>
#include <quarn/version.h>

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// The kernel's version the plugin was built with.
PLUGIN_EXPORT const char* quarn_plugin_kernel_version()
{
    return QUARN_KERNEL_VERSION;
}

// One forward pass with every input 0.5, of a network made on the first call
// and shared by every thread after that. Writes at most `capacity` outputs
// and returns how many there are.
PLUGIN_EXPORT int quarn_plugin_run(float* outputs, int capacity)
{
    // 300 hidden neurons: more than Update keeps on the stack, so that its
    // thread-local buffer is used inside the plugin too.
    static const quarn::Net net(300, 2, 1, 300);
    const std::vector<float> y = net.Update(std::vector<float>(300, 0.5f));
    const int n = static_cast<int>(y.size());
    std::memcpy(outputs, y.data(), sizeof(float) * static_cast<std::size_t>(n < capacity ? n : capacity));
    return n;
}
