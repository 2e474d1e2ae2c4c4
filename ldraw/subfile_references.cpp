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

// Every reference passes here: plain loops, each byte looked at once.
std::string_view Subfile_Name_Text(std::string_view line) {
  std::size_t start = 0;
  std::size_t end = line.size();
  while (start < end && line[start] == ' ') ++start;
  while (end > start && line[end - 1] == ' ') --end;
  if (!Is_Reference(line.substr(start, end - start))) return {};
  // The second character is a space and the last is not, so the name after
  // the last space is never empty.
  std::size_t name = end;
  while (line[name - 1] != ' ') --name;
  return line.substr(name, end - name);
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
