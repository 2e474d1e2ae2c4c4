/*
 * Checks the conversions between command line fields and numbers in both directions: To_Integer
 * and To_Real read literals, Integer_Image and Real_Image write them. Two tables pin down the
 * accepted syntax and the limits of range, a refused text giving an empty optional. Generated
 * texts then check the rounding of To_Real against std::from_chars, against exact midpoints
 * between neighbouring floats and against floats spelled out in base 2. The random generators have
 * fixed seeds, so a failure comes back on the next run with the same standard library.
 */
#include "command_line/field_conversions.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Tessaro::Field_Conversions {
namespace {

// A text and the value To_Integer must give for it, or nullopt where it must refuse the text.
struct Integer_Case {
  const char* Text;
  std::optional<std::int32_t> Expected;
};

// The range is not symmetric: 2147483648 is refused but -2147483648 is accepted, so a range check
// has to take the sign into account.
constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Smallest = std::numeric_limits<std::int32_t>::min();

// Spaces around a literal are ignored, tabs are not. An underscore must stand between two digits,
// and may do so in the base and the exponent as well. A base scales the exponent: 16#F#E1 is 15 *
// 16 = 240. Zero stays zero under a huge exponent, so 0E999999999999999 is accepted where 1E10
// overflows. A minus sign in the exponent is refused even for 1E-0.
const Integer_Case Integer_Cases[] = {
    {" 42 ", 42},
    {"-7", -7},
    {"+7", 7},
    {"   5", 5},
    {"0", 0},
    {"-0", 0},
    {"007", 7},
    {"1_000", 1000},
    {"1_2_3", 123},
    {"16#FF#", 255},
    {"16#ff#", 255},
    {"16#f_F#", 255},
    {"2#1010#", 10},
    {"8#777#", 511},
    {"1_6#10#", 16},
    {"1E3", 1000},
    {"1e+3", 1000},
    {"1E0_3", 1000},
    {"2#1#E4", 16},  // the exponent is a power of the base
    {"16#F#E1", 240},
    {"-16#80000000#", Smallest},
    {"2#1#E30", 1 << 30},
    {"0E999999999999999", 0},
    {"2147483647", Largest},
    {"-2147483648", Smallest},
    // Not integers:
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"16#80000000#", std::nullopt},
    {"2#1#E31", std::nullopt},
    {"1E10", std::nullopt},
    {"99999999999999999999999", std::nullopt},
    {"1E99999999999999999999", std::nullopt},
    {"1.5", std::nullopt},
    {"1.0", std::nullopt},
    {"1__0", std::nullopt},
    {"_1", std::nullopt},
    {"1_", std::nullopt},
    {"1_000_", std::nullopt},
    {"16#FG#", std::nullopt},
    {"17#1#", std::nullopt},
    {"1#1#", std::nullopt},
    {"0#0#", std::nullopt},
    {"2#2#", std::nullopt},
    {"10#A#", std::nullopt},
    {"16##", std::nullopt},
    {"16#F", std::nullopt},
    {"#F#", std::nullopt},
    {"16#F#E", std::nullopt},
    {"1e-1", std::nullopt},
    {"1E-0", std::nullopt},
    {"1E", std::nullopt},
    {"1E+", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {"- 1", std::nullopt},
    {"+-1", std::nullopt},
    {"1 2", std::nullopt},
    {"\t1", std::nullopt},
    {"1\t", std::nullopt},
    {"1,000", std::nullopt},
    {"0x10", std::nullopt},
    {"1e3.0", std::nullopt},
};

TEST(Field_Conversions, Integer_Literals) {
  for (const Integer_Case& c : Integer_Cases) {
    // Comparing whole optionals catches a wrong value, a wrong refusal and a wrong acceptance
    // alike.
    EXPECT_EQ(To_Integer(c.Text), c.Expected) << "text \"" << c.Text << "\"";
  }
}

struct Real_Case {
  const char* Text;
  std::optional<float> Expected;
};

// Magnitudes that are too small become zero, those that are too large are refused. The bound is
// 3.4028235E+38 itself: it still reads as the largest float, while the 39-digit text that is
// greater by one is refused. 16#FFFFFF7#E25 is 2^128 - 9 * 2^100, between the largest float and
// the midpoint at 2^128 - 8 * 2^100, so rounding alone would let it in. With a base, 2#1.1#E3 is
// 1.5 * 8 = 12.
const Real_Case Real_Cases[] = {
    {"1.5", 1.5f},
    {"2", 2.0f},
    {" -2.5 ", -2.5f},
    {"+1.5e+0", 1.5f},
    {"1.0E-3", 0.001f},
    {"1.0e3", 1000.0f},
    {"1_000.000_1", 1000.0001f},
    {"0.1", 0.1f},
    {"16#F.8#", 15.5f},
    {"16#f.8#", 15.5f},
    {"2#1.1#E3", 12.0f},
    {"16#1#E-1", 0.0625f},
    {"10#1.5#", 1.5f},
    {"3#0.1#", 1.0f / 3.0f},
    {"7#0.1#", 1.0f / 7.0f},
    {"0.0", 0.0f},
    {"0E99999999999", 0.0f},
    {"1E38", 1e38f},
    {"3.4028235E+38", std::numeric_limits<float>::max()},
    {"-3.4028235E+38", -std::numeric_limits<float>::max()},
    {"3.40282347E+38", std::numeric_limits<float>::max()},
    {"1.17549435E-38", std::numeric_limits<float>::min()},
    {"1.401298464324817E-45", std::numeric_limits<float>::denorm_min()},
    {"1.0E-50", 0.0f},
    {"1.0E-99999999999", 0.0f},
    // Not real numbers:
    {"1E39", std::nullopt},
    {"-1E39", std::nullopt},
    {"3.4028236E+38", std::nullopt},
    // Just beyond the bound, though short of the midpoint above the largest
    // float that rounding alone would refuse.
    {"3.40282351E+38", std::nullopt},
    {"-3.40282351E+38", std::nullopt},
    {"3.4028235677973366E+38", std::nullopt},
    {"340282350000000000000000000000000000001", std::nullopt},
    {"16#FFFFFF7#E25", std::nullopt},
    {"2#1#E128", std::nullopt},
    {"1E99999999999", std::nullopt},
    {"1.", std::nullopt},
    {".5", std::nullopt},
    {"1.5.", std::nullopt},
    {"1.5.5", std::nullopt},
    {"16#F.#", std::nullopt},
    {"16#.8#", std::nullopt},
    {"16#F.8", std::nullopt},
    {"17#1.0#", std::nullopt},
    {"1__0.0", std::nullopt},
    {"1.0_", std::nullopt},
    {"1.5 x", std::nullopt},
    {"1e", std::nullopt},
    {"1e-", std::nullopt},
    {"", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"0x1p3", std::nullopt},
};

TEST(Field_Conversions, Real_Literals) {
  for (const Real_Case& c : Real_Cases) {
    const std::optional<float> value = To_Real(c.Text);
    // This must be an ASSERT: the comparison below dereferences both optionals, and after it
    // either both hold a value or neither does.
    ASSERT_EQ(value.has_value(), c.Expected.has_value()) << "text \"" << c.Text << "\"";
    if (value) {
      EXPECT_EQ(*value, *c.Expected) << "text \"" << c.Text << "\"";
    }
  }
}

// Equality treats -0.0 and 0.0 as the same, so the table above could not show a lost sign; the
// sign bit is looked at directly.
TEST(Field_Conversions, Negative_Zero_Keeps_Its_Sign) {
  const std::optional<float> value = To_Real("-0.0");
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, 0.0f);
  EXPECT_TRUE(std::signbit(*value));
}

