// The training data readers and writers: every accepted and refused input
// as a row, round trips, real files and files of many blocks.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data_file.h"
#include "file_tests.h"

namespace {

using quarn::SampleSet;
using quarn::testing::Bits;
using quarn::testing::ReadWhole;
using quarn::testing::ScratchDir;

// One row of input that must be read. x and t hold the values of all samples end to end, in file
// order, so the number of samples isn't listed: it follows from x.size() / inputs and t.size() /
// outputs.
struct Accepted {
    const char* name;
    const char* text;
    int inputs;
    int outputs;
    std::vector<float> x;
    std::vector<float> t;
};

// Float equality would take -0 for 0 and let a lost sign pass, so the values are compared through
// Bits. The two widths are checked on their own because a set without samples has nothing else to
// show them.
void ExpectSet(const SampleSet& set, int inputs, int outputs, const std::vector<float>& x, const std::vector<float>& t)
{
    EXPECT_EQ(set.num_inputs, inputs);
    EXPECT_EQ(set.num_outputs, outputs);
    EXPECT_EQ(Bits(set.inputs), Bits(x));
    EXPECT_EQ(Bits(set.targets), Bits(t));
}

TEST(FannData, AcceptsEachForm)
{
    // Two rows rest on rounding. 16777217 is 2^24 + 1, halfway between two floats, and goes to the
    // even one, 16777216. 1e-45 becomes the smallest denormal, while 1e-60 lies far below it and
    // becomes a zero that keeps its sign, hence -0.0f for -1e-60.
    const Accepted rows[] = {
        {"plain", "2 3 1\n0 0.5 1\n0\n1 -2.25 1e-3\n1\n", 3, 1, {0, 0.5f, 1, 1, -2.25f, 1e-3f}, {0, 1}},
        {"no final line end", "1 2 1\n1 2\n3", 2, 1, {1, 2}, {3}},
        {"CR LF", "1 2 1\r\n1 2\r\n3\r\n", 2, 1, {1, 2}, {3}},
        {"tabs and runs of blanks", "1\t2  2\n \t1\t\t2 \n3 4\t\n", 2, 2, {1, 2}, {3, 4}},
        {"blank lines", "\n1 1 1\n\n  \n5\n\n6\n\n", 1, 1, {5}, {6}},
        {"plus signs, exponents, -0", "1 4 1\n+1 1E2 -0 .5\n-1.5e+1\n", 4, 1, {1, 100, -0.0f, 0.5f}, {-15}},
        {"rounded to nearest float", "1 2 1\n0.1 16777217\n3.4028235e38\n", 2, 1, {0.1f, 16777216.0f}, {3.4028235e38f}},
        {"denormal and below", "1 2 1\n1e-45 1e-60\n-1e-60\n", 2, 1, {1e-45f, 0.0f}, {-0.0f}},
        {"no samples", "0 3 2\n", 3, 2, {}, {}},
    };
    for (const Accepted& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectSet(quarn::ParseFannData(row.text, "t.data"), row.inputs, row.outputs, row.x, row.t);
    }
}

// One input that must be refused, with the whole message expected. text ends at its first NUL, so
// the cases that need a NUL, another argument or a real file leave it empty and let their callback
// supply the input.
struct Refused {
    const char* text;
    const char* message;
};

// Passes only if parse throws FileFormatError with exactly this message. What parse returns is of
// no interest, so the callbacks drop it. An exception of another type isn't caught here and fails
// the test that called.
void ExpectRefused(const Refused& row, const std::function<void(const std::string&)>& parse)
{
    SCOPED_TRACE(row.text);
    try {
        parse(row.text);
        ADD_FAILURE() << "accepted, expected: " << row.message;
    } catch (const quarn::FileFormatError& e) {
        EXPECT_EQ(std::string(e.what()), row.message);
    }
}

TEST(FannData, RefusesWithFileLineAndWhatWasExpected)
{
    const Refused rows[] = {
        {"", "d.train:1: expected a first line \"samples inputs outputs\", found an empty file"},
        {" \n\t\n", "d.train:3: expected a first line \"samples inputs outputs\", found an empty file"},
        {"2 8\n", "d.train:1: expected a first line of 3 numbers, \"samples inputs outputs\", found 2"},
        {"2 8 1 4\n", "d.train:1: expected a first line of 3 numbers, \"samples inputs outputs\", found 4"},
        {"x 8 1\n", "d.train:1: the number of samples: expected a whole number from 0 to 9223372036854775807, found \"x\""},
        {"-1 8 1\n", "d.train:1: the number of samples: expected a whole number from 0 to 9223372036854775807, found \"-1\""},
        {"2 0 1\n", "d.train:1: the number of inputs: expected a whole number from 1 to 2147483647, found \"0\""},
        {"2 2.5 1\n", "d.train:1: the number of inputs: expected a whole number from 1 to 2147483647, found \"2.5\""},
        {"2 2 2147483648\n", "d.train:1: the number of outputs: expected a whole number from 1 to 2147483647, found \"2147483648\""},
        {"1 2 1\n1\n1\n", "d.train:2: expected 2 numbers, found 1"},
        {"1 2 1\n1 2 3\n1\n", "d.train:2: expected 2 numbers, found 3"},
        {"1 2 1\n1 2\n1 0\n", "d.train:3: expected 1 number, found 2"},
        {"1 2 1\n1 two\n1\n", "d.train:2: expected a number, found \"two\""},
        {"1 2 1\n1 2,5\n1\n", "d.train:2: expected a number, found \"2,5\""},
        {"1 2 1\n1 0x10\n1\n", "d.train:2: expected a number, found \"0x10\""},
        {"1 2 1\n1 2\n+-1\n", "d.train:3: expected a number, found \"+-1\""},
        {"1 2 1\n1 nan\n1\n", "d.train:2: expected a finite number, found \"nan\""},
        {"1 2 1\n1 -inf\n1\n", "d.train:2: expected a finite number, found \"-inf\""},
        {"1 2 1\n1 Infinity\n1\n", "d.train:2: expected a finite number, found \"Infinity\""},
        {"1 2 1\n1 1e39\n1\n", "d.train:2: expected a number within a float's range (3.4e38), found \"1e39\""},
        {"1 2 1\n1 -1e400\n1\n", "d.train:2: expected a number within a float's range (3.4e38), found \"-1e400\""},
        {"3 2 1\n1 2\n1\n", "d.train:4: expected 3 samples as the first line says, found 1 before the end of the file"},
        {"2 2 1\n1 2\n1\n3 4", "d.train:5: expected the line of 1 output of sample 2, found the end of the file"},
        {"1 2 1\n1 2\n1\n3 4\n5\n", "d.train:4: expected the end of the file after 1 sample as the first line says, found more"},
        {"1 2 1\n1 \x01\n1\n", "d.train:2: expected a number, found \"?\""},
    };
    for (const Refused& row : rows)
        ExpectRefused(row, [](const std::string& text) { quarn::ParseFannData(text, "d.train"); });
    // A NUL inside a line is a byte like any other, not its end.
    ExpectRefused({"", "n.train:2: expected a number, found \"2?3\""}, [](const std::string&) {
        // The length must be given, or the string would stop at the NUL: 6 bytes for the first
        // line, 6 for "1 2", NUL, "3" and line end, 2 for the last. An octal escape takes at most
        // three digits, so the 3 after \000 is a character of its own.
        quarn::ParseFannData(std::string("1 2 1\n1 2\0003\n1\n", 14), "n.train");
    });
}

// A header may claim anything; only samples read make the set grow, so a
// claim of more than memory holds is refused at the end of the file, not by
// an allocation failure.
TEST(FannData, AHeaderClaimAllocatesNothing)
{
    ExpectRefused({"", "big.train:4: expected 1000000000 samples as the first line says, found 1 before the end of the file"},
                  [](const std::string&) { quarn::ParseFannData("1000000000 2 1\n1 2\n3\n", "big.train"); });
    ExpectRefused({"", "big.train:2: expected 2147483647 numbers, found 2"},
                  [](const std::string&) { quarn::ParseFannData("9223372036854775807 2147483647 2147483647\n1 2\n", "big.train"); });
}

TEST(CsvData, AcceptsEachForm)
{
    // CSV has no line of counts: the caller gives the number of targets, 1 here, and the fields
    // before them are inputs. A first line of names is skipped, yet still sets the width, so
    // "a,b,c" alone gives 2 inputs, 1 output and no samples. With semicolons between fields a
    // comma is a decimal sign: "1,5;-2,25;0" reads as 1.5, -2.25 and 0.
    const Accepted rows[] = {
        {"comma", "1,2,3\n4,5,6\n", 2, 1, {1, 2, 4, 5}, {3, 6}},
        {"header", "a,b,label\n1,2,3\n", 2, 1, {1, 2}, {3}},
        {"quoted header with separators", "\"x, mm\",\"y\",\"class\"\n1,2,0\n", 2, 1, {1, 2}, {0}},
        {"quoted numbers", "\"1\",\"2.5\",3\n", 2, 1, {1, 2.5f}, {3}},
        {"blanks around fields, CR LF", " 1 ,\t2 , 3 \r\n", 2, 1, {1, 2}, {3}},
        {"semicolon, decimal comma", "x;y;t\n1,5;-2,25;0\n3;4;1\n", 2, 1, {1.5f, -2.25f, 3, 4}, {0, 1}},
        {"semicolon, decimal point", "1.5;2;0\n", 2, 1, {1.5f, 2}, {0}},
        {"blank lines and no final line end", "\n1,2,3\n\n4,5,6", 2, 1, {1, 2, 4, 5}, {3, 6}},
        {"header alone", "a,b,c\n", 2, 1, {}, {}},
    };
    for (const Accepted& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectSet(quarn::ParseCsvData(row.text, "t.csv", 1), row.inputs, row.outputs, row.x, row.t);
    }
    // The last three of the four fields become targets, which leaves a single input.
    ExpectSet(quarn::ParseCsvData("1,2,3,4\n", "t.csv", 3), 1, 3, {1}, {2, 3, 4});
}

TEST(CsvData, RefusesWithFileLineAndWhatWasExpected)
{
    // Fields are counted from 1. Only the first line may be a header, so the second line of names
    // is refused at field 1. In the semicolon row "5,5,5" stays one field and fails as a number
    // instead of splitting into three.
    const Refused rows[] = {
        {"", "d.csv:1: expected a line of numbers separated by commas or semicolons, found an empty file"},
        {"1\n", "d.csv:1: expected 2 or more fields (1 target after the inputs), found 1"},
        {"1,2,3\n4,5\n", "d.csv:2: expected 3 fields, as the first line has, found 2"},
        {"a,b,c\n4,5,6,7\n", "d.csv:2: expected 3 fields, as the first line has, found 4"},
        {"1,2,3\n4,,6\n", "d.csv:2: field 2: expected a number, found an empty field"},
        {"1,2,3\n4,five,6\n", "d.csv:2: field 2: expected a number, found \"five\""},
        {"1,2,3\n4,5,NaN\n", "d.csv:2: field 3: expected a finite number, found \"NaN\""},
        {"1;2;3\n4;5,5,5;6\n", "d.csv:2: field 2: expected a number, found \"5,5,5\""},
        {"a,b,c\nd,e,f\n", "d.csv:2: field 1: expected a number, found \"d\""},
    };
    for (const Refused& row : rows)
        ExpectRefused(row, [](const std::string& text) { quarn::ParseCsvData(text, "d.csv", 1); });
    ExpectRefused({"", "d.csv:1: expected 4 or more fields (3 targets after the inputs), found 3"},
                  [](const std::string&) { quarn::ParseCsvData("1,2,3\n", "d.csv", 3); });
    // A target count of 0 is the caller's mistake, not the file's, so it has an exception type of
    // its own and no file position.
    EXPECT_THROW(quarn::ParseCsvData("1,2\n", "d.csv", 0), std::invalid_argument);
}

// Values that a careless writer or reader would change: a negative zero, the smallest denormal,
// the largest float, the smallest normal one with a minus sign, a third, and 2^24.
SampleSet Awkward()
{
    SampleSet set(3, 2);
    set.Add({0.1f, -0.0f, 1e-45f}, {3.4028235e38f, -1.17549435e-38f});
    set.Add({1.0f / 3.0f, 16777216.0f, -2.5f}, {0.0f, 1.0f});
    return set;
}

// Shortest round-trip numbers: the same floats back, and the same bytes again.
TEST(DataFiles, RoundTripExactly)
{
    const SampleSet set = Awkward();
    const std::string fann = quarn::FormatFannData(set);
    // Each number has just enough digits to give its float back: 0.33333334 for a third, and a
    // single digit for 1e-45, whose neighbours are far away in proportion.
    EXPECT_EQ(fann, "2 3 2\n0.1 -0 1e-45\n3.4028235e+38 -1.1754944e-38\n0.33333334 16777216 -2.5\n0 1\n");
    const SampleSet back = quarn::ParseFannData(fann, "r");
    ExpectSet(back, 3, 2, set.inputs, set.targets);
    EXPECT_EQ(quarn::FormatFannData(back), fann);

    for (const char separator : {',', ';'}) {
        const std::string csv = quarn::FormatCsvData(set, separator);
        // The 2 has to be passed again, since the CSV text doesn't say how many of its five
        // columns are targets.
        const SampleSet again = quarn::ParseCsvData(csv, "r.csv", 2);
        ExpectSet(again, 3, 2, set.inputs, set.targets);
        EXPECT_EQ(quarn::FormatCsvData(again, separator), csv);
    }
    // The header with its line end takes 37 characters and "0.1," another 4, which makes 41.
    EXPECT_EQ(quarn::FormatCsvData(set).substr(0, 41), "input1,input2,input3,output1,output2\n0.1,");
}

TEST(DataFiles, WritersRefuseWhatNoFileHolds)
{
    // Each set breaks one rule. Index 3 is the second target of the second sample; ragged is one
    // value short of full rows; none has no inputs. wide holds no samples, so its width alone must
    // be refused: even the FANN input line, 233 017 numbers at 18 bytes, comes to 4 194 306 bytes
    // against a limit of 4 194 304.
    SampleSet nan = Awkward();
    nan.targets[3] = std::numeric_limits<float>::quiet_NaN();
    SampleSet ragged = Awkward();
    ragged.inputs.pop_back();
    SampleSet wide(233017, 1);  // 233 018 numbers a line: more than 4 MiB at 18 bytes each
    const SampleSet none(0, 1);
    for (const SampleSet* set : std::initializer_list<const SampleSet*>{&nan, &ragged, &none, &wide}) {
        EXPECT_THROW(quarn::FormatFannData(*set), std::invalid_argument);
        EXPECT_THROW(quarn::FormatCsvData(*set), std::invalid_argument);
    }
    EXPECT_THROW(quarn::FormatCsvData(Awkward(), '\t'), std::invalid_argument);
}

// The sets people have: libfann-doc's, read as FANN reads them.
TEST(DataFiles, ReadsTheFannDocSets)
{
    const std::string dir = "/usr/share/doc/libfann-dev/examples/datasets/";
    if (!std::filesystem::exists(dir + "diabetes.train"))
        GTEST_SKIP() << "libfann-doc is not installed";
    const SampleSet diabetes = quarn::ReadFannData(dir + "diabetes.train");
    // An assertion that ends the test, because the lines below index into the set.
    ASSERT_EQ(diabetes.Size(), 384u);
    EXPECT_EQ(diabetes.num_inputs, 8);
    EXPECT_EQ(diabetes.num_outputs, 2);
    EXPECT_EQ(diabetes.inputs[0], 0.058823f);
    EXPECT_EQ(diabetes.inputs[1], 0.445f);
    EXPECT_EQ(diabetes.targets[1], 1.0f);
    // Every set of the folder, each checked against a plain count of its numbers.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().string());
        const SampleSet set = quarn::ReadFannData(entry.path().string());
        // The count goes by words and parses no values, so it doesn't depend on the reader under
        // test. i and o are read only to get past the first line.
        std::istringstream text(ReadWhole(entry.path().string()));
        std::size_t n, i, o, numbers = 0;
        text >> n >> i >> o;
        for (std::string word; text >> word;)
            ++numbers;
        EXPECT_EQ(set.Size(), n);
        EXPECT_EQ(numbers, set.inputs.size() + set.targets.size());
    }
}

