// Net files: the exact text, round trips to the bit, every refusal as a row,
// refusals that leave the caller's net alone, and saves that never leave a
// half-written file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__linux__)
#include <csignal>
#include <sys/resource.h>
#endif

#include "file_tests.h"
#include "net_file.h"
#include "random.h"
#include "train.h"
#include "train_internal.h"

namespace {

using quarn::Net;
using quarn::NetMetadata;
using quarn::testing::Bits;
using quarn::testing::ReadWhole;
using quarn::testing::ScratchDir;
using quarn::testing::WriteWhole;

// Every weight held, walked or not.
std::vector<float> Held(const Net& net)
{
    std::vector<float> w;
    // Goes by the vectors themselves, not by num_weights, so a weight beyond the stated count is
    // gathered too.
    for (const quarn::NeuronLayer& layer : net.layers)
        for (const quarn::Neuron& neuron : layer.neurons)
            w.insert(w.end(), neuron.weights.begin(), neuron.weights.end());
    return w;
}

// Compares the stated sizes first and the weights last, so that a failure names the size that
// differs before the long list of bits.
void ExpectSameNet(const Net& a, const Net& b)
{
    EXPECT_EQ(a.num_inputs, b.num_inputs);
    EXPECT_EQ(a.num_outputs, b.num_outputs);
    EXPECT_EQ(a.num_hidden_layers, b.num_hidden_layers);
    EXPECT_EQ(a.neurons_per_hidden_layer, b.neurons_per_hidden_layer);
    // The loop indexes b by a's count, so a mismatch has to end the comparison here. A failed
    // ASSERT returns from this function only; the calling test goes on.
    ASSERT_EQ(a.layers.size(), b.layers.size());
    for (std::size_t l = 0; l < a.layers.size(); ++l) {
        EXPECT_EQ(a.layers[l].num_neurons, b.layers[l].num_neurons);
        EXPECT_EQ(a.layers[l].inputs_per_neuron, b.layers[l].inputs_per_neuron);
        ASSERT_EQ(a.layers[l].neurons.size(), b.layers[l].neurons.size());
        for (std::size_t n = 0; n < a.layers[l].neurons.size(); ++n)
            EXPECT_EQ(a.layers[l].neurons[n].num_weights, b.layers[l].neurons[n].num_weights);
    }
    // As bits, a -0 that came back as 0 is a difference; comparing floats would let it pass.
    EXPECT_EQ(Bits(Held(a)), Bits(Held(b)));
}

// Copies the bits, so denormals and extremes can be given exactly, with no decimal text to round.
float FromBits(std::uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Weights whose shortest text is long, or odd: -0, denormals, the extremes.
void MakeAwkward(Net& net)
{
    // By bits: 1 is the smallest denormal, 2^-149; 0x807FFFFF the negative denormal farthest from
    // zero; 0x7F7FFFFF the largest finite float; 0x00800000 the smallest normal one, 2^-126;
    // 0x3F7FFFFF the float just below 1.
    const float awkward[] = {-0.0f, FromBits(1), FromBits(0x807FFFFF), FromBits(0x7F7FFFFF), 1.0f / 3.0f,
                             -0.1f, FromBits(0x00800000), 16777216.0f, 0.5f, FromBits(0x3F7FFFFF)};
    // Every third weight is replaced, and the index is read after the increment: weights 0, 3, 6
    // and 9 take entries 1, 4, 7 and 0. As 3 and 10 share no factor, 30 weights are enough to use
    // all ten values; the weights between keep what the net was built with.
    std::size_t k = 0;
    for (quarn::NeuronLayer& layer : net.layers)
        for (quarn::Neuron& neuron : layer.neurons)
            for (float& w : neuron.weights)
                if (k++ % 3 == 0)
                    w = awkward[k % std::size(awkward)];
}

// One input, one hidden neuron and one output make two layers of one neuron. Each neuron has a
// weight per input and one more, so "layer 1 2" is one neuron of two weights, and the count is 2 +
// 2 = 4. The refusal rows quote this text's line numbers, 1 to 12, and its checksum, so a change
// here has to be carried into them.
const char* const kSmall =
    "quarn-net 1\n"
    "inputs 1\n"
    "outputs 1\n"
    "hidden-layers 1\n"
    "hidden-neurons 1\n"
    "meta algorithm rprop\n"
    "weights 4\n"
    "layer 1 2\n"
    "1 0.5\n"
    "layer 1 2\n"
    "-0.25 3\n"
    "crc32 0020f2a0\n";  // zlib.crc32 of the lines above

// Writer and reader are each held to the literal text. A round trip alone would not notice a
// mistake that both of them make.
TEST(NetFile, TheFormatAsDocumented)
{
    Net net(1, 1, 1, 1);
    net.PutWeights({1.0f, 0.5f, -0.25f, 3.0f});
    EXPECT_EQ(quarn::FormatNet(net, {{"algorithm", "rprop"}}), kSmall);

    Net loaded;
    NetMetadata meta;
    quarn::ParseNet(kSmall, "small.net", loaded, &meta);
    ExpectSameNet(loaded, net);
    EXPECT_EQ(meta, (NetMetadata{{"algorithm", "rprop"}}));
}

// Save, load, save: the same bytes; the loaded net the same outputs, bit for bit.
TEST(NetFile, RoundTripsEveryShapeToTheBit)
{
    // Inputs, outputs, hidden layers, neurons per hidden layer. The zeros cover a net without
    // hidden layers, inputs, hidden neurons or outputs, where layers or weight lines can be empty.
    const int shapes[][4] = {{2, 2, 2, 3}, {4, 1, 1, 5}, {2, 2, 3, 4}, {2, 2, 0, 3}, {0, 2, 1, 3}, {2, 2, 1, 0}, {2, 0, 1, 3}, {16, 4, 1, 32}, {3, 2, 5, 2}};
    // Spaces at both ends of a value, bytes beyond ASCII, '=' and an empty value must all come
    // back unchanged.
    const NetMetadata meta = {{"trained-on", "diabetes.train"}, {"note", "  spaces, UTF-8 \xC3\xA9 and = signs "}, {"empty", ""}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(::testing::Message() << "Net(" << s[0] << ", " << s[1] << ", " << s[2] << ", " << s[3] << ")");
        Net net(s[0], s[1], s[2], s[3]);
        MakeAwkward(net);
        const std::string text = quarn::FormatNet(net, meta);
        // Starts with a shape that none of the rows has, so anything the load failed to replace
        // shows up in the comparison.
        Net loaded(5, 5, 1, 5);
        NetMetadata back;
        quarn::ParseNet(text, "n.net", loaded, &back);
        ExpectSameNet(loaded, net);
        EXPECT_EQ(back, meta);
        EXPECT_EQ(quarn::FormatNet(loaded, back), text);
        // Four inputs get -1, -0.75, -0.5 and -0.25; a net without inputs gets an empty vector.
        std::vector<float> x(static_cast<std::size_t>(s[0]));
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = 0.25f * static_cast<float>(i) - 1.0f;
        EXPECT_EQ(Bits(loaded.Update(x)), Bits(net.Update(x)));
    }
}

// Loading builds its layers without the generator, so a net loaded between
// two constructions changes neither's weights.
TEST(NetFile, LoadingDrawsNothing)
{
    // Written before the first reset, so that building this net cannot disturb the draws compared
    // below.
    const std::string text = quarn::FormatNet(Net(3, 2, 2, 4));
    quarn::RandomReset(1);
    const std::vector<float> first = Net(2, 1, 1, 3).GetWeights();
    quarn::RandomReset(1);
    Net loaded;
    // Resets again after the default construction, leaving ParseNet as the one call between the
    // start state and the net compared. A single draw in it would shift that net's weights.
    quarn::RandomReset(1);
    quarn::ParseNet(text, "n.net", loaded);
    EXPECT_EQ(Bits(Net(2, 1, 1, 3).GetWeights()), Bits(first));
}

// One way to spoil kSmall and the full message it must give. The change gets the whole text and
// returns the whole spoiled text, so it may also ignore its input.
struct Refused {
    const char* name;
    std::function<std::string(std::string)> change;  // of kSmall
    const char* message;
};

// Changes the first match only. A missing pattern is reported as a failure, so a row whose pattern
// has gone from kSmall cannot quietly test the unspoiled text.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Captures copies, since the function returned is called after the parameters are gone.
std::function<std::string(std::string)> Swap(std::string from, std::string to)
{
    return [=](std::string text) { return Replace(text, from, to); };
}

// Keeps the first bytes, as a file cut short would; Cut(0) is the empty file.
std::function<std::string(std::string)> Cut(std::size_t keep)
{
    return [=](std::string text) { return text.substr(0, keep); };
}

// Most rows leave the old checksum in place and still expect the message for the spoiled line, so
// a fault in a line has to be reported before the checksum is compared.
TEST(NetFile, RefusesWithTheLineAndWhatWasExpected)
{
    const std::size_t lines6 = std::string(kSmall).find("meta");
    const Refused rows[] = {
        {"empty", Cut(0), "n.net:1: expected \"quarn-net 1\" (a QuArN net file), found an empty file"},
        {"another file", [](std::string) { return std::string("2 8 1\n0 1\n"); }, "n.net:1: expected \"quarn-net 1\" (a QuArN net file), found \"2 8 1\""},
        {"version 0", Swap("quarn-net 1", "quarn-net 0"), "n.net:1: expected \"quarn-net 1\" (a QuArN net file), found \"quarn-net 0\""},
        {"newer version", Swap("quarn-net 1", "quarn-net 2"), "n.net:1: expected a net file of version 1, found version 2, which a newer QuArN wrote"},
        {"truncated in the sizes", Cut(lines6 - 17), "n.net:5: expected \"hidden-neurons N\", found the end of the file (the file is truncated)"},
        {"truncated before the weights", Cut(lines6), "n.net:6: expected \"meta KEY VALUE\" or \"weights N\", found the end of the file (the file is truncated)"},
        {"truncated in a weight line", [](std::string t) { return t.substr(0, t.find("-0.25") + 5); }, "n.net:11: expected 2 weights (neuron 1 of layer 2), found 1"},
        {"truncated before the checksum", [](std::string t) { return t.substr(0, t.find("crc32")); }, "n.net:12: expected \"crc32 XXXXXXXX\", the checksum, found the end of the file (the file is truncated)"},
        {"a weight changed", Swap("1 0.5", "1 0.6"), "n.net:12: the checksum 0020f2a0 does not match the content's, af89bf6a: the file is corrupted or was edited"},
        {"a size changed with its count", [](std::string t) { return Replace(Replace(t, "weights 4", "weights 5"), "inputs 1", "inputs 2"); }, "n.net:8: expected \"layer 1 3\" (layer 1 of 2), found \"layer 1 2\""},
        {"count and shape differ", Swap("weights 4", "weights 5"), "n.net:7: expected \"weights 4\", the count the sizes give, found 5"},
        {"a negative size", Swap("inputs 1", "inputs -1"), "n.net:2: inputs: expected a whole number from 0 to 2147483647, found \"-1\""},
        {"a size not a number", Swap("outputs 1", "outputs one"), "n.net:3: outputs: expected a whole number from 0 to 2147483647, found \"one\""},
        {"a size line missing", Swap("outputs 1\n", ""), "n.net:3: expected \"outputs N\", found \"hidden-layers 1\""},
        {"too many hidden layers", Swap("hidden-layers 1", "hidden-layers 65536"), "n.net:4: hidden-layers: expected a whole number from 0 to 65535, found \"65536\""},
        {"more weights than a net holds", Swap("hidden-neurons 1", "hidden-neurons 2147483647"), "n.net:5: expected sizes whose weights a net holds (at most 2147483647), found more"},
        {"NaN weight", Swap("1 0.5", "1 nan"), "n.net:9: weight 2: expected a finite number, found \"nan\""},
        {"infinite weight", Swap("-0.25 3", "-inf 3"), "n.net:11: weight 1: expected a finite number, found \"-inf\""},
        {"a weight too many", Swap("1 0.5", "1 0.5 2"), "n.net:9: expected 2 weights (neuron 1 of layer 1), found 3"},
        {"a wrong layer line", Swap("layer 1 2\n-0.25", "layer 2 2\n-0.25"), "n.net:10: expected \"layer 1 2\" (layer 2 of 2), found \"layer 2 2\""},
        {"a bad key", Swap("meta algorithm", "meta Algorithm"), "n.net:6: expected a key of a-z, 0-9, '-', '_' and '.' after \"meta\", found \"Algorithm\""},
        {"a control character in a value", Swap("rprop", "rp\trop"), "n.net:6: meta algorithm: expected a value without control characters"},
        {"an unknown line", Swap("meta algorithm rprop", "epochs 5"), "n.net:6: expected \"meta KEY VALUE\" or \"weights N\", found \"epochs 5\""},
        {"a bad checksum line", Swap("crc32 0020f2a0", "crc32 20f2a0"), "n.net:12: expected \"crc32 XXXXXXXX\", the checksum, found \"crc32 20f2a0\""},
        {"more after the checksum", [](std::string t) { return t + "\n1 2\n"; }, "n.net:14: expected the end of the file after the checksum, found more"},
        {"an overlong line", Swap("rprop", std::string(5000, 'r')), "n.net:6: expected a line of at most 4176 bytes, found a longer one"},
    };
    for (const Refused& row : rows) {
        SCOPED_TRACE(row.name);
        // Differs from kSmall in its number of inputs and has metadata of its own, so even a load
        // that got part of the way before refusing would leave a trace.
        Net net(2, 1, 1, 2);
        const std::vector<float> before = Held(net);
        NetMetadata meta = {{"kept", "yes"}};
        try {
            quarn::ParseNet(row.change(kSmall), "n.net", net, &meta);
            // Reached only if the spoiled text was accepted. An exception of another type is not
            // caught below and fails the whole test.
            ADD_FAILURE() << "accepted, expected: " << row.message;
        } catch (const quarn::FileFormatError& e) {
            EXPECT_EQ(std::string(e.what()), row.message);
        }
        // The caller's net and metadata are as they were.
        EXPECT_EQ(net.num_inputs, 2);
        EXPECT_EQ(net.layers.size(), 2u);
        EXPECT_EQ(Bits(Held(net)), Bits(before));
        EXPECT_EQ(meta, (NetMetadata{{"kept", "yes"}}));
    }
}

// Windows line ends, extra blank lines at the end and a lost last line end must not count as
// damage. The checksum stays the one for plain line ends, so the CRLF text passes only if its '\r'
// bytes are left out of the sum.
TEST(NetFile, AcceptsWhatEditorsDoToText)
{
    std::string crlf;
    for (const char c : std::string(kSmall))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Net a, b;
    quarn::ParseNet(crlf, "crlf.net", a);
    quarn::ParseNet(std::string(kSmall) + "\n\n", "blank.net", b);
    // Drops the line end after the checksum, which the checksum itself does not cover.
    std::string no_end = kSmall;
    no_end.pop_back();
    Net c;
    quarn::ParseNet(no_end, "end.net", c);
    // The metadata was not asked for in these loads, so it is given again by hand to get the full
    // text back.
    for (const Net* n : {&a, &b, &c})
        EXPECT_EQ(quarn::FormatNet(*n, {{"algorithm", "rprop"}}), kSmall);
}

// Each of these has to be refused on writing, with invalid_argument, rather than turned into a
// file that could not be loaded as the same net.
TEST(NetFile, RefusesToWriteWhatNoFileDescribes)
{
    Net modded(2, 2, 1, 3);
    modded.ModNet(2, 2, 2, 3);
    Net twice(2, 2, 1, 3);
    twice.CreateNet();
    Net nan(2, 2, 1, 3);
    nan.layers[1].neurons[0].weights[2] = std::numeric_limits<float>::quiet_NaN();
    Net inf(2, 2, 1, 3);
    inf.layers[0].neurons[1].weights[0] = -std::numeric_limits<float>::infinity();
    Net negative(2, 2, -1, 3);
    Net edited(2, 2, 1, 3);
    // Taking a weight out leaves num_weights as it was, so the refusal depends on looking at the
    // vector's real size.
    edited.layers[0].neurons[0].weights.pop_back();
    for (const Net* net : {&modded, &twice, &nan, &inf, &negative, &edited})
        EXPECT_THROW(quarn::FormatNet(*net), std::invalid_argument);
    // A net that can be written, so a throw below comes from the metadata alone.
    const Net fine(1, 1, 1, 1);
    // The last two are made of allowed characters and are refused for their length only.
    for (const NetMetadata& bad : {NetMetadata{{"", "x"}}, NetMetadata{{"Key", "x"}}, NetMetadata{{"a b", "x"}},
                                   NetMetadata{{"k", "line\nbreak"}}, NetMetadata{{"k", std::string(4097, 'x')}},
                                   NetMetadata{{std::string(65, 'k'), "x"}}})
        EXPECT_THROW(quarn::FormatNet(fine, bad), std::invalid_argument);
}

TEST(NetFile, SaveAndLoadFiles)
{
    ScratchDir dir;
    Net net(3, 2, 2, 4);
    MakeAwkward(net);
    const std::string path = dir.Path("a.net");
    quarn::SaveNet(path, net, {{"epochs", "7"}});
    // The file holds exactly FormatNet's text, so the format tests above hold for saved files as
    // well.
    EXPECT_EQ(ReadWhole(path), quarn::FormatNet(net, {{"epochs", "7"}}));
    Net loaded;
    NetMetadata meta;
    quarn::LoadNet(path, loaded, &meta);
    ExpectSameNet(loaded, net);
    EXPECT_EQ(meta, (NetMetadata{{"epochs", "7"}}));
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"a.net"});  // nothing left beside it

