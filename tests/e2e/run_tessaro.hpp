#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_texts.hpp"
#include "test_files.hpp"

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

// A word quoted for the shell.
std::string Quoted(const std::string& word);

// Tessaro_Command() with Words, each quoted, as a shell runs it.
std::string Command_Line(const std::vector<std::string>& words);

// The exit status that a shell reports for a child's wait status: its own,
// or 128 and the signal that ended it.
int Exit_Status_Of(int wait_status);

// Runs the program with Words in Directory, with a time limit; Shell_Tail is
// appended to the command line as it stands (redirections such as "<&-"),
// and Shell_Head runs in a shell of the program's own just before it starts
// ("ulimit -n 5"). With a User (a user id, needs root), the run is that
// user's, in a group of the same number and no other: Directory must let
// it in.
Run_Result Run_Tessaro(const std::string& directory, const std::vector<std::string>& words,
                       const std::string& shell_tail = "", const std::string& shell_head = "",
                       int user = -1);

// A user that owns no file and is in no group that does, for runs that
// must meet the rights of an ordinary user.
constexpr int Unprivileged_User = 65534;

// The help text for the program as Tessaro_Command() starts it, CR LF.
std::string Help_Text();

// The report of a failure that ended a run, as Actual should hold it: with
// Posix_Reason as the system's reason, except on a Windows target, whose C
// runtime words its reasons itself: there any reason is taken.
std::string Expected_Report(const std::string& actual, const std::string& full_name,
                            const std::string& file, const std::string& posix_reason);

// A test whose runs take place in a fresh directory of its own.
class Run_In_Directory : public ::testing::Test {
protected:
  // Writes a file of the run's directory.
  void File(const std::string& name, const std::string& bytes);
  // Runs the program in the directory, as Run_Tessaro does.
  Run_Result Run(const std::vector<std::string>& words, const std::string& shell_tail = "",
                 const std::string& shell_head = "", int user = -1);
  // The bytes of a file of the run's directory.
  std::string Read(const std::string& name);
  // The document a run made.
  std::string Document(const std::string& name = "car.mpd") { return Read(name); }

  Temporary_Directory Directory;
};

}  // namespace Tessaro::Testing
