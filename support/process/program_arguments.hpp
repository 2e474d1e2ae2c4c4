#pragma once

#include <string>
#include <vector>

namespace Tessaro {

// The words a process was started with: the command name, and the arguments
// numbered from 1 (the command name is not one of them).
class Program_Arguments {
public:
  Program_Arguments() = default;
  Program_Arguments(std::string command_name, std::vector<std::string> arguments);

  // The words handed to main(), unchanged.
  static Program_Arguments From_Main(int argc, const char* const* argv);
#if defined(_WIN32)
  // The words handed to wmain(), carried as UTF-8 (a word holding an unpaired
  // surrogate, which no UTF-8 can carry, in the ANSI code page instead).
  static Program_Arguments From_Main(int argc, const wchar_t* const* argv);
#endif

  int Count() const { return static_cast<int>(Arguments_.size()); }
  // Number must lie in 1 .. Count().
  const std::string& Argument(int number) const;
  const std::string& Command_Name() const { return Command_Name_; }

private:
  std::string Command_Name_;
  std::vector<std::string> Arguments_;
};

}  // namespace Tessaro
