#ifndef QUARN_KERNEL_FILE_ERROR_H
#define QUARN_KERNEL_FILE_ERROR_H

#include <stdexcept>
#include <string>

#include "api.h"

namespace quarn {

// What the file readers and writers (data_file.h, net_file.h) throw. The two
// kinds are told apart because a program reacts to them differently: a
// refused file is the user's to mend, a failed read or write the machine's.

// A file whose content is refused. what() is one line, "name:line: what was
// expected", as compilers write their messages; Line() counts from 1.
class QUARN_KERNEL_API FileFormatError : public std::runtime_error {
public:
    FileFormatError(const std::string& file, long long line, const std::string& expected)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + expected), file_(file), line_(line)
    {
    }
    const std::string& File() const { return file_; }
    long long Line() const { return line_; }

private:
    std::string file_;
    long long line_;
};

// A file that could not be opened, read, written or put in place: what()
// names it and says why ("cannot write net.tmp: No space left on device").
class QUARN_KERNEL_API FileAccessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quarn

#endif
