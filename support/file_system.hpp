#pragma once

#include <cstdint>
#include <string>

#include "support/text_files.hpp"

namespace Tessaro::File_System {

// True when Name is a regular file (symbolic links followed) that can be
// opened for reading. Directories, FIFOs, devices and sockets never exist
// here: reading them would abort, block or never end. Writes nothing. An open
// that fails for another reason than the file's absence (no descriptor or
// memory left, an I/O error) is no answer: "File_System.Exists: Unexpected
// exception." goes to standard output and the failure to the caller.
bool Exists(const std::string& name);

// Exists, answered by opening the file into File, which stays open when the
// answer is true: a file read after the question is opened once.
bool Open_If_Exists(Text_Files::Input_File& file, const std::string& name);

// Makes Target a byte-for-byte copy of Source, in blocks of 4096 bytes. The
// source is opened first, so a missing source leaves the target untouched.
void Copy(const std::string& source, const std::string& target);

// Removes the named file.
void Delete(const std::string& name);

// The size of the named file in bytes; fails beyond a 32-bit signed integer.
std::int32_t Size(const std::string& name);

}  // namespace Tessaro::File_System
