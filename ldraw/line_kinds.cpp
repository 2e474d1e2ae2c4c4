/*
 * Sorts a line by its first non-space character and runs the full reference or FILE test only
 * where that character leaves it possible.
 */
#include "ldraw/line_kinds.hpp"

#include "ldraw/meta_commands.hpp"
#include "ldraw/subfile_references.hpp"

namespace Tessaro {

namespace {

Line_Kind Kind_Asked(std::string_view line, bool references, bool file_commands) {
  const std::size_t first = line.find_first_not_of(' ');
  // An empty or all-space line has no character to index below.
  if (first == std::string_view::npos) return Line_Kind::Other;
  switch (line[first]) {
    case '1':
      // The digit alone is not enough: "10 a" gets here but is Other, as no space follows the 1.
      return references && Is_Subfile_Command(line) ? Line_Kind::Subfile_Reference
                                                    : Line_Kind::Other;
    case '0':
      return file_commands && Is_File_Command(line) ? Line_Kind::File_Command : Line_Kind::Other;
    default:
      return Line_Kind::Other;
  }
}

}  // namespace

Line_Kind Kind_Of_Line(std::string_view line) { return Kind_Asked(line, true, true); }

Line_Kind Kind_Of_Line(std::string_view line, Line_Kind asked) {
  // Each kind asked switches off the other's test, so Other leaves both on.
  return Kind_Asked(line, asked != Line_Kind::File_Command, asked != Line_Kind::Subfile_Reference);
}

}  // namespace Tessaro
