/*
 * Turns sample sets into FANN or CSV text and back. A LineReader, over a file or over text in
 * memory, feeds ParseFann or ParseCsv, which append each sample's values to the set's flat input
 * and target vectors. A malformed line ends the parse through reader.Refuse, so no half-read set
 * is returned. Writing checks the set with CheckWritable, then builds the whole text in memory
 * before WriteFileAtomically gets it.
 */
#include "data_file.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "text_io.h"

namespace quarn {

namespace {

using detail::LineReader;

std::string Plural(long long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The blank-separated numbers of a line, exactly `count` of them, appended to out.
void ReadNumbers(const LineReader& reader, std::string_view line, int count, std::vector<float>& out)
{
    // Surplus numbers are parsed and counted but not stored, so the message gives the line's true
    // count. A token that is no number is refused first, even beyond count.
    long long found = 0;
    std::size_t pos = 0;
    for (;;) {
        const std::string_view token = detail::NextToken(line, pos);
        if (token.empty())
            break;
        float value = 0.0f;
        const std::string problem = detail::ParseFloat(token, value);
        if (!problem.empty())
            reader.Refuse(problem);
        if (found < count)
            out.push_back(value);
        ++found;
    }
    if (found != count)
        reader.Refuse("expected " + Plural(count, "number", "numbers") + ", found " + std::to_string(found));
}

SampleSet ParseFann(LineReader& reader)
{
    std::string_view line;
    if (!reader.NextNonBlank(line, kMaxDataLineBytes))
        reader.Refuse("expected a first line \"samples inputs outputs\", found an empty file");

    std::size_t pos = 0;
    std::string_view fields[3];
    int n = 0;
    for (std::string_view token = detail::NextToken(line, pos); !token.empty(); token = detail::NextToken(line, pos))
        if (n++ < 3)
            fields[n - 1] = token;
    if (n != 3)
        reader.Refuse("expected a first line of 3 numbers, \"samples inputs outputs\", found " + std::to_string(n));
    long long samples = 0, inputs = 0, outputs = 0;
    std::string problem;
    // Zero samples are allowed and give an empty set that still has its sizes. The INT_MAX bounds
    // let the casts to int below keep the values.
    if (!(problem = detail::ParseInteger(fields[0], 0, LLONG_MAX, samples)).empty())
        reader.Refuse("the number of samples: " + problem);
    if (!(problem = detail::ParseInteger(fields[1], 1, INT_MAX, inputs)).empty())
        reader.Refuse("the number of inputs: " + problem);
    if (!(problem = detail::ParseInteger(fields[2], 1, INT_MAX, outputs)).empty())
        reader.Refuse("the number of outputs: " + problem);

    // The vectors grow as samples are read, never from the header's word alone.
    SampleSet set;
    set.num_inputs = static_cast<int>(inputs);
    set.num_outputs = static_cast<int>(outputs);
    for (long long s = 0; s < samples; ++s) {
        if (!reader.NextNonBlank(line, kMaxDataLineBytes))
            reader.Refuse("expected " + Plural(samples, "sample", "samples") + " as the first line says, found " +
                          std::to_string(s) + " before the end of the file");
        ReadNumbers(reader, line, set.num_inputs, set.inputs);
        if (!reader.NextNonBlank(line, kMaxDataLineBytes))
            reader.Refuse("expected the line of " + Plural(outputs, "output", "outputs") + " of sample " +
                          std::to_string(s + 1) + ", found the end of the file");
        ReadNumbers(reader, line, set.num_outputs, set.targets);
    }
    // Blank lines may follow the last sample; a further line with text means that the first line's
    // count is too low, and is refused rather than dropped.
    if (reader.NextNonBlank(line, kMaxDataLineBytes))
        reader.Refuse("expected the end of the file after " + Plural(samples, "sample", "samples") +
                      " as the first line says, found more");
    return set;
}

// One field of a CSV line: its text without the blanks around it and
// without its quotes ("" inside quotes is one quote, kept doubled here:
// a field with quotes inside is not a number anyway).
struct CsvSplitter {
    std::string_view line;
    char separator;
    std::size_t pos = 0;
    // Kept apart from pos, because a line that ends in a separator still has an empty field to
    // give: "1,2," yields "1", "2" and "", though pos has reached the line's end before the third.
    bool done = false;

    bool Next(std::string_view& field)
    {
        if (done)
            return false;
        while (pos < line.size() && detail::IsBlank(line[pos]))
            ++pos;
        std::size_t start = pos;
        std::size_t stop;
        if (pos < line.size() && line[pos] == '"') {
            start = ++pos;
            // Stops at a quote that no other quote follows, or at the line's end if none closes
            // the field; a doubled quote is passed as a pair. Separators in between do not count:
            // from "1,5",2 the first field is 1,5 and the next one starts after the second comma.
            while (pos < line.size() && !(line[pos] == '"' && (pos + 1 >= line.size() || line[pos + 1] != '"')))
                pos += line[pos] == '"' ? 2 : 1;
            stop = pos;
            if (pos < line.size())
                ++pos;  // the closing quote
            while (pos < line.size() && line[pos] != separator)
                ++pos;
        } else {
            while (pos < line.size() && line[pos] != separator)
                ++pos;
            stop = pos;
        }
        field = detail::Trim(line.substr(start, stop - start));
        if (pos < line.size())
            ++pos;  // the separator
        else
            done = true;
        return true;
    }
};

// A CSV field as a number; with semicolons between fields, a decimal comma
// is a point.
std::string ParseField(std::string_view field, char separator, float& value)
{
    // A comma is taken for a decimal sign just where semicolons part the fields: 3,5 is parsed as
    // 3.5. A field of 64 bytes or more does not fit the buffer and goes to ParseFloat unchanged.
    if (separator == ';' && field.find(',') != std::string_view::npos && field.size() < 64) {
        char text[64];
        for (std::size_t i = 0; i < field.size(); ++i)
            text[i] = field[i] == ',' ? '.' : field[i];
        std::string problem = detail::ParseFloat(std::string_view(text, field.size()), value);
        return problem.empty() ? problem : "expected a number, found " + detail::Quote(field);
    }
    return detail::ParseFloat(field, value);
}

// One field that is no number is enough for false, so ParseCsv skips a first line such as "1,x,3"
// as a header instead of refusing it. The values parsed here are dropped.
bool AllNumbers(std::string_view line, char separator)
{
    CsvSplitter split{line, separator};
    std::string_view field;
    float value;
    while (split.Next(field))
        if (!ParseField(field, separator, value).empty())
            return false;
    return true;
}

// Uses the splitter that later cuts the rows, so quoted separators and empty fields count the same
// in both: "1,2," has 3 fields.
long long CountFields(std::string_view line, char separator)
{
    CsvSplitter split{line, separator};
    std::string_view field;
    long long n = 0;
    while (split.Next(field))
        ++n;
    return n;
}

SampleSet ParseCsv(LineReader& reader, int num_outputs)
{
    if (num_outputs < 1)
        throw std::invalid_argument("quarn::ReadCsvData: num_outputs is " + std::to_string(num_outputs) + ", not at least 1");
    std::string_view line;
    if (!reader.NextNonBlank(line, kMaxDataLineBytes))
        reader.Refuse("expected a line of numbers separated by commas or semicolons, found an empty file");
    // One semicolon anywhere in the first line settles the separator for the whole file, so
    // "0,5;1,5" is two fields, 0.5 and 1.5, not three.
    const char separator = line.find(';') != std::string_view::npos ? ';' : ',';
    const long long columns = CountFields(line, separator);
    // At least one column must be left for the inputs: with 2 targets, a line of 2 fields is
    // refused. The message adds in long long, since num_outputs + 1 can exceed an int.
    if (columns <= num_outputs || columns - num_outputs > INT_MAX)
        reader.Refuse("expected " + std::to_string(static_cast<long long>(num_outputs) + 1) + " or more fields (" +
                      Plural(num_outputs, "target", "targets") + " after the inputs), found " + std::to_string(columns));

    SampleSet set;
    set.num_inputs = static_cast<int>(columns - num_outputs);
    set.num_outputs = num_outputs;
    // The first line is already taken from the reader. If it holds data, the loop's first round
    // uses it as it stands; if it is a header, the loop reads on at once, and a file with nothing
    // else gives an empty set with sizes from that header.
    bool have_line = AllNumbers(line, separator);  // else a header
    for (;;) {
        if (!have_line && !reader.NextNonBlank(line, kMaxDataLineBytes))
            break;
        have_line = false;
        CsvSplitter split{line, separator};
        std::string_view field;
        long long n = 0;
        while (split.Next(field)) {
            ++n;
            if (n > columns)
                continue;
            if (field.empty())
                reader.Refuse("field " + std::to_string(n) + ": expected a number, found an empty field");
            float value = 0.0f;
            const std::string problem = ParseField(field, separator, value);
            if (!problem.empty())
                reader.Refuse("field " + std::to_string(n) + ": " + problem);
            (n <= set.num_inputs ? set.inputs : set.targets).push_back(value);
        }
        if (n != columns)
            reader.Refuse("expected " + std::to_string(columns) + " fields, as the first line has, found " + std::to_string(n));
    }
    return set;
}

// Refuses a set the writers cannot write as it stands.
void CheckWritable(const SampleSet& samples, const char* who)
{
    const std::string name = std::string("quarn::") + who + ": ";
    // FormatCsvData relies on at least one input when it puts a separator before each output name.
    // The line limit that follows allows 233016 inputs and outputs together: times 18 that is
    // 4194288, just within 4194304 bytes.
    if (samples.num_inputs < 1 || samples.num_outputs < 1)
        throw std::invalid_argument(name + "a sample set needs at least 1 input and 1 output");
    // Lines the readers take: a number needs at most 15 bytes and its separator, a header name 17.
    if ((static_cast<std::size_t>(samples.num_inputs) + static_cast<std::size_t>(samples.num_outputs)) * 18 > kMaxDataLineBytes)
        throw std::invalid_argument(name + "a set of " + std::to_string(samples.num_inputs) + " inputs and " +
                                    std::to_string(samples.num_outputs) + " outputs makes lines longer than the readers take");
    const std::size_t n = samples.Size();
    // Both vectors must hold exactly n rows, since AppendRow reads through bare pointers and
    // checks no length.
    if (samples.targets.size() != n * static_cast<std::size_t>(samples.num_outputs) ||
        samples.inputs.size() != n * static_cast<std::size_t>(samples.num_inputs))
        throw std::invalid_argument(name + "the set's vectors do not hold whole samples of its sizes");
    // The readers would refuse such values. The index runs over a flat vector, so dividing by the
    // row's width finds the sample: with 3 inputs each, index 7 lies in sample 7 / 3 + 1 = 3.
    for (const std::vector<float>* v : {&samples.inputs, &samples.targets})
        for (std::size_t i = 0; i < v->size(); ++i)
            if (!std::isfinite((*v)[i]))
                throw std::invalid_argument(name + "sample " + std::to_string(i / static_cast<std::size_t>(v == &samples.inputs ? samples.num_inputs : samples.num_outputs) + 1) +
                                            " holds a value that is not finite");
}

void AppendRow(std::string& out, const float* values, int n, char separator)
{
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            out += separator;
        detail::AppendNumber(out, values[i]);
    }
    out += '\n';
}

}  // namespace

SampleSet ReadFannData(const std::string& path)
{
    LineReader reader = LineReader::OpenFile(path);
    return ParseFann(reader);
}

SampleSet ParseFannData(std::string_view text, const std::string& name)
{
    LineReader reader(text, name);
    return ParseFann(reader);
}

std::string FormatFannData(const SampleSet& samples)
{
    CheckWritable(samples, "FormatFannData");
    std::string out = std::to_string(samples.Size()) + " " + std::to_string(samples.num_inputs) + " " +
                      std::to_string(samples.num_outputs) + "\n";
    for (std::size_t s = 0; s < samples.Size(); ++s) {
        AppendRow(out, samples.Input(s), samples.num_inputs, ' ');
        AppendRow(out, samples.Target(s), samples.num_outputs, ' ');
    }
    return out;
}

void WriteFannData(const std::string& path, const SampleSet& samples)
{
    // Formatting runs before the call, so a set it refuses throws before the file is touched.
    detail::WriteFileAtomically(path, FormatFannData(samples));
}

SampleSet ReadCsvData(const std::string& path, int num_outputs)
{
    LineReader reader = LineReader::OpenFile(path);
    return ParseCsv(reader, num_outputs);
}

SampleSet ParseCsvData(std::string_view text, const std::string& name, int num_outputs)
{
    LineReader reader(text, name);
    return ParseCsv(reader, num_outputs);
}

std::string FormatCsvData(const SampleSet& samples, char separator)
{
    CheckWritable(samples, "FormatCsvData");
    if (separator != ',' && separator != ';')
        throw std::invalid_argument("quarn::FormatCsvData: the separator is a comma or a semicolon");
    std::string out;
    for (int i = 0; i < samples.num_inputs; ++i)
        out += (i > 0 ? std::string(1, separator) : std::string()) + "input" + std::to_string(i + 1);
    for (int j = 0; j < samples.num_outputs; ++j)
        out += separator + std::string("output") + std::to_string(j + 1);
    out += '\n';
    for (std::size_t s = 0; s < samples.Size(); ++s) {
        std::string row;
        AppendRow(row, samples.Input(s), samples.num_inputs, separator);
        // Trades the row's line feed for a separator, which joins inputs and targets: "0,0.5"
        // becomes "0,0.5,", and the target 1 completes "0,0.5,1". The row is never empty, as
        // CheckWritable demands an input.
        row.back() = separator;
        out += row;
        AppendRow(out, samples.Target(s), samples.num_outputs, separator);
    }
    return out;
}

void WriteCsvData(const std::string& path, const SampleSet& samples, char separator)
{
    detail::WriteFileAtomically(path, FormatCsvData(samples, separator));
}

bool IsCsvName(const std::string& path)
{
    // Without this test the unsigned size() - 4 would wrap around for a short name and substr
    // would throw.
    if (path.size() < 4)
        return false;
    std::string end = path.substr(path.size() - 4);
    // tolower needs the value of an unsigned char; a plain char from a non-ASCII name can be
    // negative.
    for (char& c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".csv";
}

}  // namespace quarn
