#ifndef QUARN_KERNEL_NET_FILE_H
#define QUARN_KERNEL_NET_FILE_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api.h"
#include "file_error.h"
#include "net.h"

namespace quarn {

// Nets in files that last: a versioned text format (docs/net-file.md) with
// the four sizes, optional metadata, every weight in the shortest notation
// that reads back as the same float, and a CRC-32 of it all. Saving, loading
// and saving again gives the same bytes, the loaded net the same outputs bit
// for bit, and the same net the same file on every platform.
//
//   quarn::SaveNet("xor.net", net, {{"algorithm", "rprop"}, {"epochs", "500"}});
//   quarn::Net loaded;                 // any net: LoadNet replaces it whole
//   quarn::LoadNet("xor.net", loaded);
//
// A file holds the layers that the constructor builds for its sizes, each
// of their weights (also the output layer's of a net with 0 hidden layers,
// which the walking calls leave out). Loading builds them without drawing from
// the generator (random.h), so loading a net changes no later net's weights.

// Metadata: (key, value) pairs kept in their order. A key is 1 to 64 bytes of
// a-z, 0-9, '-', '_' and '.'; a value at most 4096 bytes without control
// characters. The command quarn-net writes trained-on, algorithm, epochs and
// train-mse (test-mse too, with a test set).
using NetMetadata = std::vector<std::pair<std::string, std::string>>;

// The first line of every net file of this format's version.
constexpr const char* kNetFileMagic = "quarn-net";
constexpr int kNetFileVersion = 1;
// Sizes beyond these are refused; the weights must fit an int count, as Net's.
constexpr int kMaxNetFileHiddenLayers = 65535;

// The file's text. Throws std::invalid_argument for a net that no file
// describes: a negative size, layers other than those the sizes build (after
// ModNet, a second CreateNet or an edit of the fields), a weight that is NaN
// or infinite, or metadata that breaks the rules above.
QUARN_KERNEL_API std::string FormatNet(const Net& net, const NetMetadata& metadata = {});

// Writes FormatNet's text beside path and renames it into place: path is
// never half-written, and a failed write leaves the old file whole. Throws as
// FormatNet does, and FileAccessError when writing or renaming fails.
QUARN_KERNEL_API void SaveNet(const std::string& path, const Net& net, const NetMetadata& metadata = {});

// Replaces net (and metadata, when given) with the file's. Refuses a file
// with FileFormatError "path:line: what was expected" (not a net file, a
// newer version, a truncated or corrupted file, a shape whose weight count
// does not match, sizes beyond the limits, a weight that is not a finite
// number) and throws FileAccessError when it cannot be read; either way net
// and metadata are left as they were.
QUARN_KERNEL_API void LoadNet(const std::string& path, Net& net, NetMetadata* metadata = nullptr);
// The same from text in memory; name is the file name messages give.
QUARN_KERNEL_API void ParseNet(std::string_view text, const std::string& name, Net& net, NetMetadata* metadata = nullptr);

}  // namespace quarn

#endif
