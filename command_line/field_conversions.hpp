#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tessaro::Field_Conversions {

// The text forms of numbers that command-line fields may hold:
//
//   [blanks] [+|-] literal [blanks]
//   literal  = numeral [. numeral] [exponent]
//            | base # based_numeral [. based_numeral] # [exponent]
//   numeral  = digit {[_] digit}          (single underscores between digits)
//   base     = numeral, from 2 to 16; based digits 0-9, A-F or a-f below it
//   exponent = (E|e) [+|-] numeral        (a power of the base)
//
// Only the space character is a blank.

// The 32-bit integer the text denotes: no point, no minus sign in the
// exponent, and a value within -2147483648 .. 2147483647. Nothing otherwise.
std::optional<std::int32_t> To_Integer(std::string_view text);

// The 32-bit real nearest to the value the text denotes (rounded to nearest,
// ties to even; a value too small for the smallest denormal gives zero).
// Nothing when the text is malformed or the value lies beyond the range
// -3.4028235E+38 .. 3.4028235E+38, however little: never an infinity.
std::optional<float> To_Real(std::string_view text);

// Decimal digits after one blank, or after "-" when negative (" 42", "-7");
// the form numbers take in messages, and integer defaults.
std::string Integer_Image(std::int64_t value);

// Exponent form with six significant digits, after one blank or "-"
// (" 1.50000E+00"); To_Real reads it back as the value rounded to six digits.
std::string Real_Image(float value);

}  // namespace Tessaro::Field_Conversions
