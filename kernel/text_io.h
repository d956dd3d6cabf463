#ifndef QUARN_KERNEL_TEXT_IO_H
#define QUARN_KERNEL_TEXT_IO_H

// What the data and net file readers and writers share: lines in, numbers in
// and out, the refusal message, the atomic write. Not installed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::detail {

// The lines of a text, from a file (read in blocks) or from memory, each
// without its line end (LF or CR LF), numbered from 1. A line longer than
// the limit the caller gives is refused before it is held whole, and nothing
// is read past the end of the file or the memory.
class LineReader {
public:
    // Throws FileAccessError when the file cannot be opened.
    static LineReader OpenFile(const std::string& path);
    // The text is not copied: it must outlive the reader.
    LineReader(std::string_view text, std::string name);

    // The next line, or false at the end. A line of more than max_length
    // bytes is refused.
    bool Next(std::string_view& line, std::size_t max_length);
    // The next line that holds more than blanks, or false at the end.
    bool NextNonBlank(std::string_view& line, std::size_t max_length);

    long long LineNumber() const { return line_; }
    const std::string& Name() const { return name_; }

    // Throws FileFormatError "name:line: expected" for the last line read
    // (or, at the end, for the line that would have come next).
    [[noreturn]] void Refuse(const std::string& expected) const;

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    LineReader(std::unique_ptr<std::FILE, FileCloser> file, std::string name);
    bool Fill();  // reads another block; false at the end of the file

    std::unique_ptr<std::FILE, FileCloser> file_;
    std::string name_;
    std::vector<char> buffer_;
    const char* begin_ = nullptr;  // the unread bytes
    const char* end_ = nullptr;
    bool at_end_ = false;  // nothing more to read into the buffer
    bool ended_ = false;   // Next has returned false
    long long line_ = 0;
};

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The next blank-separated token of line from pos on, or an empty view at the end.
inline std::string_view NextToken(std::string_view line, std::size_t& pos)
{
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos]))
        ++pos;
    return line.substr(start, pos - start);
}

std::string_view Trim(std::string_view s);

// A token as a message shows it: quoted, at most a few dozen bytes, bytes
// that are not printable ASCII as '?'.
std::string Quote(std::string_view token);

// A whole token as a finite float, correctly rounded, in any locale. An
// optional leading '+'; values too small for a float round to it (to a
// denormal or zero). Empty when it is one: "" otherwise what was expected,
// for the message.
std::string ParseFloat(std::string_view token, float& value);

// A whole token as an integer from low to high; as above.
std::string ParseInteger(std::string_view token, long long low, long long high, long long& value);

// The shortest text that reads back as the same float (or double), in any
// locale and the same on every platform: std::to_chars' form, "-0" for
// negative zero.
void AppendNumber(std::string& out, float value);
void AppendNumber(std::string& out, double value);

// CRC-32 (the one of zlib, gzip and PNG) of data, continued from crc.
std::uint32_t Crc32(std::string_view data, std::uint32_t crc = 0);

// Writes content to path so that path is never half-written: to a new file
// beside it, flushed and closed, then renamed over path. On any failure the
// new file is removed, path is left as it was, and FileAccessError says what
// failed and why. Binary: the bytes are the same on every platform. A path
// that is a symbolic link writes the file it names; the new file gets the
// old one's permissions.
void WriteFileAtomically(const std::string& path, std::string_view content);

}  // namespace quarn::detail

#endif
