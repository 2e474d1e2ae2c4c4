#include "command_line/field_conversions.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <vector>

#include "support/base/blanks.hpp"

namespace Tessaro::Field_Conversions {

namespace {

// Exponents and bases are kept below this; anything larger is out of every
// range anyway, and the cap keeps the arithmetic on them from overflowing.
constexpr std::int64_t Saturation = 1'000'000'000;

// A literal taken apart: digit values (0 .. 15) before and after the point
// in the literal's base, and the exponent, a power of that base.
struct Number_Literal {
  bool Negative = false;
  unsigned Base = 10;
  std::vector<unsigned char> Integer_Digits;
  std::vector<unsigned char> Fraction_Digits;
  bool Has_Point = false;
  bool Exponent_Negative = false;
  std::int64_t Exponent = 0;  // saturated at Saturation
};

int Digit_Value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

class Scanner {
public:
  explicit Scanner(std::string_view text) : Text_(text) {}

  bool At_End() const { return Next_ == Text_.size(); }
  bool Take(char c) {
    if (At_End() || Text_[Next_] != c) return false;
    ++Next_;
    return true;
  }
  bool Take_Either(char a, char b) { return Take(a) || Take(b); }
  // [+|-]: true when the sign taken is a minus.
  bool Take_Sign() {
    if (Take('-')) return true;
    Take('+');
    return false;
  }

  // digit {[_] digit} in the given base; false when it does not start with
  // a digit or an underscore is not followed by one.
  bool Numeral(unsigned base, std::vector<unsigned char>& digits) {
    if (!Digit_Here(base)) return false;
    for (;;) {
      if (Digit_Here(base)) {
        digits.push_back(static_cast<unsigned char>(Digit_Value(Text_[Next_])));
        ++Next_;
      } else if (!At_End() && Text_[Next_] == '_') {
        ++Next_;
        if (!Digit_Here(base)) return false;
      } else {
        return true;
      }
    }
  }

private:
  bool Digit_Here(unsigned base) const {
    if (At_End()) return false;
    const int value = Digit_Value(Text_[Next_]);
    return value >= 0 && static_cast<unsigned>(value) < base;
  }

  std::string_view Text_;
  std::size_t Next_ = 0;
};

std::int64_t Saturated_Value(const std::vector<unsigned char>& digits) {
  std::int64_t value = 0;
  for (unsigned char digit : digits) {
    value = std::min(value * 10 + digit, Saturation);
  }
  return value;
}

std::optional<Number_Literal> Parse(std::string_view text) {
  Scanner scanner(Trim_Spaces(text));
  Number_Literal literal;
  literal.Negative = scanner.Take_Sign();
  std::vector<unsigned char> first;
  if (!scanner.Numeral(10, first)) return std::nullopt;
  if (scanner.Take('#')) {
    const std::int64_t base = Saturated_Value(first);
    if (base < 2 || base > 16) return std::nullopt;
    literal.Base = static_cast<unsigned>(base);
    if (!scanner.Numeral(literal.Base, literal.Integer_Digits)) return std::nullopt;
    if (scanner.Take('.')) {
      literal.Has_Point = true;
      if (!scanner.Numeral(literal.Base, literal.Fraction_Digits)) return std::nullopt;
    }
    if (!scanner.Take('#')) return std::nullopt;
  } else {
    literal.Integer_Digits = std::move(first);
    if (scanner.Take('.')) {
      literal.Has_Point = true;
      if (!scanner.Numeral(10, literal.Fraction_Digits)) return std::nullopt;
    }
  }
  if (scanner.Take_Either('E', 'e')) {
    literal.Exponent_Negative = scanner.Take_Sign();
    std::vector<unsigned char> exponent;
    if (!scanner.Numeral(10, exponent)) return std::nullopt;
    literal.Exponent = Saturated_Value(exponent);
  }
  if (!scanner.At_End()) return std::nullopt;
  return literal;
}

// An unsigned integer of any size, least significant word first, with just
// the operations exact rounding needs.
class Big_Natural {
public:
  explicit Big_Natural(std::uint32_t value = 0) {
    if (value != 0) Words_.push_back(value);
  }

  bool Is_Zero() const { return Words_.empty(); }

