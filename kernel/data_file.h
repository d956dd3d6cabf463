#ifndef QUARN_KERNEL_DATA_FILE_H
#define QUARN_KERNEL_DATA_FILE_H

#include <string>
#include <string_view>

#include "api.h"
#include "file_error.h"
#include "train.h"

namespace quarn {

// Training data from files and into files, in two formats:
//
// - FANN's plain-text training file, so that the sets people have work as
//   they are: a first line "samples inputs outputs", then for each sample a
//   line of its inputs and a line of its outputs. Numbers are separated by
//   blanks (spaces, tabs); lines end in LF or CR LF; blank lines are skipped.
//
//       2 3 1
//       0 0.5 1
//       0
//       1 -2.25 1e-3
//       1
//
// - CSV: one sample a line, its inputs and then its num_outputs targets,
//   separated by commas or by semicolons (whichever the first line has; with
//   semicolons a decimal comma is read as a point). A first line that holds
//   anything but numbers is a header and is skipped; a field may be quoted.
//
// Numbers are read in any locale as the C locale writes them, correctly
// rounded to float; NaN and infinities are refused. Readers refuse a file
// with a FileFormatError whose message names the file, the line and what was
// expected ("diabetes.train:17: expected 8 numbers, found 7"), and throw
// FileAccessError when it cannot be opened or read. They read a file in
// blocks, hold no line of more than kMaxDataLineBytes, trust no count in it
// before the samples that make it up have been read, and read nothing past
// its end. Reading costs about the file's size in memory for the set.
//
// Writers give the shortest numbers that read back as the same floats,
// LF line ends, the same bytes on every platform; they write the whole file
// beside the given name and rename it into place, so that a failed write
// (a full disk, an unwritable folder: FileAccessError) leaves the old file
// whole. A set whose vectors do not match its sizes, or that holds NaN or
// infinity, or has so many numbers per sample that its lines could be longer
// than kMaxDataLineBytes, is refused with std::invalid_argument before
// anything is written.

constexpr std::size_t kMaxDataLineBytes = std::size_t{4} << 20;

QUARN_KERNEL_API SampleSet ReadFannData(const std::string& path);
// The same from text in memory; name is the file name messages give.
QUARN_KERNEL_API SampleSet ParseFannData(std::string_view text, const std::string& name);
QUARN_KERNEL_API std::string FormatFannData(const SampleSet& samples);
QUARN_KERNEL_API void WriteFannData(const std::string& path, const SampleSet& samples);

// num_outputs: how many of the last columns are targets, at least 1.
QUARN_KERNEL_API SampleSet ReadCsvData(const std::string& path, int num_outputs);
QUARN_KERNEL_API SampleSet ParseCsvData(std::string_view text, const std::string& name, int num_outputs);
// A header line "input1,...,output1,..." and then the samples.
QUARN_KERNEL_API std::string FormatCsvData(const SampleSet& samples, char separator = ',');
QUARN_KERNEL_API void WriteCsvData(const std::string& path, const SampleSet& samples, char separator = ',');

// Whether a file name is a CSV file's: it ends in ".csv", in any case.
QUARN_KERNEL_API bool IsCsvName(const std::string& path);

}  // namespace quarn

#endif
