/*
 * Turns a net into checksummed text and reads such text back. Both directions derive the layers
 * from the four sizes through ShapeOf, so a net whose layers differ from its sizes is refused on
 * writing, and text whose layers differ is refused on reading. ParseNetFrom goes strictly in file
 * order: signature, sizes, metadata, weight count, layers, checksum, end. It folds each line into
 * a running CRC as it goes and fills a local net, which replaces the caller's only after the last
 * check. The parsing code relies on LineReader::Refuse not returning.
 */
#include "net_file.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "text_io.h"

namespace quarn {

namespace {

using detail::LineReader;

// A layer as the constructor builds it: neurons of the same number of weights.
struct LayerShape {
    long long neurons;
    long long weights;  // per neuron: its inputs and the bias weight
};

// The layers Net(I, O, H, P) builds, for sizes of at least 0.
std::vector<LayerShape> ShapeOf(long long I, long long O, long long H, long long P)
{
    // Sizes 2, 2, 2, 3 give {3, 3}, {3, 4} and {2, 4}. I + 1 and P + 1 are formed in long long
    // because a size may be INT_MAX.
    std::vector<LayerShape> shape;
    shape.push_back({P, I + 1});
    // H = 0 and H = 1 both give two layers, as in Net::CreateNet. Both callers limit H before they
    // come here, which bounds the length of this vector.
    for (long long i = 1; i < H; ++i)
        shape.push_back({P, P + 1});
    shape.push_back({O, P + 1});
    return shape;
}

// Their weights, or -1 when that is more than an int counts.
long long WeightCount(const std::vector<LayerShape>& shape)
{
    long long total = 0;
    for (const LayerShape& layer : shape) {
        // Dividing the room that is left avoids a product that could overflow, and the test for
        // neurons > 0 keeps the divisor from being zero. total therefore stays within INT_MAX
        // throughout: 9, then 21, then 29 for the shape above.
        if (layer.neurons > 0 && layer.weights > (INT_MAX - total) / layer.neurons)
            return -1;
        total += layer.neurons * layer.weights;
    }
    return total;
}

constexpr std::size_t kMaxKeyBytes = 64;
constexpr std::size_t kMaxValueBytes = 4096;
// The longest meta line is 5 bytes of "meta ", 64 of key, a blank and 4096 of value, 4166 in all;
// the limit is 4176.
constexpr std::size_t kMaxHeadLine = kMaxKeyBytes + kMaxValueBytes + 16;

// What is wrong with a key or a value, or empty.
std::string KeyProblem(std::string_view key)
{
    // The returned text is worded to follow "expected " in the callers' messages. Since a key can
    // be neither empty nor contain a blank, it reads back as exactly one token.
    if (key.empty() || key.size() > kMaxKeyBytes)
        return "a key of 1 to 64 bytes";
    for (const char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'))
            return "a key of a-z, 0-9, '-', '_' and '.'";
    return {};
}

std::string ValueProblem(std::string_view value)
{
    if (value.size() > kMaxValueBytes)
        return "a value of at most 4096 bytes";
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and
    // count as control characters, refusing UTF-8 text. Refusing line breaks keeps each value on
    // its own line. An empty value is allowed.
    for (const char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "a value without control characters";
    return {};
}

// "name value" with value a whole number from low to high.
long long ReadSize(LineReader& reader, const char* name, long long low, long long high, std::uint32_t& crc)
{
    std::string_view line;
    const std::string wanted = std::string("\"") + name + " N\"";
    if (!reader.Next(line, kMaxHeadLine))
        reader.Refuse("expected " + wanted + ", found the end of the file (the file is truncated)");
    // The line comes without its end, so the newline is added to the checksum separately. The
    // running value then covers the same bytes that FormatNet hashes in one piece.
    crc = detail::Crc32(line, crc);
    crc = detail::Crc32("\n", crc);
    std::size_t pos = 0;
    const std::string_view key = detail::NextToken(line, pos);
    const std::string_view value = detail::NextToken(line, pos);
    // The third NextToken must find nothing: "inputs 2 3" is refused rather than read as 2.
    if (key != name || value.empty() || !detail::NextToken(line, pos).empty())
        reader.Refuse("expected " + wanted + ", found " + detail::Quote(line));
    long long n = 0;
    const std::string problem = detail::ParseInteger(value, low, high, n);
    if (!problem.empty())
        reader.Refuse(std::string(name) + ": " + problem);
    return n;
}

void ParseNetFrom(LineReader& reader, Net& net, NetMetadata* metadata)
{
    std::uint32_t crc = 0;
    std::string_view line;
    // Reads the next line into the shared line variable and folds it into crc. The sizes go
    // through ReadSize, which updates the same crc by reference; a line read any other way has to
    // be added by hand or the checksum will not match.
    auto take = [&](std::size_t max_length, const std::string& expected) {
        if (!reader.Next(line, max_length))
            reader.Refuse("expected " + expected + ", found the end of the file (the file is truncated)");
        crc = detail::Crc32(line, crc);
        crc = detail::Crc32("\n", crc);
    };

    const std::string first = std::string(kNetFileMagic) + " " + std::to_string(kNetFileVersion);
    // Read without take, because finding no line here means an empty file and not a truncated one.
    if (!reader.Next(line, kMaxHeadLine))
        reader.Refuse("expected \"" + first + "\" (a QuArN net file), found an empty file");
    crc = detail::Crc32(line, crc);
    crc = detail::Crc32("\n", crc);
    {
        std::size_t pos = 0;
        const std::string_view magic = detail::NextToken(line, pos);
        const std::string_view version = detail::NextToken(line, pos);
        long long v = 0;
        // The version is parsed with the widest limit, so that a number above kNetFileVersion
        // reaches the next check and gets its own message.
        if (magic != kNetFileMagic || !detail::NextToken(line, pos).empty() ||
            !detail::ParseInteger(version, 1, LLONG_MAX, v).empty())
            reader.Refuse("expected \"" + first + "\" (a QuArN net file), found " + detail::Quote(line));
        if (v > kNetFileVersion)
            reader.Refuse("expected a net file of version " + std::to_string(kNetFileVersion) + ", found version " +
                          std::to_string(v) + ", which a newer QuArN wrote");
    }

    const long long I = ReadSize(reader, "inputs", 0, INT_MAX, crc);
    const long long O = ReadSize(reader, "outputs", 0, INT_MAX, crc);
    const long long H = ReadSize(reader, "hidden-layers", 0, kMaxNetFileHiddenLayers, crc);
    const long long P = ReadSize(reader, "hidden-neurons", 0, INT_MAX, crc);
    const std::vector<LayerShape> shape = ShapeOf(I, O, H, P);
    // Tested before any layer is read, so the sizes alone cannot ask for more weights than an int
    // counts. It also means that a layer with at least one neuron has a weight count that fits an
    // int, which the casts below depend on.
    const long long weights = WeightCount(shape);
    if (weights < 0)
        reader.Refuse("expected sizes whose weights a net holds (at most " + std::to_string(INT_MAX) + "), found more");

    NetMetadata meta;
    for (;;) {
        take(kMaxHeadLine, "\"meta KEY VALUE\" or \"weights N\"");
        std::size_t pos = 0;
        const std::string_view key = detail::NextToken(line, pos);
        // The line that ends the loop stays in line, and the block after the loop parses it again
        // as the weights line.
        if (key != "meta")
            break;
        const std::string_view name = detail::NextToken(line, pos);
        if (!KeyProblem(name).empty())
            reader.Refuse("expected " + KeyProblem(name) + " after \"meta\", found " + detail::Quote(name));
        // The value is the rest of the line after one blank, as written.
        const std::string_view value = pos < line.size() ? line.substr(pos + 1) : std::string_view();
        if (!ValueProblem(value).empty())
            reader.Refuse("meta " + std::string(name) + ": expected " + ValueProblem(value));
        // Repeated keys are all kept, in file order.
        meta.emplace_back(std::string(name), std::string(value));
    }
    {
        std::size_t pos = 0;
        const std::string_view key = detail::NextToken(line, pos);
        const std::string_view value = detail::NextToken(line, pos);
        // Parsed up to LLONG_MAX, so that a well-formed but wrong count falls to the comparison
        // below, whose message names both numbers.
        long long n = -1;
        if (key != "weights" || !detail::NextToken(line, pos).empty() ||
            !detail::ParseInteger(value, 0, LLONG_MAX, n).empty())
            reader.Refuse("expected \"meta KEY VALUE\" or \"weights N\", found " + detail::Quote(line));
        if (n != weights)
            reader.Refuse("expected \"weights " + std::to_string(weights) + "\", the count the sizes give, found " +
                          std::to_string(n));
    }

    // Built without the constructors' draws: a net of no neurons, then its
    // layers as read.
    Net loaded(0, 0, 1, 0);
    // Net(0, 0, 1, 0) still appends two layers without neurons. They have to go, or the layers
    // read below would land behind them.
    loaded.layers.clear();
    loaded.num_inputs = static_cast<int>(I);
    loaded.num_outputs = static_cast<int>(O);
    loaded.num_hidden_layers = static_cast<int>(H);
    loaded.neurons_per_hidden_layer = static_cast<int>(P);
    loaded.layers.reserve(shape.size());
    std::vector<float> values;
    for (std::size_t l = 0; l < shape.size(); ++l) {
        const LayerShape& s = shape[l];
        // Compared as text, not as numbers: a leading zero or a second blank between the numbers
        // is refused, while blanks at the ends are trimmed.
        const std::string layer_line = "layer " + std::to_string(s.neurons) + " " + std::to_string(s.weights);
        take(kMaxHeadLine, "\"" + layer_line + "\"");
        if (detail::Trim(line) != layer_line)
            reader.Refuse("expected \"" + layer_line + "\" (layer " + std::to_string(l + 1) + " of " +
                          std::to_string(shape.size()) + "), found " + detail::Quote(line));
        NeuronLayer layer(0, static_cast<int>(s.weights - 1));
        // Set by hand because the layer was constructed with 0 neurons. The loop below adds
        // exactly this many, keeping the count and the vector equal.
        layer.num_neurons = static_cast<int>(s.neurons);
        // Room for any notation of a float, not only the shortest.
        const std::size_t max_line = static_cast<std::size_t>(s.weights) * 48 + 64;
        for (long long n = 0; n < s.neurons; ++n) {
            take(max_line, "the " + std::to_string(s.weights) + " weights of neuron " + std::to_string(n + 1) + " of layer " + std::to_string(l + 1));
            values.clear();
            std::size_t pos = 0;
            long long found = 0;
            for (std::string_view token = detail::NextToken(line, pos); !token.empty(); token = detail::NextToken(line, pos)) {
                float w = 0.0f;
                const std::string problem = detail::ParseFloat(token, w);
                if (!problem.empty())
                    reader.Refuse("weight " + std::to_string(found + 1) + ": " + problem);
                // Every token is counted but only the first s.weights are stored. A line of 5
                // numbers for 3 weights leaves found at 5 for the message and values at 3.
                if (++found <= s.weights)
                    values.push_back(w);
            }
            if (found != s.weights)
                reader.Refuse("expected " + std::to_string(s.weights) + " weights (neuron " + std::to_string(n + 1) +
                              " of layer " + std::to_string(l + 1) + "), found " + std::to_string(found));
            // -1 inputs stand for no weights at all, as a neuron counts one more than its inputs;
            // 0 would still draw a bias weight. The count and the vector are then filled from the
            // line.
            Neuron neuron(-1);
            neuron.num_weights = static_cast<int>(s.weights);
            neuron.weights.assign(values.begin(), values.end());
            layer.neurons.push_back(std::move(neuron));
        }
        loaded.layers.push_back(std::move(layer));
    }

    // Copied before the next take, which folds the checksum line itself into crc.
    const std::uint32_t content_crc = crc;
    take(kMaxHeadLine, "\"crc32 XXXXXXXX\", the checksum");
    {
        std::size_t pos = 0;
        const std::string_view key = detail::NextToken(line, pos);
        const std::string_view value = detail::NextToken(line, pos);
        std::uint32_t stated = 0;
        bool hex = key == "crc32" && value.size() == 8 && detail::NextToken(line, pos).empty();
        // Runs over the value even when its length is already wrong. A bad digit gives -1, whose
        // low bits add a meaningless 15 to stated, but hex is false by then and refuses the line
        // before stated is used. Both letter cases are accepted.
        for (const char c : value) {
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                           : c >= 'A' && c <= 'F'   ? c - 'A' + 10
                                                                                    : -1;
            hex = hex && digit >= 0;
            stated = stated << 4 | static_cast<std::uint32_t>(digit & 15);
        }
        if (!hex)
            reader.Refuse("expected \"crc32 XXXXXXXX\", the checksum, found " + detail::Quote(line));
        if (stated != content_crc) {
            char text[9];
            // Fills the text from its last place back: v = 0 takes the lowest four bits into
            // text[7]. The result has the same form as AppendHex gives.
            for (int i = 7, v = 0; i >= 0; --i, ++v)
                text[i] = "0123456789abcdef"[(content_crc >> (4 * v)) & 15u];
            text[8] = '\0';
            reader.Refuse("the checksum " + std::string(value) + " does not match the content's, " + text +
                          ": the file is corrupted or was edited");
        }
    }
    // Blank lines after the checksum are tolerated; anything else is refused.
    if (reader.NextNonBlank(line, kMaxHeadLine))
        reader.Refuse("expected the end of the file after the checksum, found more");

    // Nothing of the caller's has been touched up to here, so a refused file leaves both the net
    // and the metadata as they were. With a null metadata pointer the meta lines are still
    // checked, then dropped.
    net = std::move(loaded);
    if (metadata)
        *metadata = std::move(meta);
}

void AppendHex(std::string& out, std::uint32_t v)
{
    // Highest four bits first, always eight digits: 31 becomes "0000001f". The parser insists on
    // that length, so leading zeros must stay.
    for (int i = 7; i >= 0; --i)
        out += "0123456789abcdef"[(v >> (4 * i)) & 15u];
}

}  // namespace

std::string FormatNet(const Net& net, const NetMetadata& metadata)
{
    const std::string who = "quarn::FormatNet: ";
    const long long I = net.num_inputs, O = net.num_outputs, H = net.num_hidden_layers, P = net.neurons_per_hidden_layer;
    // ShapeOf expects sizes of at least 0, and its vector grows with H, so both limits are
    // enforced before it is called.
    if (I < 0 || O < 0 || H < 0 || P < 0)
        throw std::invalid_argument(who + "a net file holds no negative size");
    if (H > kMaxNetFileHiddenLayers)
        throw std::invalid_argument(who + "more than " + std::to_string(kMaxNetFileHiddenLayers) + " hidden layers");
    const std::vector<LayerShape> shape = ShapeOf(I, O, H, P);
    const long long weights = WeightCount(shape);
    // The layer count is compared first, and the loop stops once fits is false, so net.layers[l]
    // stays in range. Net(2, 2, 2, 3) after ModNet(2, 2, 3, 3) holds 3 layers where its sizes give
    // 4, and is refused.
    bool fits = weights >= 0 && net.layers.size() == shape.size();
    for (std::size_t l = 0; fits && l < shape.size(); ++l) {
        const NeuronLayer& layer = net.layers[l];
        fits = layer.num_neurons == shape[l].neurons && layer.inputs_per_neuron == shape[l].weights - 1 &&
               layer.neurons.size() == static_cast<std::size_t>(shape[l].neurons);
        // Counts and vector sizes must both match: the header lines are written from shape, while
        // the loops further down run over the vectors.
        for (const Neuron& neuron : layer.neurons)
            fits = fits && neuron.num_weights == shape[l].weights && neuron.weights.size() == static_cast<std::size_t>(shape[l].weights);
    }
    if (!fits)
        throw std::invalid_argument(who + "the net's layers are not those its sizes build (after ModNet, a second CreateNet or an edit)");
    for (const auto& [key, value] : metadata)
        if (!KeyProblem(key).empty() || !ValueProblem(value).empty())
            throw std::invalid_argument(who + "metadata " + detail::Quote(key) + ": expected " +
                                        (KeyProblem(key).empty() ? ValueProblem(value) : KeyProblem(key)));

    // For sizes of 1, 1, 1, 1 the text after the metadata is "weights 4", then twice "layer 1 2"
    // with one line of two numbers, then the checksum.
    std::string out = std::string(kNetFileMagic) + " " + std::to_string(kNetFileVersion) + "\n";
    out += "inputs " + std::to_string(I) + "\noutputs " + std::to_string(O) + "\nhidden-layers " + std::to_string(H) +
           "\nhidden-neurons " + std::to_string(P) + "\n";
    for (const auto& [key, value] : metadata)
        out += "meta " + key + " " + value + "\n";
    out += "weights " + std::to_string(weights) + "\n";
    // An estimate to spare reallocations, 13 bytes a weight and 64 a layer; a longer text simply
    // grows the string.
    out.reserve(out.size() + static_cast<std::size_t>(weights) * 13 + 64 * shape.size());
    for (std::size_t l = 0; l < shape.size(); ++l) {
        out += "layer " + std::to_string(shape[l].neurons) + " " + std::to_string(shape[l].weights) + "\n";
        for (std::size_t n = 0; n < net.layers[l].neurons.size(); ++n) {
            const std::vector<float>& w = net.layers[l].neurons[n].weights;
            for (std::size_t k = 0; k < w.size(); ++k) {
                // A NaN or an infinity throws, and the text built so far is discarded with it.
                if (!std::isfinite(w[k]))
                    throw std::invalid_argument(who + "weight " + std::to_string(k + 1) + " of neuron " + std::to_string(n + 1) +
                                                " of layer " + std::to_string(l + 1) + " is not finite");
                if (k > 0)
                    out += ' ';
                detail::AppendNumber(out, w[k]);
            }
            out += '\n';
        }
    }
    // Taken over everything up to and including the last newline, before the checksum's own line
    // is appended; the parser stops its sum at the same place.
    const std::uint32_t crc = detail::Crc32(out);
    out += "crc32 ";
    AppendHex(out, crc);
    out += '\n';
    return out;
}

void SaveNet(const std::string& path, const Net& net, const NetMetadata& metadata)
{
    // The text is complete before WriteFileAtomically is entered, so a net that FormatNet refuses
    // throws without the path being touched.
    detail::WriteFileAtomically(path, FormatNet(net, metadata));
}

void LoadNet(const std::string& path, Net& net, NetMetadata* metadata)
{
    LineReader reader = LineReader::OpenFile(path);
    ParseNetFrom(reader, net, metadata);
}

void ParseNet(std::string_view text, const std::string& name, Net& net, NetMetadata* metadata)
{
    LineReader reader(text, name);
    ParseNetFrom(reader, net, metadata);
}

}  // namespace quarn
