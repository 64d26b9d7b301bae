/*
 * Tests FoldWidths, ParseInteger, ParseNumber and FormatInteger on GBK byte strings. The parsers
 * skip leading whitespace, including the full-width space, accept full-width digits, signs and
 * letters, and read only a leading number, giving 0 when there is none. Scanning steps by whole
 * characters, so a lead byte swallows the digit after it.
 */
#include "text/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/support/gbk.h"

// Full-width forms fold only inside their range, and both star characters fold to '*'.
TEST(FoldWidths, FoldsFullWidthFormsAndStarsToAscii) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"abc 12", "abc 12"},
      {Gbk("１２３"), "123"},
      {Gbk("－５．５"), "-5.5"},
      {Gbk("ＡＢｚ"), "ABz"},
      {"\xA3\xA1\xA3\xFE", "!~"},
      // Just outside the range of full-width forms nothing changes.
      {"\xA3\xA0\xA3\xFF", "\xA3\xA0\xA3\xFF"},
      {Gbk("　"), " "},
      {"\xA1\xAB", "~"},
      {Gbk("☆★"), "**"},
      {Gbk("中文"), Gbk("中文")},
      // Folding steps by characters: A3 B2 here is the second byte of one character and the first of
      // the next, not a full-width 2.
      {"\xB0\xA3\xB2", "\xB0\xA3\xB2"},
      {"a\xA3\xB2", "a2"},
      {"\xA1\xA3\xB2", "\xA1\xA3\xB2"},
      {"1\xA3", "1\xA3"},
  };
  for (const Case& c : cases) EXPECT_EQ(FoldWidths(c.text), c.expected) << Utf8(c.text);
}

// The sign must touch the digits: "- 5" and "+-5" give 0. Reading stops at the first non-digit, so
// "0.5" gives 0 and "1e3" gives 1.
TEST(ParseInteger, ReadsTheLeadingDecimalDigits) {
  struct Case {
    std::string text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"15", 15},
      {" 15", 15},
      {"\t15", 15},
      {" \t\n\v\f\r7", 7},
      {Gbk("２"), 2},
      {Gbk("　１２"), 12},
      {Gbk("１2３"), 123},
      {"3abc", 3},
      {Gbk("3层"), 3},
      {"", 0},
      {"abc", 0},
      {Gbk("中文"), 0},
      {"-12", -12},
      {Gbk("－５"), -5},
      {"+7", 7},
      {"- 5", 0},
      {"+-5", 0},
      {"0.5", 0},
      {"1e3", 1},
      {"007", 7},
      {"1 2", 1},
      // A lead byte takes the digit after it: that is one character and not a digit.
      {"\xB0"
       "5",
       0},
      {"5\xB0", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.expected) << Utf8(c.text);
}

// Values wrap modulo 2^32 instead of clamping. "2147483648" is 2^31 and becomes INT32_MIN,
// "4294967296" is 2^32 and becomes 0, and "-2147483649" becomes INT32_MAX. The last case is 10^20
// − 1 reduced modulo 2^32.
TEST(ParseInteger, WrapsAroundBeyondThirtyTwoBits) {
  struct Case {
    std::string text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MIN},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MAX},
      {"4294967295", -1},
      {"4294967296", 0},
      {"4294967297", 1},
      {"-4294967297", -1},
      {"99999999999999999999", static_cast<std::int32_t>(1661992959u)},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.expected) << c.text;
}

// The exponent belongs to the number only when it has digits, and a second point ends the number.
// "0x10" reads just the leading 0.
TEST(ParseNumber, ReadsTheLongestLeadingDecimalNumber) {
  struct Case {
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {"0.5", 0.5},
      {"", 0},
      {"2abc", 2},
      {"15", 15},
      {" -1.5e3", -1500},
      {"+2.5", 2.5},
      {"1E2", 100},
      {"1e-2", 0.01},
      {".5", 0.5},
      {"5.", 5},
      {"+.5e-1", 0.05},
      {"0.0000001", 1e-7},
      // An exponent without digits is not part of the number.
      {"1e", 1},
      {"1e+", 1},
      {"1e-x", 1},
      {"2.5.1", 2.5},
      // The point is always a point, whatever the locale.
      {"1,5", 1},
      {".", 0},
      {"-", 0},
      {"+", 0},
      {"-.", 0},
      {"e5", 0},
      {"abc", 0},
      {"0x10", 0},
      {Gbk("　０．５"), 0.5},
      {Gbk("１ｅ２"), 100},
      {Gbk("5个"), 5},
      {"\xB0"
       "5",
       0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.expected) << Utf8(c.text);
}

// Overflow gives an infinity of the number's sign and underflow gives 0. This holds even when the
// exponent itself is too large for any integer type.
TEST(ParseNumber, OutOfRangeValuesReadAsInfinityOrZero) {
  EXPECT_EQ(ParseNumber("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ParseNumber("-1e400"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(ParseNumber("1" + std::string(400, '0')), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ParseNumber("1e-400"), 0.0);
  EXPECT_EQ(ParseNumber("0." + std::string(400, '0') + "1"), 0.0);
  EXPECT_EQ(ParseNumber("1e99999999999999999999"), std::numeric_limits<double>::infinity());
}

// INT32_MIN is included because its magnitude is one more than INT32_MAX.
TEST(FormatInteger, PlainDecimalDigits) {
  EXPECT_EQ(FormatInteger(0), "0");
  EXPECT_EQ(FormatInteger(7), "7");
  EXPECT_EQ(FormatInteger(-12), "-12");
  EXPECT_EQ(FormatInteger(1000000), "1000000");
  EXPECT_EQ(FormatInteger(INT32_MAX), "2147483647");
  EXPECT_EQ(FormatInteger(INT32_MIN), "-2147483648");
}

