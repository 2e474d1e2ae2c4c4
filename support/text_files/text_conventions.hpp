#pragma once

#include <cstddef>
#include <string_view>

namespace Tessaro::Text_Files {

// The program's text conventions, which every file it reads or writes keeps:
// Input_File reads by them and Output_File writes by them.
//
// Reading: a line ends at LF, and a CR directly before the LF is dropped. In
// a regular file a form feed directly after LF is a page end, taken with the
// line end, and a byte 26 that is the file's last byte is dropped, a relic of
// old editors. The input is at its end when nothing, or only one line end
// (with its page end), remains.
//
// Writing: every line ends in CR LF; closing a file ends an unterminated last
// line, and gives a file that got nothing one line end.
constexpr char Line_Feed = '\n';
constexpr char Carriage_Return = '\r';
constexpr char Form_Feed = '\f';
constexpr char End_Of_File_Mark = '\x1a';
// What every line written ends with.
constexpr std::string_view Line_End = "\r\n";
// Five unread bytes are more than a lone line end with its page end and a
// trailing end-of-file mark: with that many left the input goes on, and a
// last line of that many bytes or more is never taken for the end.
constexpr std::size_t End_Rule_Bytes = 5;

// Files are read and written through blocks of this many bytes: large enough
// that a read or write costs one system call per block, small enough that a
// run over thousands of tiny files does not notice it.
constexpr std::size_t Block_Size = 256 * 1024;

}  // namespace Tessaro::Text_Files
