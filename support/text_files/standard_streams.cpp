#include "support/text_files/standard_streams.hpp"

#include <cstdio>
#include <exception>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace Tessaro::Text_Files {

namespace {

Output_File* Error_Channel = nullptr;

// The layer writes CR LF itself and reads CR LF itself; a C runtime that
// translates line ends on the standard streams would turn them into CR CR LF
// on the way out and hide the CR on the way in.
void Use_Binary_Mode(std::FILE* stream) {
#if defined(_WIN32)
  _setmode(_fileno(stream), _O_BINARY);
#else
  (void)stream;
#endif
}

// Whether standard error is a terminal, where a user waits for each line.
bool Error_Is_Terminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) == 1;
#endif
}

}  // namespace

Input_File& Input_File::Standard_Input() {
  static Input_File* input = [] {
    auto* file = new Input_File();  // lives for the whole run
    Use_Binary_Mode(stdin);
    file->Source_.Open_Descriptor(0, false, false, 0);
    file->Name_ = "standard input";
    return file;
  }();
  return *input;
}

Output_File& Output_File::Standard_Output() {
  static Output_File* output = [] {
    Use_Binary_Mode(stdout);
    return new Output_File(Kind::Standard_Output, stdout, "standard output", false,
                           &Standard_Error());
  }();
  return *output;
}

Output_File& Output_File::Standard_Error() {
  static Output_File* error_output = [] {
    Use_Binary_Mode(stderr);
    return new Output_File(Kind::Standard_Error, stderr, "standard error", Error_Is_Terminal(),
                           nullptr);
  }();
  return *error_output;
}

Output_File& Current_Error() {
  if (Error_Channel == nullptr) Error_Channel = &Output_File::Standard_Error();
  return *Error_Channel;
}

void Set_Error(Output_File& file) { Error_Channel = &file; }

void Close_All_Files() {
  std::exception_ptr first_failure;
  // Copy: closing a file takes it off the list.
  const std::vector<Output_File*> files = Output_File::Open_Files();
  for (Output_File* file : files) {
    try {
      file->Close();
    } catch (...) {
      if (!first_failure) first_failure = std::current_exception();
    }
  }
  for (Output_File* file : {&Output_File::Standard_Output(), &Output_File::Standard_Error()}) {
    try {
      file->Flush();
    } catch (...) {
      if (!first_failure) first_failure = std::current_exception();
    }
  }
  if (first_failure) std::rethrow_exception(first_failure);
}

}  // namespace Tessaro::Text_Files
