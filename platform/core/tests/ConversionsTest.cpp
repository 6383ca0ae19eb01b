/*
 * Pins down how text becomes an integer, how a failed conversion reports itself, how halves are
 * rounded, and what the text helpers do with odd bytes. Inputs and expected results mostly sit in
 * tables walked by one loop, so adding a row adds a case. The tests share no state and may run in
 * any order.
 */
#include "Conversions.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Rtl;

TEST(ConversionsTest, TryStrToIntAcceptsDecimalAndHexForms)
{
    struct TCase {
        const char* Text;
        std::optional<std::int32_t> Expected;
    };
    // Hex digits give a 32-bit pattern, so $FFFFFFFF is -1, while decimals must fit the signed
    // range. The limit is on value, not length: $000000001 has nine digits and is still 1. Leading
    // spaces are skipped; a trailing space or a leading tab is refused.
    const TCase Cases[] = {
        {"12", 12},
        {"  -5", -5},
        {"+7", 7},
        {"007", 7},
        {"$1F", 31},
        {"$1f", 31},
        {"x10", 16},
        {"0X10", 16},
        {"0x10", 16},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$80000000", std::numeric_limits<std::int32_t>::min()},
        {"$000000001", 1},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"0", 0},
        {"NX10", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"12 ", std::nullopt},
        {"\t12", std::nullopt},
        {"1.5", std::nullopt},
        {"--1", std::nullopt},
        {"$G", std::nullopt},
        {"99999999999", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TryStrToInt(Case.Text), Case.Expected) << "'" << Case.Text << "'";
}

TEST(ConversionsTest, StrToIntRaisesWithTheText)
{
    EXPECT_EQ(StrToInt(" $1F"), 31);
    try {
        StrToInt("12a");
        FAIL() << "no EConvertError";
    } catch (const EConvertError& E) {
        EXPECT_STREQ(E.what(), "'12a' is not a valid integer value");
    }
}

TEST(ConversionsTest, RoundBreaksTiesToEven)
{
    // Rounding halves upward would turn 2.5 into 3. The last row exceeds 32 bits, so the result
    // must be 64 bits wide.
    const std::pair<double, std::int64_t> Cases[] = {
        {0.5, 0},  {1.5, 2},  {2.5, 2},   {-0.5, 0},        {-1.5, -2},
        {0.49, 0}, {0.51, 1}, {-2.6, -3}, {20000.4, 20000}, {3e9, 3000000000},
    };
    for (const auto& [Value, Expected] : Cases)
        EXPECT_EQ(Round(Value), Expected) << Value;
}

TEST(ConversionsTest, TextHelpers)
{
    EXPECT_EQ(Trim(" \t\r\n abc def \x01\n"), "abc def");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(UpperCase("tgSine-\xE9z9"), "TGSINE-\xE9Z9");
    EXPECT_EQ(IntToStr(-42), "-42");
    // The magnitude of this value does not fit in 64 signed bits, so negating it before formatting
    // would overflow.
    EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(ConversionsTest, QuotedTextCanNeitherSplitAMessageNorCommandTheTerminal)
{
    const std::pair<std::string_view, std::string_view> Cases[] = {
        {"sine", "'sine'"},
        {"", "''"},
        {"two\nlines", "'two\\nlines'"},
        {"\x1b[2J", "'\\x1b[2J'"},
        {"it's a\\b\t\r\x7f", R"('it\'s a\\b\t\r\x7f')"},
        {"Шум", "'Шум'"},
    };
    for (const auto& [Text, Shown] : Cases)
        EXPECT_EQ(Quoted(Text), Shown);
}
