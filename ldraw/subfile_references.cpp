#include "ldraw/subfile_references.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "support/blanks.hpp"
#include "support/letter_case.hpp"
#include "support/standard_streams.hpp"

namespace Tessaro {

namespace {

bool Is_Reference(std::string_view trimmed) {
  return trimmed.size() > 2 && trimmed[0] == '1' && trimmed[1] == ' ';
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

// Every reference passes here: the name, which ends the line, is found from
// the end a word at a time.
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
      return trimmed.substr(name);
    }
  }
  while (data[name - 1] != ' ') --name;
  return trimmed.substr(name);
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
