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
constexpr std::uint64_t High_Bits = 0x8080808080808080u;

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

// Where the fifteenth field of Trimmed starts, of a line known to have
// more fields: a field starts at its first byte and at every byte that is
// no space after one.
std::size_t Fifteenth_Field(std::string_view trimmed) {
  int fields = 1;
  std::size_t at = 1;
  for (; at < trimmed.size(); ++at) {
    if (trimmed[at] != ' ' && trimmed[at - 1] == ' ' && ++fields > Fields_Before_Name) break;
  }
  return at;
}

// Where the name of the trimmed reference line Trimmed starts: at its
// fifteenth field, or at its last word when it has fewer fields. The line
// neither begins nor ends with a space, so the last field to start is its
// last word; a line of exactly fifteen fields, as nearly every one is, has
// its name there too. So the fields are only counted, eight bytes at a time
// on a little-endian machine, and the last start kept: only a name of
// several words needs a second look.
std::size_t Name_Start(std::string_view trimmed) {
  const char* const data = trimmed.data();
  const std::size_t size = trimmed.size();
  int fields = 0;
  std::size_t last_start = 0;
  if (std::endian::native == std::endian::little && size >= Word) {
    std::size_t last_word_at = 0;
    std::uint64_t last_starts = 0;
    const auto take = [&](std::size_t word_at, std::uint64_t starts) {
      fields += Marked_Bytes(starts);
      if (starts != 0) {
        last_word_at = word_at;
        last_starts = starts;
      }
    };
    // The byte before the first is taken for a space.
    std::uint64_t space_before = 0x80u;
    std::size_t at = 0;
    for (; at + Word <= size; at += Word) {
      std::uint64_t word;
      std::memcpy(&word, data + at, Word);
      const std::uint64_t spaces = Spaces_In(word);
      take(at, ~spaces & High_Bits & ((spaces << 8) | space_before));
      space_before = spaces >> 56;
    }
    if (at < size) {
      // The last word overlaps the one before: the bytes counted already
      // are left out, and every byte left has the one before it in it.
      const std::size_t word_at = size - Word;
      std::uint64_t word;
      std::memcpy(&word, data + word_at, Word);
      const std::uint64_t spaces = Spaces_In(word);
      take(word_at,
           ~spaces & High_Bits & (spaces << 8) & (~std::uint64_t{0} << (8 * (at - word_at))));
    }
    last_start = last_word_at + static_cast<std::size_t>(63 - std::countl_zero(last_starts)) / 8;
  } else {
    for (std::size_t at = 0; at < size; ++at) {
      if (data[at] == ' ' || (at > 0 && data[at - 1] != ' ')) continue;
      ++fields;
      last_start = at;
    }
  }
  return fields > Fields_Before_Name + 1 ? Fifteenth_Field(trimmed) : last_start;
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

// Every reference passes here.
std::string_view Subfile_Name_Text(std::string_view line) {
  const std::string_view trimmed = Trim_Spaces(line);
  if (!Is_Reference(trimmed)) return {};
  return trimmed.substr(Name_Start(trimmed));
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
