#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/file_names/native_names.hpp"
#include "support/text_files/input_file.hpp"

namespace Tessaro::File_System {

// No file has a name longer than this many bytes, so a longer name needs no
// look-up (nor room) to be known missing.
constexpr std::size_t Longest_Name = Native_Names::Longest_Name;

// True when Name is a regular file (symbolic links followed) that can be
// opened for reading. Directories, FIFOs, devices and sockets never exist
// here: reading them would abort, block or never end. Writes nothing. When
// the system fails the open for a reason of its own (no descriptors left, an
// I/O error) the name is not taken for missing: Name_Error is raised, after
// "File_System.Exists: Unexpected exception." on standard output.
bool Exists(const std::string& name);

// Exists, answered by opening the file into File, which stays open when the
// answer is true: a file read after the question is opened once. When it is
// false, Reason says why in the system's words ("No such file or
// directory", "Permission denied"), or "Not a regular file" for
// directories, FIFOs, devices and sockets.
bool Open_If_Exists(Text_Files::Input_File& file, const std::string& name, std::string& reason);

// Makes Target a byte-for-byte copy of Source, in blocks of 4096 bytes. The
// source is opened first, so a missing source leaves the target untouched.
void Copy(const std::string& source, const std::string& target);

// True when something other than a directory stands under the name (a file
// of any kind, readable or not, or a symbolic link, even a dangling one):
// creating a file there would destroy or redirect what is there.
bool Name_Is_Taken(const std::string& name);

// Removes the named file.
void Delete(const std::string& name);

// The size of the named file in bytes; fails beyond a 32-bit signed integer.
std::int32_t Size(const std::string& name);

}  // namespace Tessaro::File_System
