/*
 * Writes numbers through std::to_chars, which ignores the locale; the public functions differ only
 * in the arguments they hand to one shared template.
 */
#include "format.h"

#include <charconv>

namespace quarn::cli {

namespace {

template <typename... Args>
std::string ToChars(Args... args)
{
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, args...);
    return std::string(text, r.ptr);
}

}  // namespace

std::string Shortest(double value)
{
    return ToChars(value);
}

std::string Shortest(float value)
{
    // Stays a float: 0.1f gives "0.1", not its longer double digits.
    return ToChars(value);
}

std::string Significant(double value, int digits)
{
    return ToChars(value, std::chars_format::general, digits);
}

std::string Fixed(double value, int decimals)
{
    return ToChars(value, std::chars_format::fixed, decimals);
}

}  // namespace quarn::cli