// The standard library's correctly rounded reading of a plain decimal text.
std::optional<float> Library_Reading(const std::string& text) {
  float value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also succeeds when it has read just the front of a text, so the end pointer must
  // show that nothing was left over.
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

TEST(Field_Conversions, Decimal_Reals_Round_Like_The_Library) {
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> length(1, 14);
  std::uniform_int_distribution<int> exponent(-50, 45);
  int compared = 0;
  for (int i = 0; i < 6000; ++i) {
    std::string integer_part, fraction_part;
    for (int n = length(random); n > 0; --n) integer_part += static_cast<char>('0' + digit(random));
    // One less than the drawn length, so the fraction has 0 to 13 digits and may be missing.
    for (int n = length(random) - 1; n > 0; --n)
      fraction_part += static_cast<char>('0' + digit(random));
    std::string text = integer_part;
    // The point is written together with fraction digits or not at all, because a text such as
    // "1." is refused.
    if (!fraction_part.empty()) {
      text += '.';
      text += fraction_part;
    }
    text += 'E';
    text += std::to_string(exponent(random));
    const std::optional<float> ours = To_Real(text);
    const std::optional<float> library = Library_Reading(text);
    if (library) {
      ++compared;
      ASSERT_TRUE(ours) << text;
      EXPECT_EQ(*ours, *library) << text;
    } else if (ours) {
      // The library refuses underflow; the value is then below every float.
      EXPECT_EQ(*ours, 0.0f) << text;
    }
  }
  // Texts beyond the range of float have no library value to compare with. More than half of the
  // 6000 must have had one, or the loop would prove little.
  EXPECT_GT(compared, 3000);
}

// Exact decimal texts of the midpoints between neighbouring floats: the
// hardest cases to round, ties going to the even neighbour.
TEST(Field_Conversions, Midpoints_Round_To_Even) {
  std::mt19937 random(7);
  // The upper end is one below the pattern of the largest finite float, so the neighbour above is
  // still finite.
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x7F7FFFFEu);
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t pattern = bits(random);
    float low;
    static_assert(sizeof low == sizeof pattern);
    std::memcpy(&low, &pattern, sizeof low);
    const float high = std::nextafter(low, std::numeric_limits<float>::infinity());
    // Neighbouring floats need 24 significant bits and their midpoint one more, so the double
    // holds it exactly.
    const double midpoint = (static_cast<double>(low) + static_cast<double>(high)) / 2;
    char buffer[1200];
    // The smallest possible midpoint is a multiple of 2^-150, which has at most 150 decimal
    // places, so 200 digits after the point write the value without rounding.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, midpoint, std::chars_format::scientific, 200);
    ASSERT_EQ(written.ec, std::errc{});
    const std::string text(buffer, written.ptr);
    // The lowest bit of the pattern is the lowest bit of the significand, and the pattern of high
    // is one greater. For 0x3F800000 the tie goes down to low, for 0x3F800001 up to high.
    const float even = (pattern & 1) == 0 ? low : high;
    const std::optional<float> tie = To_Real(text);
    ASSERT_TRUE(tie) << text;
    EXPECT_EQ(*tie, even) << text;
    // A digit far down past the midpoint tips it upwards.
    const std::size_t e = text.find('e');
    // The added digits go in before the exponent, which puts the deciding 1 at the 501st place
    // after the point. A reader that drops late digits would take the text for a tie.
    const std::string above = text.substr(0, e) + std::string(300, '0') + "1" + text.substr(e);
    const std::optional<float> up = To_Real(above);
    ASSERT_TRUE(up) << above;
    EXPECT_EQ(*up, high) << above;
  }
}

