/*
 * Tests the checks and conversions for names in UTF-8 and UTF-16 at the limits of both encodings.
 * Most expected values are spelled out as bytes or code units, while the way back from UTF-16 is
 * tested by a round trip through both conversions. The tables carry a label for each text, which
 * is printed on failure because many of the texts are not printable.
 */
#include "support/file_names/native_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace Tessaro::Native_Names {
namespace {

struct Bytes_Case {
  const char* What;
  std::string Text;
};

TEST(Is_Utf8, TakesWellFormedTextAtEveryBoundary) {
  // A hex escape takes in every hex digit that follows, so "r\xC3\xBC" ends before "cken", whose
  // 'c' would otherwise join the escape. The text with a NUL needs its length of 8 for the same
  // reason as any C string: it would end at the NUL.
  const Bytes_Case cases[] = {
      {"empty", ""},
      {"ascii with a nul", std::string("car\0.dat", 8)},
      {"U+0080, the first of two bytes", "\xC2\x80"},
      {"U+00E4 in a name",
       "r\xC3\xBC"
       "cken.dat"},
      {"U+07FF, the last of two bytes", "\xDF\xBF"},
      {"U+0800, the first of three bytes", "\xE0\xA0\x80"},
      {"U+D7FF, just below the surrogates", "\xED\x9F\xBF"},
      {"U+E000, just above the surrogates", "\xEE\x80\x80"},
      {"U+FFFF, the last of three bytes", "\xEF\xBF\xBF"},
      {"U+10000, the first of four bytes", "\xF0\x90\x80\x80"},
      {"U+10FFFF, the last code point", "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) EXPECT_TRUE(Is_Utf8(c.Text)) << c.What;
}

// Sequences that follow the bit pattern are refused too if their value is not allowed: E0 9F BF
// would give U+07FF, which fits in two bytes, ED A0 80 the surrogate U+D800, and F4 90 80 80 the
// value 110000, one past the last code point.
TEST(Is_Utf8, RefusesEveryIllFormedSequence) {
  const Bytes_Case cases[] = {
      {"a lone continuation byte",
       "a\x80"
       "b"},
      {"a continuation byte after a whole character", "\xC3\xA4\xA4"},
      {"Latin-1, a lead byte before ASCII", "\xE4rger.dat"},
      {"a lead byte at the end", "abc\xC3"},
      {"three bytes cut after two", "\xE2\x82"},
      {"four bytes cut after three", "\xF0\x9F\x98"},
      {"overlong NUL", "\xC0\x80"},
      {"overlong slash in two bytes", "\xC1\xAF"},
      {"overlong in three bytes", "\xE0\x9F\xBF"},
      {"overlong in four bytes", "\xF0\x8F\xBF\xBF"},
      {"the first high surrogate", "\xED\xA0\x80"},
      {"the last low surrogate", "\xED\xBF\xBF"},
      {"a surrogate pair in six bytes", "\xED\xA0\xBD\xED\xB8\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
      {"a lead byte F5", "\xF5\x80\x80\x80"},
      {"the bytes FE and FF", "\xFE\xFF"},
      {"ASCII where a continuation must be",
       "\xC3"
       "a"},
  };
  for (const auto& c : cases) EXPECT_FALSE(Is_Utf8(c.Text)) << c.What;
}

TEST(Utf16_From_Utf8, GivesOneUnitBelowU10000AndAPairAbove) {
  EXPECT_EQ(Utf16_From_Utf8(""), u"");
  EXPECT_EQ(Utf16_From_Utf8("W\xC3\xA4gen.dat"), u"W\u00E4gen.dat");
  EXPECT_EQ(Utf16_From_Utf8("\xC3\x9C"
                            "ber \xE2\x82\xAC \xEF\xBF\xBF"),
            u"\u00DCber \u20AC \uFFFF");
  EXPECT_EQ(Utf16_From_Utf8("\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"), u"\xD83D\xDE00\xDBFF\xDFFF");
}

TEST(Utf8_From_Utf16, IsTheInverseForWellFormedText) {
  const std::string texts[] = {"", "car.dat", "\xC3\xA9t\xC3\xA9.dat", "\xE2\x82\xAC",
                               "\xF0\x9F\x98\x80 and \xF4\x8F\xBF\xBF"};
  for (const std::string& text : texts) {
    // Filled beforehand, so that the empty text also shows that the result is replaced and not
    // appended to.
    std::string back = "stale";
    EXPECT_TRUE(Utf8_From_Utf16(Utf16_From_Utf8(text), back)) << text;
    EXPECT_EQ(back, text);
  }
}

TEST(Utf8_From_Utf16, RefusesUnpairedSurrogatesAndLeavesTheResult) {
  // In the third text the last two units form a valid pair, but the first high surrogate has no
  // partner, so the whole text is refused.
  const std::u16string texts[] = {u"a\xD800", u"\xDC00z", u"\xDBFF\xDBFF\xDC00", u"\xDFFF\xD800"};
  for (const std::u16string& text : texts) {
    std::string result = "unchanged";
    EXPECT_FALSE(Utf8_From_Utf16(text, result));
    EXPECT_EQ(result, "unchanged");
  }
}

// Tells how many final bytes may still become a character when more input arrives. C0, ED A0 and
// F4 90 count as 0 because no further byte could make them well formed, whereas a final E4 counts
// as 1: it may be a Latin-1 letter or the lead of three bytes.
TEST(Incomplete_Utf8_Tail, CountsOnlyTheStartOfACharacterThatWouldBeWellFormed) {
  const struct {
    const char* What;
    std::string Text;
    std::size_t Tail;
  } cases[] = {
      {"empty", "", 0},
      {"ASCII", "car", 0},
      {"a whole character", "r\xC3\xBC", 0},
      {"a whole four-byte character", "\xF0\x9F\x98\x80", 0},
      {"two-byte lead", "r\xC3", 1},
      {"three-byte lead", "\xE2", 1},
      {"three bytes cut after two", "a\xE2\x82", 2},
      {"four bytes cut after three", "\xF0\x9F\x98", 3},
      {"a lone continuation byte", "a\x80", 0},
      {"overlong lead", "a\xC0", 0},
      {"a surrogate's start", "\xED\xA0", 0},
      {"beyond U+10FFFF", "\xF4\x90", 0},
      {"Latin-1 letter at the end", "\xE4", 1},
      {"Latin-1 letter before ASCII", "\xE4r", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Incomplete_Utf8_Tail(c.Text), c.Tail) << c.What;
}

#if !defined(_WIN32)
TEST(Native_Path, IsTheNamesBytesUnchanged) {
  // Neither the byte E4, which is not UTF-8 here, nor the backslash may be converted on the way.
  for (const std::string name : {"car.dat", "\xE4rger.dat", "W\xC3\xA4gen.dat", "a\\b/c.dat"}) {
    EXPECT_EQ(Native_Path(name).native(), name);
  }
}
#endif

}  // namespace
}  // namespace Tessaro::Native_Names
