// libFuzzer harness for the net file reader. A net read must be one its
// writer describes, give the same text again after a second round, and run;
// a refusal must be a FileFormatError that left the caller's net and
// metadata alone. Anything else aborts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net_file.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "net_file_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quarn::Net net(1, 1, 1, 1);
    const std::vector<float> before = net.GetWeights();
    quarn::NetMetadata meta = {{"sentinel", "1"}};
    try {
        quarn::ParseNet(text, "f.net", net, &meta);
    } catch (const quarn::FileFormatError& e) {
        if (e.Line() < 1 || std::string(e.what()).rfind("f.net:" + std::to_string(e.Line()) + ": ", 0) != 0)
            Fail("a refusal without its file and line");
        if (net.num_inputs != 1 || net.layers.size() != 2 || net.GetWeights() != before || meta.size() != 1 || meta[0].first != "sentinel")
            Fail("a refusal that changed the caller's net");
        return 0;
    }
    // Accepted: the writer describes it (or this throws), and its text is a fixed point.
    const std::string once = quarn::FormatNet(net, meta);
    quarn::Net again(1, 1, 1, 1);
    quarn::NetMetadata meta_again;
    quarn::ParseNet(once, "again", again, &meta_again);
    if (quarn::FormatNet(again, meta_again) != once || meta_again != meta)
        Fail("a second round trip that changed the file");
    if (net.GetNumberOfWeights() < 4096 && net.num_inputs < 4096 && net.num_hidden_layers >= 1 && net.num_outputs > 0)
        if (net.Update(std::vector<float>(static_cast<std::size_t>(net.num_inputs), 0.5f)).size() != static_cast<std::size_t>(net.num_outputs))
            Fail("a loaded net that does not run");
    return 0;
}
