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

// The name of the block that Line opens in a multi-part document: the text
// after the word of a FILE or !DATA meta-command, trimmed. Empty when the
// line opens no block: another line, a FILE line without a name, or the
// START and END lines that wrap an image in the older form of a FILE block,
// or a line longer than Longest_Block_Header, whose name would be no file's.
std::string_view Block_Header_Name(std::string_view line);
inline constexpr std::size_t Longest_Block_Header = 16 * 1024;

// How many characters after a line's leading spaces settle whether it is a
// FILE meta-command: "0 ", the word, and the blank or end after it.
inline constexpr std::size_t File_Command_Settling_Length = 2 + 4 + 1;

}  // namespace Tessaro
