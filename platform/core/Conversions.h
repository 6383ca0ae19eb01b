#pragma once
// Run-time conversions shared by the component and the windows.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Rtl {

// Raised by StrToInt for text that is not a 32-bit integer.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text to a 32-bit signed integer. Accepts leading blanks, an optional sign, decimal
// digits, or hexadecimal digits after "$", "X" or "0X" (any case). Empty text, anything
// left over (trailing blanks included) and values outside 32 bits fail.
std::optional<std::int32_t> TryStrToInt(std::string_view S);
// The same, raising EConvertError ("'<text>' is not a valid integer value") on failure.
std::int32_t StrToInt(std::string_view S);

// Text to a number with a fraction, as a person types one into a box: decimal digits with
// at most one decimal separator, a point or a comma, among or after them ("1000", "1000.5",
// "1000,5", "0,25", "5."). Anything else fails: a sign, blanks, an exponent, a second
// separator, text with no digit.
std::optional<double> TryStrToDecimal(std::string_view S);

std::string IntToStr(std::int64_t Value);

// Removes leading and trailing characters up to and including the blank (blanks and
// control characters).
std::string Trim(std::string_view S);

// ASCII letters to upper case; every other byte is kept.
std::string UpperCase(std::string_view S);

// Nearest integer, a tie going to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2).
std::int64_t Round(double Value);

// Text from outside (a command-line argument) as a message may show it: in single quotes,
// with control characters, the quote and the backslash written as C escapes, so that it
// can neither split the message nor reach the terminal as a command.
std::string Quoted(std::string_view S);

} // namespace Rtl
