#include "ldraw/line_kinds.hpp"

#include "ldraw/meta_commands.hpp"
#include "ldraw/subfile_references.hpp"

namespace Tessaro {

Line_Kind Kind_Of_Line(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return Line_Kind::Other;
  switch (line[first]) {
    case '1':
      return Is_Subfile_Command(line) ? Line_Kind::Subfile_Reference : Line_Kind::Other;
    case '0':
      return Is_File_Command(line) ? Line_Kind::File_Command : Line_Kind::Other;
    default:
      return Line_Kind::Other;
  }
}

}  // namespace Tessaro
