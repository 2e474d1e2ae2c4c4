#include "ldraw/meta_commands.hpp"

#include "support/base/blanks.hpp"
#include "support/base/letter_case.hpp"
#include "support/text_files/standard_streams.hpp"

namespace Tessaro {

namespace {

constexpr std::string_view File_Command = "File";
constexpr std::string_view Data_Command = "!DATA";
static_assert(File_Command_Settling_Length == 2 + File_Command.size() + 1);

// Text equals Word, a word of ASCII capitals, letter case ignored.
bool Same_Ascii_Word(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 32) : text[i];
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

bool Is_File_Command(std::string_view line) { return Is_Meta_Command(line, File_Command); }

std::string_view Block_Header_Name(std::string_view line) {
  if (line.size() > Longest_Block_Header) return {};
  const bool is_file = Is_File_Command(line);
  if (!is_file && !Is_Meta_Command(line, Data_Command)) return {};
  const std::string_view trimmed = Trim_Spaces(line);
  const std::size_t word = is_file ? File_Command.size() : Data_Command.size();
  const std::string_view name = Trim_Spaces(trimmed.substr(2 + word));
  if (!is_file && (Same_Ascii_Word(name, "START") || Same_Ascii_Word(name, "END"))) return {};
  return name;
}

bool Is_Meta_Command(std::string_view line, std::string_view command) {
  try {
    const std::string_view trimmed = Trim_Spaces(line);
    if (trimmed.size() <= 2 || trimmed[0] != '0' || trimmed[1] != ' ') return false;
    const std::string_view rest = trimmed.substr(2);
    // The case mapping keeps the length of every text, so words of another
    // length never match: the word, which ends at the first space, is looked
    // at no further than the command's length.
    const std::size_t size = command.size();
    if (rest.size() < size || (rest.size() > size && rest[size] != ' ')) return false;
    const std::string_view word = rest.substr(0, size);
    for (const char c : word) {
      if (c == ' ') return false;
    }
    // The mapping never takes a character outside ASCII onto one inside, nor
    // back: a command of ASCII letters is matched byte by byte, without
    // making two strings for every line.
    bool ascii = true;
    for (const char c : command) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii) return To_Upper(word) == To_Upper(command);
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (upper(word[i]) != upper(command[i])) return false;
    }
    return true;
  } catch (...) {
    Text_Files::Current_Error().Put_Line(
        "Tessaro.Is_Meta_Command: An unexpected exception occured. Aborting...");
    throw;
  }
}

}  // namespace Tessaro
