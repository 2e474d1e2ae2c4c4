#pragma once

#include <exception>
#include <string>
#include <utility>

namespace Tessaro {

// The root of every failure the program raises. A failure is known by its full
// name ("TESSARO.BAD_LDRAW_COMMAND"), shown when it ends a run; some carry a
// message as well (the file and the system's reason for a failed open).
class Failure : public std::exception {
public:
  explicit Failure(std::string full_name, std::string message = {});

  const std::string& Full_Name() const noexcept { return Full_Name_; }
  const std::string& Message() const noexcept { return Message_; }
  const char* what() const noexcept override { return Full_Name_.c_str(); }

private:
  std::string Full_Name_;
  std::string Message_;
};

// A file cannot be opened or created under the name given.
class Name_Error : public Failure {
public:
  explicit Name_Error(std::string message) : Failure("TESSARO.IO.NAME_ERROR", std::move(message)) {}
};

// Reading or writing an open file failed (disk full, closed stream, I/O error).
class Device_Error : public Failure {
public:
  explicit Device_Error(std::string message)
      : Failure("TESSARO.IO.DEVICE_ERROR", std::move(message)) {}
};

// A read was asked of a file that is at its end.
class End_Error : public Failure {
public:
  explicit End_Error(std::string message) : Failure("TESSARO.IO.END_ERROR", std::move(message)) {}
};

// The text of the system's reason for the last failed C library call (errno).
std::string System_Reason();
// The text of the system's reason for the error Code (an errno value).
std::string System_Reason(int code);

// "<name>: <reason>", the message every file failure carries.
std::string File_Message(const std::string& name, const std::string& reason);

}  // namespace Tessaro
