/*
 * Stores a failure's two texts and turns errno values into the reasons that file messages carry.
 */
#include "support/base/failures.hpp"

#include <cerrno>
#include <cstring>

namespace Tessaro {

Failure::Failure(std::string full_name, std::string message)
    : Full_Name_(std::move(full_name)), Message_(std::move(message)) {}

std::string System_Reason() {
  const int code = errno;
  // With errno at zero, strerror would describe success, so a general reason stands in.
  if (code == 0) return "Input/output error";
  return System_Reason(code);
}

std::string System_Reason(int code) { return std::strerror(code); }

std::string File_Message(const std::string& name, const std::string& reason) {
  return name + ": " + reason;
}

}  // namespace Tessaro
