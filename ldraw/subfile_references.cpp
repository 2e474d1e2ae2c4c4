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

constexpr std::size_t Word = sizeof(std::uint64_t);
constexpr std::uint64_t Low_Bits = 0x7F7F7F7F7F7F7F7Fu;

// The high bit of each byte of Word that is a space, and of no other:
// exact, unlike the shorter test that a borrow can fool.
std::uint64_t Spaces_In(std::uint64_t word) {
  const std::uint64_t spaces_zero = word ^ 0x2020202020202020u;
  return ~(((spaces_zero & Low_Bits) + Low_Bits) | spaces_zero | Low_Bits);
}

// How many bytes have their high bit set in Marks, which has no other bits:
// a multiply sums them into the top byte (std::popcount would be a call into
// the runtime on processors of the base instruction set).
int Marked_Bytes(std::uint64_t marks) {
  return static_cast<int>(((marks >> 7) * 0x0101010101010101u) >> 56);
}

// The byte of the Nth (from 1) mark of Marks, counted from the lowest.
std::size_t Nth_Marked_Byte(std::uint64_t marks, int nth) {
  for (; nth > 1; --nth) marks &= marks - 1;
  return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// Where the last word of Trimmed starts: after its last space, looked for
// from the end a word at a time. The second character is a space and the
// last is not, so the word is never empty.
std::size_t Last_Word(std::string_view trimmed) {
  const char* const data = trimmed.data();
  std::size_t name = trimmed.size();
  for (; name >= Word; name -= Word) {
    std::uint64_t word;
    std::memcpy(&word, data + name - Word, Word);
    const std::uint64_t spaces = Spaces_In(word);
    if (spaces != 0) {
      // The last space in memory is the word's highest byte that is one on a
      // little-endian machine, its lowest on a big-endian one.
      const auto after_last = std::endian::native == std::endian::big
                                  ? Word - static_cast<std::size_t>(std::countr_zero(spaces)) / 8
                                  : Word - static_cast<std::size_t>(std::countl_zero(spaces)) / 8;
      return name - Word + after_last;
    }
  }
  while (data[name - 1] != ' ') --name;
  return name;
}

// Where the fifteenth field of Trimmed starts, looked for before Before (the
// start of its last word): npos when fewer than fifteen fields start there.
// The line neither begins nor ends with a space, so its first byte starts a
// field, and a field starts at every byte that is no space after one. On a
// little-endian machine they are counted eight bytes at a time, the last
// eight overlapping those before, whose starts are left out.
std::size_t Fifteenth_Field(std::string_view trimmed, std::size_t before) {
  const char* const data = trimmed.data();
  int fields = 0;
  std::size_t at = 0;
  if (std::endian::native == std::endian::little && before >= Word) {
    // The byte before the first is taken for a space.
    std::uint64_t space_before = 0x80u;
    for (; at + Word <= before; at += Word) {
      std::uint64_t word;
      std::memcpy(&word, data + at, Word);
      const std::uint64_t spaces = Spaces_In(word);
      const std::uint64_t starts = ~spaces & ((spaces << 8) | space_before);
      const int count = Marked_Bytes(starts);
      if (fields + count > Fields_Before_Name) {
        return at + Nth_Marked_Byte(starts, Fields_Before_Name + 1 - fields);
      }
      fields += count;
      space_before = spaces >> 56;
    }
    if (at == before) return std::string_view::npos;
    const std::size_t word_at = before - Word;
    std::uint64_t word;
    std::memcpy(&word, data + word_at, Word);
    const std::uint64_t spaces = Spaces_In(word);
    const std::uint64_t starts =
        ~spaces & (spaces << 8) & (~std::uint64_t{0} << (8 * (at - word_at)));
    if (fields + Marked_Bytes(starts) > Fields_Before_Name) {
      return word_at + Nth_Marked_Byte(starts, Fields_Before_Name + 1 - fields);
    }
    return std::string_view::npos;
  }
  for (; at < before; ++at) {
    if (data[at] != ' ' && (at == 0 || data[at - 1] == ' ') && ++fields > Fields_Before_Name) {
      return at;
    }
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

// Every reference passes here: the last word is found from the end, and
// only the fields before it are counted.
std::string_view Subfile_Name_Text(std::string_view line) {
  std::size_t first = 0;
  std::size_t end = line.size();
  while (first < end && line[first] == ' ') ++first;
  while (end > first && line[end - 1] == ' ') --end;
  const std::string_view trimmed = line.substr(first, end - first);
  if (!Is_Reference(trimmed)) return {};
  const std::size_t name = Last_Word(trimmed);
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
