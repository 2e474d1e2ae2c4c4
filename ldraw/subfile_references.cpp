#include "ldraw/subfile_references.hpp"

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

bool Find_Subfile_Name(std::string_view line, std::string& name) {
  const std::string_view trimmed = Trim_Spaces(line);
  if (!Is_Reference(trimmed)) return false;
  try {
    // The second character is a space and the last is not, so the name
    // after the last space is never empty.
    const std::size_t last_space = trimmed.rfind(' ');
    To_Lower(trimmed.substr(last_space + 1), name);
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
