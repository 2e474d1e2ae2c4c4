#pragma once

#include <string_view>

namespace Tessaro {

// Text without its leading and trailing blanks. Only the space is a blank,
// in LDraw lines and on the command line alike: a tab or a line end stays,
// and joins what it separates.
std::string_view Trim_Spaces(std::string_view text);

}  // namespace Tessaro