    try {
        quarn::LoadNet(dir.Path("none.net"), loaded);
        ADD_FAILURE();
    } catch (const quarn::FileAccessError& e) {
        // The ending is the system's text for a missing file, so the cause has to reach the
        // message along with the path.
        EXPECT_EQ(std::string(e.what()), "cannot open " + dir.Path("none.net") + ": No such file or directory");
    }
}

#if !defined(_WIN32)
// Saving over a file keeps what the user set up: its permissions, and a link
// that names it stays a link.
TEST(NetFile, SavingKeepsPermissionsAndLinks)
{
    namespace fs = std::filesystem;
    ScratchDir dir;
    const std::string path = dir.Path("kept.net");
    quarn::SaveNet(path, Net(1, 1, 1, 1));
    // Mode 0640, unlike the 0644 a new file gets under the usual umask of 022, so a replacement
    // file with default permissions would be noticed.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A relative target is resolved from the link's own folder, not from the working directory.
    fs::create_symlink("kept.net", dir.Path("link.net"));
    // Another shape than the first net's, so the content check below can tell the new file from
    // the old.
    const Net net(2, 1, 1, 2);
    // Renaming a new file onto the link's own name would replace the link and leave kept.net with
    // its old content.
    quarn::SaveNet(dir.Path("link.net"), net);
    EXPECT_TRUE(fs::is_symlink(dir.Path("link.net")));
    EXPECT_EQ(ReadWhole(path), quarn::FormatNet(net));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"kept.net", "link.net"}));
}
#endif

