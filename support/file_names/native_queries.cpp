/*
 * Answers questions about a file by name (its type, its size, whether two names are one file) and
 * removes files, converting each name through Native_Path first. On Windows, Status, Link_Status,
 * File_Size and Is_Same_File share one routine, Query, which opens a handle, gathers type, size
 * and identity in a single visit and closes it again. Elsewhere each function passes straight to
 * std::filesystem. Failures are reported through the error code or a false result, and nothing is
 * kept between calls.
 */
#include "support/file_names/native_queries.hpp"

#include "support/file_names/native_names.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace Tessaro::Native_Queries {

namespace fs = std::filesystem;

#if defined(_WIN32)

namespace {

// What one query of a name found.
struct Answer {
  fs::file_type Type = fs::file_type::none;
  std::uintmax_t Size = 0;
  DWORD Volume = 0;
  DWORD Index_High = 0;
  DWORD Index_Low = 0;
};

// Besides a plain missing file, this counts names that cannot be valid and drives or shares that
// cannot be reached, such as a drive with no medium in it. Query turns these into type not_found
// with the error still set, while Remove treats them as nothing to remove and reports no error.
bool Is_Not_Found(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_DIRECTORY:
      return true;
    default:
      return false;
  }
}

void Set_Error(std::error_code& error, DWORD code) {
  error.assign(static_cast<int>(code), std::system_category());
}

// Opens the name for no access but its attributes, which works for files
// the user may not read and for directories, and asks the handle.
Answer Query(const std::string& name, bool follow_links, std::error_code& error) {
  error.clear();
  Answer answer;
  // Backup semantics are what let CreateFileW open a directory at all. The reparse flag makes it
  // open the link itself instead of its target.
  const DWORD flags =
      FILE_FLAG_BACKUP_SEMANTICS | (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  // Sharing read, write and delete keeps this brief handle from getting in the way of other users
  // of the file, and OPEN_EXISTING means that a query never creates one.
  const HANDLE handle = CreateFileW(Native_Names::Native_Path(name).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Read at once, since a later system call could replace the last error.
    const DWORD code = GetLastError();
    Set_Error(error, code);
    if (Is_Not_Found(code)) answer.Type = fs::file_type::not_found;
    return answer;
  }
  const DWORD kind = GetFileType(handle);
  BY_HANDLE_FILE_INFORMATION information;
  if (kind == FILE_TYPE_CHAR) {
    answer.Type = fs::file_type::character;
  } else if (kind == FILE_TYPE_PIPE) {
    answer.Type = fs::file_type::fifo;
  } else if (kind != FILE_TYPE_DISK) {
    answer.Type = fs::file_type::unknown;
  } else if (!GetFileInformationByHandle(handle, &information)) {
    // The type stays none here, so callers see a failed query and not a missing file.
    Set_Error(error, GetLastError());
  } else {
    const DWORD attributes = information.dwFileAttributes;
    // Tested before the directory attribute, because a link to a directory carries both and would
    // otherwise pass for a directory.
    if (!follow_links && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      answer.Type = fs::file_type::symlink;
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      answer.Type = fs::file_type::directory;
    } else {
      answer.Type = fs::file_type::regular;
    }
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    answer.Size = (std::uintmax_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    answer.Volume = information.dwVolumeSerialNumber;
    answer.Index_High = information.nFileIndexHigh;
    answer.Index_Low = information.nFileIndexLow;
  }
  CloseHandle(handle);
  return answer;
}

}  // namespace

fs::file_status Status(const std::string& name, std::error_code& error) {
  return fs::file_status(Query(name, true, error).Type);
}

fs::file_status Link_Status(const std::string& name, std::error_code& error) {
  return fs::file_status(Query(name, false, error).Type);
}

std::uintmax_t File_Size(const std::string& name, std::error_code& error) {
  const Answer answer = Query(name, true, error);
  if (error) return static_cast<std::uintmax_t>(-1);
  // Only a regular file has a size to report. A missing name has already left with Query's error,
  // so what arrives here exists but is a directory, device or pipe.
  if (answer.Type != fs::file_type::regular) {
    error =
        std::make_error_code(answer.Type == fs::file_type::directory ? std::errc::is_a_directory
                                                                     : std::errc::not_supported);
    return static_cast<std::uintmax_t>(-1);
  }
  return answer.Size;
}

bool Is_Same_File(const std::string& first, const std::string& second) {
  std::error_code error;
  const Answer one = Query(first, true, error);
  if (error || one.Type == fs::file_type::none) return false;
  const Answer other = Query(second, true, error);
  if (error || other.Type == fs::file_type::none) return false;
  // The volume serial number and the two halves of the file index together identify a file, so two
  // hard links to it compare equal.
  return one.Volume == other.Volume && one.Index_High == other.Index_High &&
         one.Index_Low == other.Index_Low;
}

bool Remove(const std::string& name, std::error_code& error) {
  error.clear();
  if (DeleteFileW(Native_Names::Native_Path(name).c_str())) return true;
  const DWORD code = GetLastError();
  // A name with nothing under it returns false with the error clear, as std::filesystem::remove
  // does, so callers can tell it from a failed removal.
  if (!Is_Not_Found(code)) Set_Error(error, code);
  return false;
}

#else

fs::file_status Status(const std::string& name, std::error_code& error) {
  return fs::status(Native_Names::Native_Path(name), error);
}

fs::file_status Link_Status(const std::string& name, std::error_code& error) {
  return fs::symlink_status(Native_Names::Native_Path(name), error);
}

std::uintmax_t File_Size(const std::string& name, std::error_code& error) {
  return fs::file_size(Native_Names::Native_Path(name), error);
}

bool Is_Same_File(const std::string& first, const std::string& second) {
  std::error_code error;
  // The overload taking an error code does not throw when a name cannot be queried; the failure
  // becomes false below.
  const bool same =
      fs::equivalent(Native_Names::Native_Path(first), Native_Names::Native_Path(second), error);
  return !error && same;
}

bool Remove(const std::string& name, std::error_code& error) {
  return fs::remove(Native_Names::Native_Path(name), error);
}

#endif

}  // namespace Tessaro::Native_Queries