  void Multiply_Add(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& word : Words_) {
      const std::uint64_t product = std::uint64_t{word} * factor + carry;
      word = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) Words_.push_back(static_cast<std::uint32_t>(carry));
    Trim();
  }

  std::int64_t Bit_Length() const {
    if (Words_.empty()) return 0;
    std::int64_t length = static_cast<std::int64_t>(Words_.size() - 1) * 32;
    for (std::uint32_t top = Words_.back(); top != 0; top >>= 1) ++length;
    return length;
  }

  Big_Natural Shifted_Left(std::int64_t bits) const {
    Big_Natural result;
    if (Words_.empty()) return result;
    const auto word_shift = static_cast<std::size_t>(bits / 32);
    const auto bit_shift = static_cast<unsigned>(bits % 32);
    result.Words_.assign(word_shift, 0);
    std::uint32_t carry = 0;
    for (std::uint32_t word : Words_) {
      result.Words_.push_back(bit_shift == 0 ? word : (word << bit_shift) | carry);
      carry = bit_shift == 0 ? 0 : word >> (32 - bit_shift);
    }
    if (carry != 0) result.Words_.push_back(carry);
    return result;
  }

  friend int Compare(const Big_Natural& a, const Big_Natural& b) {
    if (a.Words_.size() != b.Words_.size()) return a.Words_.size() < b.Words_.size() ? -1 : 1;
    for (std::size_t i = a.Words_.size(); i-- > 0;) {
      if (a.Words_[i] != b.Words_[i]) return a.Words_[i] < b.Words_[i] ? -1 : 1;
    }
    return 0;
  }

  // this -= other; other must not be larger.
  void Subtract(const Big_Natural& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < Words_.size(); ++i) {
      std::int64_t difference = std::int64_t{Words_[i]} - borrow -
                                (i < other.Words_.size() ? std::int64_t{other.Words_[i]} : 0);
      borrow = difference < 0 ? 1 : 0;
      if (difference < 0) difference += std::int64_t{1} << 32;
      Words_[i] = static_cast<std::uint32_t>(difference);
    }
    Trim();
  }

private:
  void Trim() {
    while (!Words_.empty() && Words_.back() == 0) Words_.pop_back();
  }

  std::vector<std::uint32_t> Words_;
};

Big_Natural Power(unsigned base, std::int64_t exponent) {
  Big_Natural result(1);
  for (std::int64_t i = 0; i < exponent; ++i) result.Multiply_Add(base, 0);
  return result;
}

// The float nearest to numerator / denominator (both non-zero); the caller
// has bounded the quotient to the range of finite floats.
float Rounded_Quotient(Big_Natural numerator, Big_Natural denominator) {
  // Scale by 2^-scale so that the quotient has 26 or 27 bits: two bits more
  // than a float holds, the rest of the quotient going into the sticky bit.
  const std::int64_t scale = numerator.Bit_Length() - denominator.Bit_Length() - 26;
  if (scale < 0) {
    numerator = numerator.Shifted_Left(-scale);
  } else {
    denominator = denominator.Shifted_Left(scale);
  }
  std::uint64_t quotient = 0;
  for (int bit = 27; bit >= 0; --bit) {
    const Big_Natural part = denominator.Shifted_Left(bit);
    if (Compare(numerator, part) >= 0) {
      numerator.Subtract(part);
      quotient |= std::uint64_t{1} << bit;
    }
  }
  const bool sticky = !numerator.Is_Zero();

  std::int64_t quotient_bits = 0;
  for (std::uint64_t rest = quotient; rest != 0; rest >>= 1) ++quotient_bits;
  const std::int64_t top_exponent = scale + quotient_bits - 1;
  // The weight of a float's last mantissa bit: 24 bits of precision, and
  // never below the smallest denormal.
  const std::int64_t last_bit = std::max<std::int64_t>(top_exponent - 23, -149);
  const std::int64_t shift = last_bit - scale;
  if (shift > 40) return 0.0f;  // below half the smallest denormal

  std::uint64_t mantissa = quotient >> shift;
  const std::uint64_t rest = quotient & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (sticky || (mantissa & 1) != 0))) ++mantissa;

  return std::ldexp(static_cast<float>(mantissa), static_cast<int>(last_bit));
}

