#pragma once

#include <string>
#include <string_view>

#include "support/base/failures.hpp"

namespace Tessaro {

// A line is not the LDraw command the operation expects.
class Bad_LDraw_Command : public Failure {
public:
  Bad_LDraw_Command() : Failure("TESSARO.BAD_LDRAW_COMMAND") {}
};

// True when Line, trimmed of spaces, is at least three characters long and
// begins with "1 ": a sub-file reference. The numeric fields are not examined.
bool Is_Subfile_Command(std::string_view line);

// The referenced file name, in lower case: of a trimmed line of more than
// fourteen space-separated fields, all that follows the fourteenth field and
// the spaces after it (inner spaces kept); of a shorter one, the text after
// its last space. Raises Bad_LDraw_Command, leaving Name untouched, when
// Line is no sub-file reference.
void Extract_Subfile_Name(std::string_view line, std::string& name);

// Extract_Subfile_Name for any line, trimmed once: false, leaving Name
// untouched, when Line is no sub-file reference.
bool Find_Subfile_Name(std::string_view line, std::string& name);

// The file name of a sub-file reference as Line spells it, before lower
// casing (a view into Line); empty when Line is no sub-file reference.
std::string_view Subfile_Name_Text(std::string_view line);

}  // namespace Tessaro