// The old file stays whole whatever fails, and nothing is left beside it.
TEST(NetFile, AFailedSaveLeavesTheOldFile)
{
    ScratchDir dir;
    const std::string path = dir.Path("old.net");
    const Net old_net(1, 1, 1, 1);
    quarn::SaveNet(path, old_net);
    const std::string old_text = ReadWhole(path);
    // Has 64 * 65 + 64 * 65 + 8 * 65 = 8840 weights. At two bytes or more each, a digit and a
    // separator, its text is over 17000 bytes, well past the 10000 byte limit set below.
    const Net big(64, 8, 2, 64);

    // A folder that is not there.
    EXPECT_THROW(quarn::SaveNet(dir.Path("missing/new.net"), big), quarn::FileAccessError);
    // A name that is a folder holding a file: the rename fails.
    std::filesystem::create_directories(dir.Path("taken.net"));
    WriteWhole(dir.Path("taken.net/x"), "x");
    try {
        quarn::SaveNet(dir.Path("taken.net"), big);
        ADD_FAILURE();
    } catch (const quarn::FileAccessError& e) {
        // Naming this step shows that the save got through its writing and failed at the very end.
        EXPECT_NE(std::string(e.what()).find("renaming"), std::string::npos) << e.what();
    }
    // The folder in the way is still there, and neither failed save left a temporary file.
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"old.net", "taken.net"}));