// Whether numerator / denominator lies beyond 3.4028235E+38, the largest
// float as its eight significant digits show it and the bound of the range.
// Between the largest float and the midpoint above it a value would still
// round to the largest float; it is beyond the range all the same.
bool Is_Beyond_Largest_Real(const Big_Natural& numerator, Big_Natural denominator) {
  denominator.Multiply_Add(34'028'235, 0);
  for (int power = 0; power < 31; ++power) denominator.Multiply_Add(10, 0);
  return Compare(numerator, denominator) > 0;
}

}  // namespace

std::optional<std::int32_t> To_Integer(std::string_view text) {
  const std::optional<Number_Literal> literal = Parse(text);
  if (!literal || literal->Has_Point || literal->Exponent_Negative) return std::nullopt;

  // The magnitude may reach 2^31 for a negative number.
  constexpr std::uint64_t Limit = std::uint64_t{1} << 31;
  std::uint64_t magnitude = 0;
  for (unsigned char digit : literal->Integer_Digits) {
    magnitude = magnitude * literal->Base + digit;
    if (magnitude > Limit) return std::nullopt;
  }
  if (magnitude != 0) {
    for (std::int64_t i = 0; i < literal->Exponent; ++i) {
      magnitude *= literal->Base;
      if (magnitude > Limit) return std::nullopt;
    }
  }
  if (literal->Negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  if (magnitude == Limit) return std::nullopt;
  return static_cast<std::int32_t>(magnitude);
}

std::optional<float> To_Real(std::string_view text) {
  const std::optional<Number_Literal> literal = Parse(text);
  if (!literal) return std::nullopt;
  const float zero = literal->Negative ? -0.0f : 0.0f;

  std::vector<unsigned char> digits = literal->Integer_Digits;
  digits.insert(digits.end(), literal->Fraction_Digits.begin(), literal->Fraction_Digits.end());
  const auto first_significant =
      std::find_if(digits.begin(), digits.end(), [](unsigned char digit) { return digit != 0; });
  if (first_significant == digits.end()) return zero;

  // The value lies in [base^leading, base^(leading + 1)).
  const std::int64_t exponent = literal->Exponent_Negative ? -literal->Exponent : literal->Exponent;
  const std::int64_t leading = static_cast<std::int64_t>(literal->Integer_Digits.size()) - 1 -
                               (first_significant - digits.begin()) + exponent;
  if (leading >= 128) return std::nullopt;  // at least 2^128
  if (leading <= -152) return zero;         // below 2^-151, half the smallest denormal

  std::vector<unsigned char> significant(first_significant, digits.end());
  while (significant.back() == 0) significant.pop_back();
  // Digits this far down cannot move the rounding: only whether any is
  // non-zero counts, and a final 1 keeps that.
  constexpr std::size_t Kept_Digits = 400;
  if (significant.size() > Kept_Digits) {
    significant.resize(Kept_Digits);
    significant.push_back(1);
  }

  Big_Natural numerator;
  for (unsigned char digit : significant) numerator.Multiply_Add(literal->Base, digit);
  const std::int64_t scale = leading + 1 - static_cast<std::int64_t>(significant.size());
  Big_Natural denominator(1);
  if (scale >= 0) {
    for (std::int64_t i = 0; i < scale; ++i) numerator.Multiply_Add(literal->Base, 0);
  } else {
    denominator = Power(literal->Base, -scale);
  }

  if (Is_Beyond_Largest_Real(numerator, denominator)) return std::nullopt;
  const float magnitude = Rounded_Quotient(numerator, denominator);
  return literal->Negative ? -magnitude : magnitude;
}

std::string Integer_Image(std::int64_t value) {
  std::string image = value < 0 ? "-" : " ";
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  image += std::to_string(magnitude);
  return image;
}

std::string Real_Image(float value) {
  char buffer[32];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 5);
  std::string image(buffer, result.ptr);
  std::replace(image.begin(), image.end(), 'e', 'E');
  if (image.empty() || image.front() != '-') image.insert(image.begin(), ' ');
  return image;
}

}  // namespace Tessaro::Field_Conversions
