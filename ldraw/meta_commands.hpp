#pragma once

#include <cstddef>
#include <string_view>

namespace Tessaro {

// True when Line is a meta-command line ("0 " then a command word, after
// trimming spaces) whose command word equals Command, letter case ignored.
// Only the space is a blank: a tab joins what it separates. Never raises
// anything of its own.
bool Is_Meta_Command(std::string_view line, std::string_view command);

// True when Line is the FILE meta-command, which opens a section of a
// multi-part document.
bool Is_File_Command(std::string_view line);

// How many characters after a line's leading spaces settle whether it is a
// FILE meta-command: "0 ", the word, and the blank or end after it.
inline constexpr std::size_t File_Command_Settling_Length = 2 + 4 + 1;

}  // namespace Tessaro
