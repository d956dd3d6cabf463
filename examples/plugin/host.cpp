// Loads a plugin that uses the kernel and runs it on this thread and on
// another, which must give the same outputs.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PLUGIN.so\n", argv[0]);
        return 2;
    }
    // RTLD_NOW resolves the plugin's undefined functions here, so a missing one fails the load
    // rather than a later call; RTLD_LOCAL keeps its symbols out of lookups by libraries loaded
    // afterwards.
    void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) {
        std::fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    using Run = int (*)(float*, int);
    using Version = const char* (*)();
    const auto run = reinterpret_cast<Run>(dlsym(plugin, "quarn_plugin_run"));
    const auto version = reinterpret_cast<Version>(dlsym(plugin, "quarn_plugin_kernel_version"));
    if (run == nullptr || version == nullptr) {
        std::fprintf(stderr, "dlsym: %s\n", dlerror());
        return 1;
    }

    // Zeros fail the range check below, so an output the plugin never wrote cannot pass.
    float here[2] = {}, there[2] = {};
    const int n_here = run(here, 2);
    int n_there = 0;
    std::thread other([&] { n_there = run(there, 2); });
    // The join must come before n_there and there are read, since the other thread writes both.
    other.join();

    std::printf("kernel %s\noutputs: %.9g %.9g\n", version(), static_cast<double>(here[0]),
                static_cast<double>(here[1]));
    bool ok = n_here == 2 && n_there == 2 && std::memcmp(here, there, sizeof here) == 0;
    for (float y : here)
        ok = ok && y > 0.0f && y < 1.0f;
    // Both function pointers lead into the plugin, so their last call has to come before this.
    dlclose(plugin);
    if (!ok)
        std::fprintf(stderr, "expected the same two outputs in (0, 1) on both threads\n");
    return ok ? 0 : 1;
}
