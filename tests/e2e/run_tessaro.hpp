#pragma once

#include <string>
#include <vector>

namespace Tessaro::Testing {

// What one run of the built program gave.
struct Run_Result {
  std::string Standard_Output;
  std::string Standard_Error;
  int Exit_Status = -1;
};

// The command that starts the program under test, exactly as it is started
// (so the help text's first line names it). TESSARO_COMMAND in the
// environment replaces the built binary, for a build run under an emulator.
std::string Tessaro_Command();

// The name the help text's first line shows: the name as the program was
// started. TESSARO_PROGRAM_NAME replaces Tessaro_Command() where a launcher
// hands the program another name than its own command (wine starts a Windows
// build under its full Windows path, "Z:\...\tessaro.exe").
std::string Program_Name();

// True when TESSARO_TARGET_WINDOWS=1: the program under test is a Windows
// build. Cases where the file system of Windows legitimately differs (letter
// case, separators, characters a name may hold) read it to skip or adapt,
// each with its reason.
bool Target_Is_Windows();

// Runs the program with Words in Directory, with a time limit; Shell_Tail is
// appended to the command line as it stands (redirections such as "<&-"),
// and Shell_Head runs in a shell of the program's own just before it starts
// ("ulimit -n 5").
Run_Result Run_Tessaro(const std::string& directory, const std::vector<std::string>& words,
                       const std::string& shell_tail = "", const std::string& shell_head = "");

// A word quoted for the shell.
std::string Quoted(const std::string& word);

// The help text for the program as Tessaro_Command() starts it, CR LF.
std::string Help_Text();

// The report of a failure that ended a run, as Actual should hold it: with
// Posix_Reason as the system's reason, except on a Windows target, whose C
// runtime words its reasons itself: there any reason is taken.
std::string Expected_Report(const std::string& actual, const std::string& full_name,
                            const std::string& file, const std::string& posix_reason);

// Text with every LF written as CR LF, as the program writes its lines.
std::string Crlf(const std::string& text);

}  // namespace Tessaro::Testing
