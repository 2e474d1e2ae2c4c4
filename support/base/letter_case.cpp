#include "support/base/letter_case.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Tessaro {

namespace {

bool Is_Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 multi-byte sequence at Text[At], or 0 when
// the byte there is no lead of one (then it is a Latin-1 character).
std::size_t Sequence_Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const std::size_t left = text.size() - at;
  const unsigned char lead = byte(0);
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && Is_Continuation(byte(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || !Is_Continuation(byte(1)) || !Is_Continuation(byte(2))) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
    if (lead == 0xED && byte(1) > 0x9F) return 0;  // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !Is_Continuation(byte(1)) || !Is_Continuation(byte(2)) ||
        !Is_Continuation(byte(3))) {
      return 0;
    }
    if (lead == 0xF0 && byte(1) < 0x90) return 0;  // overlong
    if (lead == 0xF4 && byte(1) > 0x8F) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

// Code points 0xC0-0xFE in Latin-1 and in UTF-8 (lead byte 0xC3) share one
// rule: the capital and the small letter differ by 32 (0x20).
bool Is_Capital(unsigned code) { return code >= 0xC0 && code <= 0xDE && code != 0xD7; }
bool Is_Small(unsigned code) { return code >= 0xE0 && code <= 0xFE && code != 0xF7; }

template <bool Lower>
void Map_Case(char* data, std::size_t size) {
  const std::string_view result(data, size);
  for (std::size_t i = 0; i < size;) {
    const auto byte = static_cast<unsigned char>(result[i]);
    if (byte < 0x80) {
      if (Lower && byte >= 'A' && byte <= 'Z') data[i] = static_cast<char>(byte + 32);
      if (!Lower && byte >= 'a' && byte <= 'z') data[i] = static_cast<char>(byte - 32);
      ++i;
      continue;
    }
    const std::size_t length = Sequence_Length(result, i);
    if (length == 0) {
      if (Lower && Is_Capital(byte)) data[i] = static_cast<char>(byte + 32);
      if (!Lower && Is_Small(byte)) data[i] = static_cast<char>(byte - 32);
      ++i;
      continue;
    }
    if (length == 2 && byte == 0xC3) {
      // U+00C0-U+00FF: the second byte carries the low six bits.
      const unsigned code = 0xC0u + (static_cast<unsigned char>(result[i + 1]) & 0x3Fu);
      if (Lower && Is_Capital(code)) data[i + 1] = static_cast<char>(data[i + 1] + 0x20);
      if (!Lower && Is_Small(code)) data[i + 1] = static_cast<char>(data[i + 1] - 0x20);
    }
    i += length;
  }
}

// Eight ASCII bytes lowered at once: a byte gets 0x20 added when it lies in
// A-Z. Every byte must be below 0x80, so that no sum carries into the next.
std::uint64_t Lower_Ascii_Word(std::uint64_t word) {
  constexpr std::uint64_t Ones = 0x0101010101010101u;
  constexpr std::uint64_t High_Bits = 0x80u * Ones;
  const std::uint64_t at_least_a = word + (0x80u - 'A') * Ones;
  const std::uint64_t above_z = word + (0x7Fu - 'Z') * Ones;
  const std::uint64_t capitals = at_least_a & ~above_z & High_Bits;
  return word + (capitals >> 2);
}

}  // namespace

std::string_view To_Lower_Into(std::string_view text, char* into) {
  // Nearly every name is plain ASCII: lowered here a word at a time as it is
  // copied; the last word may overlap the one before, which lowering again
  // leaves as it is. Shorter names go a byte at a time. Only a name with
  // other bytes takes the rule for characters.
  constexpr std::size_t Word = sizeof(std::uint64_t);
  constexpr std::uint64_t High_Bits = 0x8080808080808080u;
  const std::size_t size = text.size();
  const char* const bytes = text.data();
  const auto lower_word_at = [&](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, Word);
    if ((word & High_Bits) != 0) return false;
    word = Lower_Ascii_Word(word);
    std::memcpy(into + at, &word, Word);
    return true;
  };
  bool ascii = true;
  if (size >= Word) {
    for (std::size_t at = 0; ascii && at + Word <= size; at += Word) ascii = lower_word_at(at);
    if (ascii && size % Word != 0) ascii = lower_word_at(size - Word);
  } else {
    for (std::size_t at = 0; ascii && at < size; ++at) {
      const auto byte = static_cast<unsigned char>(bytes[at]);
      ascii = byte < 0x80;
      into[at] = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
    }
  }
  if (!ascii) {
    std::memcpy(into, bytes, size);
    Map_Case<true>(into, size);
  }
  return {into, size};
}

void To_Lower(std::string_view text, std::string& result) {
  result.resize(text.size());
  To_Lower_Into(text, result.data());
}

std::string To_Lower(std::string_view text) {
  std::string result(text);
  Map_Case<true>(result.data(), result.size());
  return result;
}

std::string To_Upper(std::string_view text) {
  std::string result(text);
  Map_Case<false>(result.data(), result.size());
  return result;
}

}  // namespace Tessaro
