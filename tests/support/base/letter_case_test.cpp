#include "support/base/letter_case.hpp"

#include <gtest/gtest.h>

namespace Tessaro {
namespace {

TEST(Letter_Case, LowerCaseByLatin1AndUtf8Characters) {
  const struct {
    std::string Text;
    std::string Lower;
  } cases[] = {
      {"Wheel.DAT", "wheel.dat"},
      {"S\\Sub.LDR", "s\\sub.ldr"},
      {"\xC4", "\xE4"},                  // a lone Latin-1 capital
      {"\xD7\xDF\xDE", "\xD7\xDF\xFE"},  // multiplication sign and sharp s stay
      {"\xC0\xC1\xDE\xDF", "\xE0\xE1\xFE\xDF"},
      {"\xC3\x84hre.dat", "\xC3\xA4hre.dat"},    // UTF-8 capital A umlaut
      {"\xC3\x97", "\xC3\x97"},                  // UTF-8 multiplication sign
      {"\xC3\xA4", "\xC3\xA4"},                  // UTF-8 small letter untouched
      {"\xC3", "\xE3"},                          // a lead byte alone is Latin-1
      {"\xC4\x80", "\xC4\x80"},                  // UTF-8 U+0100: no Latin-1 letter
      {"\xE2\x82\xAC\xC9", "\xE2\x82\xAC\xE9"},  // euro sign, then a Latin-1 capital
      {"\xC0\x80", "\xE0\x80"},                  // overlong: two Latin-1 bytes
      {"tab\tCR\r", "tab\tcr\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(To_Lower(c.Text), c.Lower) << c.Text;
  // Into a string that held a longer text before: nothing of it remains.
  std::string reused = "A previous text, longer than any of the cases above";
  for (const auto& c : cases) {
    To_Lower(c.Text, reused);
    EXPECT_EQ(reused, c.Lower) << c.Text;
  }
}

// The form that reuses its string takes ASCII a word at a time: every byte,
// at every place of a word and of the bytes after the last whole word, is
// lowered as the character rule says.
TEST(Letter_Case, ReusedLowerCaseAgreesForEveryByteAndPlace) {
  std::string lowered;
  for (std::size_t length = 0; length <= 19; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int code = 0; code < 256; ++code) {
        std::string text(length, 'Q');
        text[at] = static_cast<char>(code);
        To_Lower(text, lowered);
        std::string expected(length, 'q');
        expected[at] = code >= 'A' && code <= 'Z'                     ? static_cast<char>(code + 32)
                       : code >= 0xC0 && code <= 0xDE && code != 0xD7 ? static_cast<char>(code + 32)
                                                                      : static_cast<char>(code);
        ASSERT_EQ(lowered, expected) << "length " << length << ", byte " << code << " at " << at;
      }
    }
  }
  To_Lower("", lowered);
  EXPECT_EQ(lowered, "");
}

// A lowered name lowered again stays as it is, so a name spelt as a lowered
// one is known to lower to it: every text of up to four bytes drawn from each
// kind of byte (ASCII letters, continuations, the leads of each length, the
// bytes that end a valid lead's range).
TEST(Letter_Case, LoweringALoweredTextLeavesIt) {
  const unsigned char kinds[] = {'A',  'a',  0x7F, 0x80, 0x84, 0x9F, 0xA0, 0xA4, 0xBF,
                                 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xD0, 0xD4, 0xD7, 0xDE,
                                 0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  constexpr std::size_t Kinds = sizeof kinds;
  std::string text;
  std::string lowered;
  std::string again;
  for (std::size_t length = 1; length <= 4; ++length) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < length; ++i) count *= Kinds;
    for (std::size_t n = 0; n < count; ++n) {
      text.clear();
      for (std::size_t i = 0, rest = n; i < length; ++i, rest /= Kinds) {
        text += static_cast<char>(kinds[rest % Kinds]);
      }
      To_Lower(text, lowered);
      To_Lower(lowered, again);
      ASSERT_EQ(again, lowered) << "text of " << length << " bytes, number " << n;
    }
  }
}

TEST(Letter_Case, UpperCaseMirrorsLowerCase) {
  const struct {
    std::string Text;
    std::string Upper;
  } cases[] = {
      {"File", "FILE"},
      {"\xE4\xF7\xFF\xDF", "\xC4\xF7\xFF\xDF"},  // division sign, y diaeresis, sharp s stay
      {"\xC3\xA4", "\xC3\x84"},
      {"\xC3\xB7", "\xC3\xB7"},
      {"\xC3\xBF", "\xC3\xBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(To_Upper(c.Text), c.Upper) << c.Text;
}

}  // namespace
}  // namespace Tessaro