// Every float written exactly in base 2 comes back as itself, from the
// smallest denormal to the largest finite value.
TEST(Field_Conversions, Based_Reals_Are_Exact) {
  std::mt19937 random(11);
  std::uniform_int_distribution<std::uint32_t> bits(1, 0x7F7FFFFFu);
  // The smallest and the largest denormal, the smallest normal float, 1.0 and the largest finite
  // float are tested whatever the generator draws.
  std::vector<std::uint32_t> patterns = {1u, 0x007FFFFFu, 0x00800000u, 0x3F800000u, 0x7F7FFFFFu};
  for (int i = 0; i < 3000; ++i) patterns.push_back(bits(random));
  for (const std::uint32_t pattern : patterns) {
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    int exponent = 0;
    const float fraction = std::frexp(value, &exponent);  // value = fraction * 2^exponent
    // The fraction lies in [0.5, 1) and has at most 24 significant bits, so scaling by 2^24 gives
    // a whole number and the cast loses nothing.
    const auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
    std::string binary;
    for (int bit = 23; bit >= 0; --bit) binary += ((mantissa >> bit) & 1) != 0 ? '1' : '0';
    // The exponent takes the scaling back. For 1.0, frexp gives 0.5 and 1, the digits are a 1 and
    // 23 zeros, and the text ends in E-23.
    const std::string text = "2#" + binary + "#E" + std::to_string(exponent - 24);
    const std::optional<float> back = To_Real(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, value) << text;
  }
}

TEST(Field_Conversions, Long_Texts_Stay_Exact) {
  // 1 followed by many zeros and a final 1 just above a midpoint.
  const std::string many_digits = "1." + std::string(5000, '0') + "1";
  EXPECT_EQ(To_Real(many_digits), 1.0f);
  // The 1 stands at place 100001 after the point and the exponent brings it back to exactly 1, so
  // neither part may underflow or overflow on its own.
  EXPECT_EQ(To_Real("0." + std::string(100000, '0') + "1E100001"), 1.0f);
  // Leading zeros must not count towards the range of an integer.
  EXPECT_EQ(To_Integer(std::string(100000, '0') + "42"), 42);
}

// An image starts with a minus sign or, for zero and above, a space. Reals show one digit before
// the point and five after it, rounded, so 1.2345678 gives 1.23457.
TEST(Field_Conversions, Images) {
  EXPECT_EQ(Integer_Image(42), " 42");
  EXPECT_EQ(Integer_Image(0), " 0");
  EXPECT_EQ(Integer_Image(-7), "-7");
  EXPECT_EQ(Integer_Image(Smallest), "-2147483648");
  EXPECT_EQ(Real_Image(1.5f), " 1.50000E+00");
  EXPECT_EQ(Real_Image(-0.001f), "-1.00000E-03");
  EXPECT_EQ(Real_Image(1.2345678f), " 1.23457E+00");
  EXPECT_EQ(Real_Image(std::numeric_limits<float>::max()), " 3.40282E+38");
}

TEST(Field_Conversions, Images_Read_Back) {
  for (const std::int32_t value : {0, 1, -1, 42, -7, Largest, Smallest}) {
    EXPECT_EQ(To_Integer(Integer_Image(value)), value);
  }
  const float reals[] = {0.0f,
                         1.5f,
                         -2.25f,
                         1.2345678f,
                         1e-3f,
                         3e38f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min()};
  for (const float value : reals) {
    const std::optional<float> back = To_Real(Real_Image(value));
    ASSERT_TRUE(back) << Real_Image(value);
    const std::string image = Real_Image(value);
    // Six digits need not lead back to the original float, so the expected value is the library's
    // reading of the image. from_chars does not skip spaces, hence the substr.
    EXPECT_EQ(*back, Library_Reading(image.front() == ' ' ? image.substr(1) : image)) << image;
  }
}

}  // namespace
}  // namespace Tessaro::Field_Conversions
