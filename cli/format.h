#ifndef QUARN_CLI_FORMAT_H
#define QUARN_CLI_FORMAT_H

// Numbers as text, the same in every locale and on every platform.

#include <string>

namespace quarn::cli {

// The shortest text that reads back as the same value.
std::string Shortest(double value);
std::string Shortest(float value);
// With `digits` significant digits, for people.
std::string Significant(double value, int digits);
// With `decimals` digits after the point.
std::string Fixed(double value, int decimals);

}  // namespace quarn::cli

#endif
