#include "support/process/debugged.hpp"

#include "support/text_files/standard_streams.hpp"

namespace Tessaro::Debugged {

namespace {

// The log stays open for the whole run; the end of the program closes it.
Text_Files::Output_File& Error_Log() {
  static auto* log = new Text_Files::Output_File();
  return *log;
}

}  // namespace

void Start_Up(const Program_Arguments& arguments) {
  int log_file_argument_index = 0;
  for (int i = 1; i <= arguments.Count() - 1; ++i) {
    if (arguments.Argument(i) == "-errorlog") {
      log_file_argument_index = i + 1;
      break;
    }
  }
  if (log_file_argument_index == 0) return;
  const std::string& name = arguments.Argument(log_file_argument_index);
  if (name == "-") {
    Text_Files::Set_Error(Text_Files::Output_File::Standard_Output());
    return;
  }
  Error_Log().Create(name);
  Text_Files::Set_Error(Error_Log());
}

void Message(std::string_view) noexcept {}

void Message_Line(std::string_view) noexcept {}

}  // namespace Tessaro::Debugged
