#pragma once

#include <string>
#include <string_view>

#include "support/process/program_arguments.hpp"

namespace Tessaro {

// The names a run works with, derived from the -model word, lower-cased. A
// word ending in ".ldr" is the model's file, and the document is named by the
// word without it. Any other word is cut at its first ".dat", then ".dat" and
// ".mpd" are appended; where that ".dat" file does not exist and the same
// name with ".ldr" does, the ".ldr" file is the model's.
struct Model_Names {
  std::string Model_Name;
  std::string Model_File_Name;
  std::string MPD_File_Name;
};
Model_Names Derive_Names(const std::string& model_word);

// The main procedure: one run from the command line to "Done.". Failures
// that it does not handle leave it; the caller reports them and ends the
// process with status 1.
void Main_Procedure(const Program_Arguments& arguments);

// The end of a process that a failure ends: every open file flushed and
// closed, then on standard output a line end and "raised <full name>", with
// " : <message>" when it has one (its control characters escaped where
// standard output is a terminal). Returns the exit status, 1; needs no
// memory of its own to report.
int Report_Unhandled_Failure(std::string_view full_name, std::string_view message) noexcept;

// Start-up, the main procedure and the end of the run, as main() runs them.
// Returns the process's exit status.
int Run_Program(const Program_Arguments& arguments) noexcept;

// The process from main()'s words to its exit status, whatever runs out:
// also the words themselves are taken where running out of memory is
// reported.
int Run_Main(int argc, const char* const* argv) noexcept;
#if defined(_WIN32)
// The same from wmain()'s words.
int Run_Main(int argc, const wchar_t* const* argv) noexcept;
#endif

}  // namespace Tessaro
