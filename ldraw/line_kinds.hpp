#pragma once

#include <string_view>

namespace Tessaro {

// The two kinds of line the driver treats apart from all others.
enum class Line_Kind { Other, Subfile_Reference, File_Command };

// Which kind Line is, by Is_Subfile_Command and Is_File_Command. A line
// whose first character after its spaces is neither "1" nor "0" (most lines
// of a model) is told from one look at that character.
Line_Kind Kind_Of_Line(std::string_view line);

// Kind_Of_Line where only the kind Asked matters: a line of the other kind
// is Other, and its question is not asked. Asked Other: both matter.
Line_Kind Kind_Of_Line(std::string_view line, Line_Kind asked);

}  // namespace Tessaro
