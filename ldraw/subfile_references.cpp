#include "ldraw/subfile_references.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "support/base/blanks.hpp"
#include "support/base/letter_case.hpp"
#include "support/text_files/standard_streams.hpp"

namespace Tessaro {

namespace {

bool Is_Reference(std::string_view trimmed) {
  return trimmed.size() > 2 && trimmed[0] == '1' && trimmed[1] == ' ';
}

// The published line format: the name is the fifteenth space-separated
// field and all that follows it, its own spaces included.
constexpr int Fields_Before_Name = 14;

// Where the fifteenth field of Trimmed starts, looked for before Before (the
// start of its last word): npos when fewer than fifteen fields start there.
// The line neither begins nor ends with a space, so its first byte starts a
// field, and a field starts at every byte that is no space after one.
std::size_t Fifteenth_Field(std::string_view trimmed, std::size_t before) {
  const char* const data = trimmed.data();
  int fields = 1;
  std::size_t at = 1;
  constexpr std::size_t Word = sizeof(std::uint64_t);
  constexpr std::uint64_t Low_Bits = 0x7F7F7F7F7F7F7F7Fu;
  constexpr std::uint64_t High_Bits = 0x8080808080808080u;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time while the count stays short of the name: the
    // starts are the bytes that are no space after a byte that is one.
    std::uint64_t space_before = data[0] == ' ' ? 0x80u : 0u;
    for (; at + Word <= before; at += Word) {
      std::uint64_t word;
      std::memcpy(&word, data + at, Word);
      const std::uint64_t spaces_zero = word ^ 0x2020202020202020u;
      const std::uint64_t spaces =
          ~(((spaces_zero & Low_Bits) + Low_Bits) | spaces_zero | Low_Bits);
      const std::uint64_t starts = ~spaces & High_Bits & ((spaces << 8) | space_before);
      const int count = std::popcount(starts);
      if (fields + count > Fields_Before_Name) break;
      fields += count;
      space_before = (spaces >> 56) & 0x80u;
    }
  }
  for (; at < before; ++at) {
    if (data[at] != ' ' && data[at - 1] == ' ' && ++fields > Fields_Before_Name) return at;
  }
  return std::string_view::npos;
}

}  // namespace

bool Is_Subfile_Command(std::string_view line) {
  try {
    return Is_Reference(Trim_Spaces(line));
  } catch (...) {
    Text_Files::Current_Error().Put_Line(
        "Tessaro.Is_Subfile_Command: An unexpected exception occured. Aborting...");
    throw;
  }
}

// Every reference passes here: the last word is found from the end a word
// at a time, and only when more than fourteen fields stand before it does
// the name reach further back.
std::string_view Subfile_Name_Text(std::string_view line) {
  const std::string_view trimmed = Trim_Spaces(line);
  if (!Is_Reference(trimmed)) return {};
  // The second character is a space and the last is not, so the name after
  // the last space is never empty.
  const char* const data = trimmed.data();
  const std::size_t end = trimmed.size();
  std::size_t name = end;
  constexpr std::size_t Word = sizeof(std::uint64_t);
  constexpr std::uint64_t Low_Bits = 0x7F7F7F7F7F7F7F7Fu;
  bool found = false;
  for (; name >= Word; name -= Word) {
    std::uint64_t word;
    std::memcpy(&word, data + name - Word, Word);
    // The high bit of each byte that is a space, and of no other: exact,
    // unlike the shorter test that a borrow can fool.
    const std::uint64_t spaces_zero = word ^ 0x2020202020202020u;
    const std::uint64_t spaces = ~(((spaces_zero & Low_Bits) + Low_Bits) | spaces_zero | Low_Bits);
    if (spaces != 0) {
      // The last space in memory is the word's highest byte that is one on a
      // little-endian machine, its lowest on a big-endian one.
      const auto after_last = std::endian::native == std::endian::big
                                  ? Word - static_cast<std::size_t>(std::countr_zero(spaces)) / 8
                                  : Word - static_cast<std::size_t>(std::countl_zero(spaces)) / 8;
      name = name - Word + after_last;
      found = true;
      break;
    }
  }
  if (!found) {
    while (data[name - 1] != ' ') --name;
  }
  const std::size_t fifteenth = Fifteenth_Field(trimmed, name);
  return trimmed.substr(fifteenth == std::string_view::npos ? name : fifteenth);
}

bool Find_Subfile_Name(std::string_view line, std::string& name) {
  const std::string_view text = Subfile_Name_Text(line);
  if (text.empty()) return false;
  try {
    To_Lower(text, name);
  } catch (...) {
    Text_Files::Current_Error().Put_Line(
        "Tessaro.Extract_Subfile_Name: An unexpected exception occured. Aborting...");
    throw;
  }
  return true;
}

void Extract_Subfile_Name(std::string_view line, std::string& name) {
  if (!Find_Subfile_Name(line, name)) throw Bad_LDraw_Command();
}

}  // namespace Tessaro
