/*
 * Turns open files and native names into values that compare equal when they mean the same thing,
 * whatever the spelling. An open file is identified by device and file number, asked of the system
 * through its descriptor or handle. A name is cut at its last separator, and only the directory
 * part is looked up, so the file itself need not exist. Nothing is cached: each call asks the
 * system afresh.
 */
#include "support/file_names/file_identity.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "support/file_names/native_names.hpp"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace Tessaro {

namespace {

bool Is_Separator(char c) {
#if defined(_WIN32)
  // The colon ends a drive prefix, so "c:x" splits into "c:" and "x".
  return c == '/' || c == '\\' || c == ':';
#else
  return c == '/';
#endif
}

std::size_t Last_Separator(const std::string& native) {
  // i stays one past the character tested, so the unsigned count stops at 0 without wrapping.
  for (std::size_t i = native.size(); i > 0; --i) {
    if (Is_Separator(native[i - 1])) return i - 1;
  }
  return std::string::npos;
}

}  // namespace

#if defined(_WIN32)
std::optional<File_Identity> Identity_Of_Handle(void* handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handle, &information)) {
    return std::nullopt;
  }
  // The index comes in two 32-bit halves; the high one is widened before the shift, which would
  // otherwise lose it.
  return File_Identity{
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}
#endif

#if !defined(_WIN32)
File_Identity Identity_Of_Status(const struct stat& status) {
  return File_Identity{static_cast<std::uint64_t>(status.st_dev),
                       static_cast<std::uint64_t>(status.st_ino)};
}
#endif

std::optional<File_Identity> Identity_Of_Descriptor(int descriptor) {
#if defined(_WIN32)
  return Identity_Of_Handle(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
#else
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return std::nullopt;
  return Identity_Of_Status(status);
#endif
}

std::string Last_Component(const std::string& native) {
  const std::size_t separator = Last_Separator(native);
  // A name that ends in a separator gives an empty component: "a/" yields "".
  return separator == std::string::npos ? native : native.substr(separator + 1);
}

std::string Directory_Part(const std::string& native) {
  const std::size_t separator = Last_Separator(native);
  if (separator == std::string::npos) return ".";
  // "/x" lies in the root, "c:x" in the current directory of drive c.
  if (separator == 0 || native[separator] == ':') return native.substr(0, separator + 1);
  return native.substr(0, separator);
}

std::optional<Name_Place> Place_Of(const std::string& native) {
  const std::string directory = Directory_Part(native);
#if defined(_WIN32)
  // Access 0 asks for attributes only, and a directory can be opened only with
  // FILE_FLAG_BACKUP_SEMANTICS.
  const HANDLE handle = CreateFileW(Native_Names::Native_Path(directory).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<File_Identity> identity = Identity_Of_Handle(handle);
  CloseHandle(handle);
#else
  struct stat status {};
  // stat follows symbolic links, so a directory reached through a link gives the same identity as
  // by its own path.
  if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
  const std::optional<File_Identity> identity = Identity_Of_Status(status);
#endif
  if (!identity) return std::nullopt;
  return Name_Place{*identity, Last_Component(native)};
}

}  // namespace Tessaro
