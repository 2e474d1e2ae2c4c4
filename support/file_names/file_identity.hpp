#pragma once

#include <cstdint>
#include <optional>
#include <string>

#if !defined(_WIN32)
struct stat;
#endif

namespace Tessaro {

// What tells one file from another whatever names lead to it: the device and
// the file's number on it (volume serial and file index on Windows).
struct File_Identity {
  std::uint64_t Device = 0;
  std::uint64_t Index = 0;

  friend bool operator==(const File_Identity&, const File_Identity&) = default;
};

// The identity of the file open on a C runtime descriptor; none for what has
// no identity (a console, a pipe on Windows) or when the system cannot tell.
std::optional<File_Identity> Identity_Of_Descriptor(int descriptor);
#if defined(_WIN32)
// The same for a handle of the system's own: none for what is no disk file.
std::optional<File_Identity> Identity_Of_Handle(void* handle);
#else
// The identity that a stat of the file gave.
File_Identity Identity_Of_Status(const struct stat& status);
#endif

// Where a native name stands, whatever spelling leads there: the identity of
// the directory that holds its last component, and that component. Two names
// with equal places name the same directory entry ("car.mpd", "./car.mpd"),
// whether or not a file stands there yet.
struct Name_Place {
  File_Identity Directory;
  std::string Last_Component;

  friend bool operator==(const Name_Place&, const Name_Place&) = default;
};

// The last component of a native name: what follows its last separator.
std::string Last_Component(const std::string& native);
// The directory part of a native name, "." when it has none.
std::string Directory_Part(const std::string& native);

// None when the directory cannot be reached.
std::optional<Name_Place> Place_Of(const std::string& native);

}  // namespace Tessaro
