#pragma once

#include <cstdint>
#include <string>

namespace Tessaro::File_System {

// True when Name is a regular file (symbolic links followed) that can be
// opened for reading. Directories, FIFOs, devices and sockets never exist
// here: reading them would abort, block or never end. Writes nothing.
bool Exists(const std::string& name);
// The same answer; when it is false, Reason says why in the system's words
// ("No such file or directory", "Permission denied", "Is a directory"), or
// "Not a regular file" for FIFOs, devices and sockets.
bool Exists(const std::string& name, std::string& reason);

// Makes Target a byte-for-byte copy of Source, in blocks of 4096 bytes. The
// source is opened first, so a missing source leaves the target untouched.
void Copy(const std::string& source, const std::string& target);

// Removes the named file.
void Delete(const std::string& name);

// The size of the named file in bytes; fails beyond a 32-bit signed integer.
std::int32_t Size(const std::string& name);

}  // namespace Tessaro::File_System
