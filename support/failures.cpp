#include "support/failures.hpp"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace Tessaro {

Failure::Failure(std::string full_name, std::string message)
    : Full_Name_(std::move(full_name)), Message_(std::move(message)) {}

std::string System_Reason() {
  const int code = errno;
#if defined(_WIN32)
  // A C runtime may call a failed write "Invalid argument" whatever the
  // system said (wine's does for a full disk and for a pipe without its
  // reader); the system's own error then gives the reason.
  if (code == EINVAL || code == 0) {
    switch (GetLastError()) {
      case ERROR_DISK_FULL:
      case ERROR_HANDLE_DISK_FULL:
        return System_Reason(ENOSPC);
      case ERROR_BROKEN_PIPE:
      case ERROR_NO_DATA:
        return System_Reason(EPIPE);
      default:
        break;
    }
  }
#endif
  if (code == 0) return "Input/output error";
  return System_Reason(code);
}

std::string System_Reason(int code) { return std::strerror(code); }

std::string File_Message(const std::string& name, const std::string& reason) {
  return name + ": " + reason;
}

}  // namespace Tessaro