// Lines that cross the reader's blocks, a file of several blocks, and a line
// too long to hold.
TEST(DataFiles, ReadsFilesOfManyBlocks)
{
    ScratchDir dir;
    SampleSet set(7, 3);
    // A fixed seed makes the same file on each run. The unsigned state wraps at 2^32; taken as
    // signed and scaled by 1e-7 it gives values of both signs up to about 214.7, with many digits
    // to write.
    std::uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<std::int32_t>(state)) * 1e-7f;
    };
    while (set.inputs.size() < 7 * 40000) {
        std::vector<float> x(7), t(3);
        for (float& v : x)
            v = next();
        for (float& v : t)
            v = next();
        set.Add(x, t);
    }
    const std::string path = dir.Path("big.train");
    quarn::WriteFannData(path, set);
    // Guards the test itself: a smaller file might not span several blocks.
    EXPECT_GT(std::filesystem::file_size(path), 3u << 20);
    const SampleSet back = quarn::ReadFannData(path);
    ExpectSet(back, 7, 3, set.inputs, set.targets);

    const std::string csv = dir.Path("big.csv");
    quarn::WriteCsvData(csv, set);
    ExpectSet(quarn::ReadCsvData(csv, 3), 7, 3, set.inputs, set.targets);

    const std::string line_of_10_mb = dir.Path("long.train");
    {
        std::ofstream out(line_of_10_mb, std::ios::binary);
        out << "1 2 1\n1 2\n";
        out << std::string(10u << 20, '7') << "\n";
    }
    // c_str() points into a temporary string that lives until the end of this full expression, so
    // the call must stay inside it; a Refused stored in a variable would be left with a dangling
    // message.
    ExpectRefused({"", (line_of_10_mb + ":3: expected a line of at most 4194304 bytes, found a longer one").c_str()},
                  [&](const std::string&) { quarn::ReadFannData(line_of_10_mb); });
}

TEST(DataFiles, ReadAndWriteFailuresSaySo)
{
    ScratchDir dir;
    try {
        quarn::ReadFannData(dir.Path("missing.train"));
        ADD_FAILURE();
    } catch (const quarn::FileAccessError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot open " + dir.Path("missing.train") + ": No such file or directory");
    }
#ifndef _WIN32
    EXPECT_THROW(quarn::ReadFannData(dir.Path("")), quarn::FileAccessError);  // a folder
#endif
    try {
        quarn::WriteFannData(dir.Path("no/such/folder.train"), Awkward());
        ADD_FAILURE();
    } catch (const quarn::FileAccessError& e) {
        // Matches only the start of the message, up to "cannot create", and leaves the text after
        // it open.
        EXPECT_NE(std::string(e.what()).find("cannot write " + dir.Path("no/such/folder.train") + ": cannot create"), std::string::npos) << e.what();
    }
}

}  // namespace
