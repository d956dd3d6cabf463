/*
 * Reads text line by line from a file or from memory, turns tokens into numbers and numbers into
 * text, computes a checksum and replaces files whole. A LineReader keeps a window of unread bytes:
 * Next looks for a line end in it and calls Fill for another block when there is none, so a line
 * may span several blocks. The parsers return an empty string on success and otherwise the
 * message, which fits what Refuse takes and throws with the reader's name and line number. File
 * failures are thrown as FileAccessError.
 */
#include "text_io.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "file_error.h"

namespace quarn::detail {

namespace {

// Bytes read from a file at a time.
constexpr std::size_t kBlock = std::size_t{1} << 20;

std::string Reason(int error)
{
    return std::strerror(error);
}

}  // namespace

LineReader::LineReader(std::unique_ptr<std::FILE, FileCloser> file, std::string name)
    : file_(std::move(file)), name_(std::move(name))
{
}

// Reads straight from the caller's text, which is not copied and must outlive the reader and the
// lines it hands out. With at_end_ set from the start, Fill returns before it touches the null
// file_.
LineReader::LineReader(std::string_view text, std::string name)
    : name_(std::move(name)), begin_(text.data()), end_(text.data() + text.size()), at_end_(true)
{
}

LineReader LineReader::OpenFile(const std::string& path)
{
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw FileAccessError("cannot open " + path + ": " + Reason(errno));
    return LineReader(std::move(file), path);
}

// Adds up to the buffer's free room to the unread bytes and returns whether anything came. It
// moves or replaces the storage, so a line handed out by an earlier Next is no longer valid
// afterwards.
bool LineReader::Fill()
{
    if (at_end_)
        return false;
    // Keep the unread bytes, at the front of a buffer with room for a block.
    const std::size_t kept = static_cast<std::size_t>(end_ - begin_);
    if (buffer_.size() < kept + kBlock) {
        std::vector<char> bigger(kept + kBlock);
        if (kept > 0)
            std::memcpy(bigger.data(), begin_, kept);
        // Swapped only after the copy, since begin_ points into the old buffer until then.
        buffer_.swap(bigger);
    } else if (kept > 0) {
        // The unread bytes may overlap their new place at the front, hence memmove.
        std::memmove(buffer_.data(), begin_, kept);
    }
    errno = 0;
    const std::size_t got = std::fread(buffer_.data() + kept, 1, buffer_.size() - kept, file_.get());
    // A short read means either an error or the end of the file; only ferror tells them apart.
    if (got < buffer_.size() - kept) {
        if (std::ferror(file_.get()))
            throw FileAccessError("cannot read " + name_ + ": " + Reason(errno));
        at_end_ = true;
    }
    begin_ = buffer_.data();
    end_ = buffer_.data() + kept + got;
    return got > 0;
}

// The line is a view into the buffer or the caller's text, without its "\n" or "\r\n", valid until
// the next call. A last line without a line end still counts: "a\nb" gives "a", then "b", then
// false.
bool LineReader::Next(std::string_view& line, std::size_t max_length)
{
    std::size_t scanned = 0;  // bytes of the unread ones known to hold no line end
    for (;;) {
        const std::size_t held = static_cast<std::size_t>(end_ - begin_);
        const void* found = held > scanned ? std::memchr(begin_ + scanned, '\n', held - scanned) : nullptr;
        std::size_t length = found ? static_cast<std::size_t>(static_cast<const char*>(found) - begin_) : held;
        // Tested before the line end is known, so a file without line ends is refused once more
        // than max_length bytes are held, not read whole into memory. A '\r' before the line end
        // counts towards the length.
        if (length > max_length) {
            ++line_;
            Refuse("expected a line of at most " + std::to_string(max_length) + " bytes, found a longer one");
        }
        if (found || (at_end_ && held > 0)) {
            ++line_;
            line = std::string_view(begin_, length);
            begin_ += found ? length + 1 : length;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            return true;
        }
        if (at_end_) {
            // Counted once only, so that repeated calls at the end leave the line number alone.
            if (!ended_) {
                ended_ = true;
                ++line_;  // the line that would have come next, for messages
            }
            return false;
        }
        // An offset from begin_, so it still holds after Fill has moved the bytes; the next search
        // covers just the new ones.
        scanned = held;
        Fill();
    }
}

// The line comes back untrimmed, and the blank ones skipped still count in the line number.
bool LineReader::NextNonBlank(std::string_view& line, std::size_t max_length)
{
    while (Next(line, max_length))
        if (!Trim(line).empty())
            return true;
    return false;
}

void LineReader::Refuse(const std::string& expected) const
{
    throw FileFormatError(name_, line_ > 0 ? line_ : 1, expected);
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Makes a token fit for a one-line message: bytes outside printable ASCII become '?', and beyond
// 40 bytes the rest becomes "...".
std::string Quote(std::string_view token)
{
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    for (std::size_t i = 0; i < token.size() && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    if (token.size() > kShown)
        out += "...";
    return out + "\"";
}

// Leaves value untouched unless the whole token is a finite number.
std::string ParseFloat(std::string_view token, float& value)
{
    std::string_view digits = token;
    // from_chars takes no leading '+', so one is dropped; "+-5" keeps its plus and is refused.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-')
        digits.remove_prefix(1);
    const char* first = digits.data();
    const char* last = first + digits.size();
    float f = 0.0f;
    const std::from_chars_result r = std::from_chars(first, last, f);
    if (r.ptr != last || r.ptr == first)
        return "expected a number, found " + Quote(token);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large for a float, or too small: the latter rounds to a denormal or zero.
        double d = 0.0;
        const std::from_chars_result rd = std::from_chars(first, last, d);
        // The double tells the two cases apart: 1e39 is refused, 1e-50 becomes 0. Where even a
        // double is out of range, a negative exponent decides, as in 1e-400.
        const bool tiny = rd.ec == std::errc() ? std::fabs(d) < 1.0 : digits.find("e-") != std::string_view::npos || digits.find("E-") != std::string_view::npos;
        if (!tiny)
            return "expected a number within a float's range (3.4e38), found " + Quote(token);
        f = rd.ec == std::errc() ? static_cast<float>(d) : 0.0f;
        // Keeps the sign of a number that became zero: -1e-400 gives -0.
        if (digits[0] == '-')
            f = std::copysign(f, -1.0f);
    } else if (r.ec != std::errc()) {
        return "expected a number, found " + Quote(token);
    }
    // from_chars also reads "inf" and "nan", which end here.
    if (!std::isfinite(f))
        return "expected a finite number, found " + Quote(token);
    value = f;
    return {};
}

// The bounds are inclusive; a number too large for long long fails through r.ec with the same
// message.
std::string ParseInteger(std::string_view token, long long low, long long high, long long& value)
{
    std::string_view digits = token;
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-')
        digits.remove_prefix(1);
    const char* first = digits.data();
    const char* last = first + digits.size();
    long long v = 0;
    const std::from_chars_result r = std::from_chars(first, last, v);
    if (r.ptr != last || r.ptr == first || r.ec != std::errc() || v < low || v > high)
        return "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", found " + Quote(token);
    value = v;
    return {};
}

// The shortest text that reads back as the same float: 0.1f gives "0.1", where its value widened
// to double would give a longer one.
void AppendNumber(std::string& out, float value)
{
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    out.append(text, r.ptr);
}

void AppendNumber(std::string& out, double value)
{
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    out.append(text, r.ptr);
}

namespace {

// Entry n is what eight single-bit steps, lowest bit first, make of the byte n, so Crc32 can take
// a byte per lookup.
constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// A name beside path that no other writer picks: the clock and a counter.
std::string TemporaryName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint64_t h = ticks * 0x9E3779B97F4A7C15ull + counter.fetch_add(1) + reinterpret_cast<std::uintptr_t>(&path);
    h ^= h >> 29;
    char suffix[17];
    for (int i = 15; i >= 0; --i, h >>= 4)
        suffix[i] = "0123456789abcdef"[h & 15u];
    suffix[16] = '\0';
    return path + ".tmp-" + std::string(suffix, 8);
}

}  // namespace

// Inverting on entry and exit lets calls be chained: Crc32(b, Crc32(a, 0)) equals the checksum of
// a followed by b, started from 0.
std::uint32_t Crc32(std::string_view data, std::uint32_t crc)
{
    crc = ~crc;
    for (const char ch : data)
        crc = kCrcTable[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// The content goes to a temporary file in the same directory, which is renamed over path only once
// it is written and closed. Any failure before that removes the temporary file and throws.
void WriteFileAtomically(const std::string& given, std::string_view content)
{
    // Through a link to the file it names, so that the link stays one.
    std::error_code ec;
    std::string path = given;
    if (std::filesystem::is_symlink(given, ec)) {
        const std::filesystem::path target = std::filesystem::weakly_canonical(given, ec);
        if (!ec)
            path = target.string();
    }
    std::string temporary = TemporaryName(path);
    for (int tries = 0; std::filesystem::exists(temporary, ec) && tries < 16; ++tries)
        temporary = TemporaryName(path);

    errno = 0;
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        throw FileAccessError("cannot write " + path + ": cannot create " + temporary + " beside it: " + Reason(errno));
    auto give_up = [&](const char* what, int error) {
        std::remove(temporary.c_str());
        throw FileAccessError("cannot write " + path + ": " + what + " " + temporary + " failed: " + Reason(error) +
                              "; " + path + " was left as it was");
    };
    // errno means something only after a call that failed.
    int error = 0;
    errno = 0;
    if (std::fwrite(content.data(), 1, content.size(), file) != content.size())
        error = errno != 0 ? errno : EIO;
    errno = 0;
    if (error == 0 && std::fflush(file) != 0)
        error = errno != 0 ? errno : EIO;
    errno = 0;
    // Closed even after a failed write, before give_up removes the file; buffered data can also
    // fail to be written here, so the result counts.
    const bool closed = std::fclose(file) == 0;
    const int close_error = errno != 0 ? errno : EIO;
    if (error != 0)
        give_up("writing", error);
    if (!closed)
        give_up("closing", close_error);
    // The old file's permissions go to the new one.
    const std::filesystem::file_status old_status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::is_regular_file(old_status))
        std::filesystem::permissions(temporary, old_status.permissions(), ec);
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        throw FileAccessError("cannot write " + path + ": renaming " + temporary + " to it failed: " + ec.message() +
                              "; " + path + " was left as it was");
    }
}

}  // namespace quarn::detail