#if defined(__linux__)
    // A write that fails half-way: the file size limit cuts it as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error the save can report. By
    // default the signal would end the test process.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. The hard one keeps its value, since a process without
    // privileges could not raise it again afterwards.
    rlimit small = saved;
    small.rlim_cur = 10000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Kept for checking after the limit is lifted: the limit holds for every file the process
    // writes, GoogleTest's reports included. If nothing is thrown it stays empty and the searches
    // below fail.
    std::string message;
    try {
        quarn::SaveNet(path, big);
    } catch (const quarn::FileAccessError& e) {
        message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    // Matches only the start of the temporary file's name, which is the target's path with ".tmp-"
    // added, so it lies in the same folder.
    EXPECT_NE(message.find("cannot write " + path + ": writing " + path + ".tmp-"), std::string::npos) << message;
    EXPECT_NE(message.find("File too large; " + path + " was left as it was"), std::string::npos) << message;
    EXPECT_EQ(ReadWhole(path), old_text);
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"old.net", "taken.net"}));
#endif
    EXPECT_EQ(ReadWhole(path), old_text);
}

}  // namespace

namespace {

// A trained net's file is the same on every forward path: the paths'
// training gives the same bits, and the file holds nothing else.
TEST(NetFile, TheSameFileOnEveryPath)
{
    // As 4 and 3 share no factor, the 12 samples take each pair of a and b once, while c climbs
    // from 0 to 1. Sample 5 has a = 1/3, b = 1 and c = 5/11, so its targets are 1/3 and, as 4/3 >
    // 5/11, 1.
    quarn::SampleSet set(3, 2);
    for (int s = 0; s < 12; ++s) {
        const float a = static_cast<float>(s % 4) / 3.0f, b = static_cast<float>(s % 3) / 2.0f, c = static_cast<float>(s) / 11.0f;
        set.Add({a, b, c}, {a * b, a + b > c ? 1.0f : 0.0f});
    }
    // Collects the texts of all three algorithms for one path, which are then compared as one
    // string.
    std::string first;
    for (const quarn::detail::ForwardPath path : quarn::detail::AvailablePaths()) {
        SCOPED_TRACE(quarn::detail::PathName(path));
        for (const quarn::TrainAlgorithm algorithm : {quarn::TrainAlgorithm::kIncremental, quarn::TrainAlgorithm::kBatch, quarn::TrainAlgorithm::kRprop}) {
            // A fresh net with the same seed each time, so the start weights are equal and only
            // the path can make a difference.
            Net net(3, 2, 2, 5);
            quarn::RandomizeWeights(net, 11);
            quarn::TrainOptions options;
            options.algorithm = algorithm;
            // Each epoch builds on the weights of the one before, so a difference of one bit early
            // on has many steps in which to spread.
            options.max_epochs = 25;
            options.momentum = 0.25f;
            options.shuffle = true;
            quarn::detail::TrainOnPath(net, set, options, path);
            first += quarn::FormatNet(net);
        }
        // Set once, on the first pass, from the first path's text: that path is compared with
        // itself and each later one with it. Being static, it also outlives the test, so a
        // repeated run in the same process is held to the same text.
        static std::string reference = first;
        EXPECT_EQ(first, reference);
        // The texts are appended, so the next path has to start from an empty string.
        first.clear();
    }
}

}  // namespace
