#include "ldraw/meta_commands.hpp"

#include "support/blanks.hpp"
#include "support/letter_case.hpp"
#include "support/standard_streams.hpp"

namespace Tessaro {

namespace {

constexpr std::string_view File_Command = "File";
static_assert(File_Command_Settling_Length == 2 + File_Command.size() + 1);

}  // namespace

bool Is_File_Command(std::string_view line) { return Is_Meta_Command(line, File_Command); }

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
