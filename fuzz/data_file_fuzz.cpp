// libFuzzer harness for the training data readers. The first byte picks the
// format (CSV with 1 to 4 targets, or FANN's), the rest is the file. A set
// read must hold whole samples of finite numbers and come back the same,
// bit for bit, through either writer; a refusal must be a FileFormatError
// with a "name:line: " message. Anything else aborts.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data_file.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "data_file_fuzz: %s\n", what);
    std::abort();
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

void Check(const quarn::SampleSet& set, int csv_outputs)
{
    if (set.num_inputs < 1 || set.num_outputs < 1 || (csv_outputs > 0 && set.num_outputs != csv_outputs))
        Fail("sizes out of range");
    const std::size_t n = set.Size();
    if (set.inputs.size() != n * static_cast<std::size_t>(set.num_inputs) ||
        set.targets.size() != n * static_cast<std::size_t>(set.num_outputs))
        Fail("vectors that do not hold whole samples");
    for (const std::vector<float>* v : {&set.inputs, &set.targets})
        for (const float x : *v)
            if (!std::isfinite(x))
                Fail("a number that is not finite");
    // Too wide for the writers' lines: they must say so.
    if ((static_cast<std::size_t>(set.num_inputs) + static_cast<std::size_t>(set.num_outputs)) * 18 > quarn::kMaxDataLineBytes) {
        try {
            quarn::FormatFannData(set);
        } catch (const std::invalid_argument&) {
            return;
        }
        Fail("a set too wide to write, written");
    }
    const quarn::SampleSet fann = quarn::ParseFannData(quarn::FormatFannData(set), "again");
    const quarn::SampleSet csv = quarn::ParseCsvData(quarn::FormatCsvData(set, ';'), "again.csv", set.num_outputs);
    for (const quarn::SampleSet* back : {&fann, &csv})
        if (back->num_inputs != set.num_inputs || !SameBits(back->inputs, set.inputs) || !SameBits(back->targets, set.targets))
            Fail("a round trip that changed the set");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int outputs = data[0] >= '1' && data[0] <= '4' ? data[0] - '0' : 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const quarn::SampleSet set = outputs > 0 ? quarn::ParseCsvData(text, "f.csv", outputs) : quarn::ParseFannData(text, "f.data");
        Check(set, outputs);
    } catch (const quarn::FileFormatError& e) {
        const std::string prefix = std::string(outputs > 0 ? "f.csv:" : "f.data:") + std::to_string(e.Line()) + ": ";
        if (e.Line() < 1 || std::string(e.what()).compare(0, prefix.size(), prefix) != 0)
            Fail("a refusal without its file and line");
    }
    return 0;
}
