/*
 * Converts between text and numbers and tidies text, without keeping any state. The two Try
 * functions report bad input as an empty result; StrToInt builds on the first of them and throws
 * instead. Character tests are spelled out in ASCII, so the locale has no influence on them.
 */
#include "Conversions.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Rtl {

namespace {

// Gives -1 for a character that is no digit in Base: 'a' is 10, valid in base 16 but refused in
// base 10.
int DigitValue(char C, int Base)
{
    int Value = -1;
    if (C >= '0' && C <= '9')
        Value = C - '0';
    else if (C >= 'a' && C <= 'f')
        Value = C - 'a' + 10;
    else if (C >= 'A' && C <= 'F')
        Value = C - 'A' + 10;
    return Value < Base ? Value : -1;
}

bool IsHexMark(char C) { return C == '$' || C == 'x' || C == 'X'; }

} // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view S)
{
    std::size_t I = 0;
    while (I < S.size() && S[I] == ' ')
        ++I;
    bool Negative = false;
    if (I < S.size() && (S[I] == '+' || S[I] == '-'))
        Negative = S[I++] == '-';
    int Base = 10;
    if (I < S.size() && IsHexMark(S[I])) {
        Base = 16;
        I += 1;
    } else if (I + 1 < S.size() && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
        Base = 16;
        I += 2;
    }
    // Reached with nothing left by empty text, a lone sign and a bare "$" or "0x".
    if (I == S.size())
        return std::nullopt;

    // Hexadecimal text names the 32 bits; decimal text must fit the signed range.
    const std::uint64_t Limit = Base == 16 ? 0xFFFFFFFFu : Negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint64_t Magnitude = 0;
    for (; I < S.size(); ++I) {
        const int Digit = DigitValue(S[I], Base);
        if (Digit < 0)
            return std::nullopt;
        // Checking the limit after each digit keeps the product small: at most 0xFFFFFFFF * 16 +
        // 15, which 64 bits hold easily.
        Magnitude = Magnitude * static_cast<std::uint64_t>(Base) + static_cast<std::uint64_t>(Digit);
        if (Magnitude > Limit)
            return std::nullopt;
    }
    std::uint32_t Bits = static_cast<std::uint32_t>(Magnitude);
    // Negating unsigned bits avoids signed overflow: "-2147483648" has magnitude 0x80000000, which
    // negates to itself and reads as the lowest value. Likewise "$FFFFFFFF" reads as -1.
    if (Negative)
        Bits = 0u - Bits;
    return static_cast<std::int32_t>(Bits);
}

std::int32_t StrToInt(std::string_view S)
{
    if (const auto Value = TryStrToInt(S))
        return *Value;
    throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
}

std::optional<double> TryStrToDecimal(std::string_view S)
{
    std::string Plain;
    bool Separator = false, Digit = false;
    for (const char C : S) {
        if (C >= '0' && C <= '9') {
            Digit = true;
        } else if ((C == '.' || C == ',') && !Separator) {
            Separator = true;
        } else {
            return std::nullopt;
        }
        // from_chars knows only the point as separator, so a comma is rewritten.
        Plain += C == ',' ? '.' : C;
    }
    if (!Digit)
        return std::nullopt;
    // "5," has become "5." and now "5"; the digit check above ensures that something remains.
    if (Plain.back() == '.')
        Plain.pop_back();
    double Value = 0;
    const auto [End, Error] = std::from_chars(Plain.data(), Plain.data() + Plain.size(), Value);
    // Digits alone can still fail here, when the number is out of a double's range.
    if (Error != std::errc() || End != Plain.data() + Plain.size())
        return std::nullopt;
    return Value;
}

std::string IntToStr(std::int64_t Value) { return std::to_string(Value); }

std::string Trim(std::string_view S)
{
    std::size_t First = 0;
    std::size_t Last = S.size();
    // Compared as unsigned, since bytes of UTF-8 text may be negative as char and would be
    // trimmed.
    while (First < Last && static_cast<unsigned char>(S[First]) <= ' ')
        ++First;
    while (Last > First && static_cast<unsigned char>(S[Last - 1]) <= ' ')
        --Last;
    return std::string(S.substr(First, Last - First));
}

std::string Quoted(std::string_view S)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string Out = "'";
    for (const char C : S) {
        const auto Byte = static_cast<unsigned char>(C);
        switch (C) {
        case '\n': Out += "\\n"; break;
        case '\t': Out += "\\t"; break;
        case '\r': Out += "\\r"; break;
        case '\'': Out += "\\'"; break;
        case '\\': Out += "\\\\"; break;
        default:
            // Byte 0x1b becomes \x1b, one hex digit for each half; bytes from 0x80 up pass
            // unchanged, which keeps UTF-8 readable.
            if (Byte < 0x20 || Byte == 0x7f)
                Out += std::string("\\x") + Hex[Byte >> 4] + Hex[Byte & 15];
            else
                Out += C;
        }
    }
    return Out + "'";
}

std::string UpperCase(std::string_view S)
{
    std::string Result(S);
    for (char& C : Result)
        if (C >= 'a' && C <= 'z')
            C = static_cast<char>(C - 'a' + 'A');
    return Result;
}

std::int64_t Round(double Value)
{
    // Under the default rounding mode nearbyint breaks ties to the even neighbour.
    const double Nearest = std::nearbyint(Value);
    if (std::isnan(Nearest))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double Bound = 9223372036854775808.0;
    if (Nearest >= Bound)
        return std::numeric_limits<std::int64_t>::max();
    // Strictly less, because -2^63 itself fits the result type.
    if (Nearest < -Bound)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(Nearest);
}

} // namespace Rtl
