#pragma once

#include <string_view>

#include "support/blanks.hpp"

namespace Tessaro {

// True when Line is a meta-command line ("0 " then a command word, after
// trimming spaces) whose command word equals Command, letter case ignored.
// Only the space is a blank: a tab joins what it separates. Never raises
// anything of its own.
bool Is_Meta_Command(std::string_view line, std::string_view command);

}  // namespace Tessaro
