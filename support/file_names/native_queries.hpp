#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace Tessaro::Native_Queries {

// What the platform says of a file named as the program holds names (see
// Native_Names::Native_Path). Elsewhere these are std::filesystem's answers.
// On Windows they come from the file API itself: the C runtime's stat, under
// std::filesystem there, refuses the long-path form of a name ("\\?\C:\...")
// as holding a wildcard, so a long name would seem to be missing.

// The type of what stands under Name, symbolic links followed. Error is set
// when nothing does (type not_found) or the query failed (type none).
std::filesystem::file_status Status(const std::string& name, std::error_code& error);

// The same without following a symbolic link (or, on Windows, any reparse
// point) that stands under Name itself.
std::filesystem::file_status Link_Status(const std::string& name, std::error_code& error);

// The size in bytes of the file under Name; Error is set when it is unknown.
std::uintmax_t File_Size(const std::string& name, std::error_code& error);

// True when both names denote one file; false when they do not or either
// cannot be asked.
bool Is_Same_File(const std::string& first, const std::string& second);

// Removes the file under Name: true when one was removed.
bool Remove(const std::string& name, std::error_code& error);

}  // namespace Tessaro::Native_Queries
