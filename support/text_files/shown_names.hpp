#pragma once

#include <string_view>

#include "support/text_files/output_file.hpp"

namespace Tessaro {

// Writes Name to Channel as it is shown there. On a terminal each control
// character (bytes 0 to 31 and 127) is written as a backslash and three
// octal digits ("\033"), so that a name that a model gives cannot retitle,
// recolour or clear the user's terminal; to a file or a pipe the bytes go as
// they are, so that logs stay exact.
void Put_Name(Text_Files::Output_File& channel, std::string_view name);

}  // namespace Tessaro
