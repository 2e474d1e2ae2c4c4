/*
 * Runs the program under test through a shell and gathers its output and exit status. Run_Tessaro
 * wraps the text from Command_Line in a change of directory, a time limit and redirections to two
 * capture files, which it reads back once the shell has ended. The fixture's methods apply these
 * helpers to its own directory. Environment variables, read afresh on each call, choose the
 * command, the name shown and the kind of target.
 */
#include "run_tessaro.hpp"

#include <cstdlib>

#include <filesystem>

#if !defined(_WIN32)
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace Tessaro::Testing {

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
      // added and the quoting opened again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string Tessaro_Command() {
  const char* command = std::getenv("TESSARO_COMMAND");
  // A variable that is set but empty counts as unset.
  return command != nullptr && *command != '\0' ? command : TESSARO_BINARY;
}

std::string Program_Name() {
  const char* name = std::getenv("TESSARO_PROGRAM_NAME");
  return name != nullptr && *name != '\0' ? name : Tessaro_Command();
}

bool Target_Is_Windows() {
  const char* target = std::getenv("TESSARO_TARGET_WINDOWS");
  return target != nullptr && std::string(target) == "1";
}

std::string Command_Line(const std::vector<std::string>& words) {
  // The command itself stays unquoted, so that it may hold several words, such as an emulator and
  // its program.
  std::string command = Tessaro_Command();
  for (const std::string& word : words) command += " " + Quoted(word);
  return command;
}

int Exit_Status_Of(int wait_status) {
#if defined(_WIN32)
  return wait_status;
#else
  // A program ended by signal 9 gives 137.
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
#endif
}

Run_Result Run_Tessaro(const std::string& directory, const std::vector<std::string>& words,
                       const std::string& shell_tail, const std::string& shell_head, int user) {
  // Captures live outside the run's directory, which tests compare whole.
  const Temporary_Directory captures;
  // When the time is up, timeout sends TERM, then KILL 5 seconds later if the program still runs.
  std::string command = "cd " + Quoted(directory) + " && timeout -k 5 120 ";
  // A shell of its own, so that limits bind the program and not the shell
  // that redirects its streams.
  if (!shell_head.empty()) command += "sh -c " + Quoted(shell_head + "; exec \"$@\"") + " sh ";
  // After a head, these words follow the inner shell's $0 ("sh") and so become its "$@".
  command += Command_Line(words);
  command += " >" + Quoted(captures / "stdout") + " 2>" + Quoted(captures / "stderr");
  // The shell takes redirections from left to right, so one in the tail overrides the captures.
  command += " " + shell_tail;
  int status = -1;
  if (user < 0) {
    status = std::system(command.c_str());
  }
#if !defined(_WIN32)
  else {
    // The other user writes the captures.
    std::filesystem::permissions(captures.Path(), std::filesystem::perms::all);
    const pid_t child = fork();
    if (child == 0) {
      const auto id = static_cast<uid_t>(user);
      // The order matters: once setuid has given up root, the groups can no longer be changed.
      if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) _exit(126);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails; _exit keeps the child from running the test process's exit
      // handlers.
      _exit(127);
    }
    if (child < 0 || waitpid(child, &status, 0) != child) status = -1;
  }
#endif
  Run_Result result;
  result.Standard_Output = Read_File(captures / "stdout");
  result.Standard_Error = Read_File(captures / "stderr");
  result.Exit_Status = Exit_Status_Of(status);
  return result;
}

std::string Expected_Report(const std::string& actual, const std::string& full_name,
                            const std::string& file, const std::string& posix_reason) {
  const std::string start = "\r\nraised " + full_name + " : " + file + ": ";
  // The reason must not be empty, and the first CR LF after it must end the text, so further
  // output still fails the comparison.
  if (Target_Is_Windows() && actual.size() > start.size() + 2 && actual.rfind(start, 0) == 0 &&
      actual.find("\r\n", start.size()) == actual.size() - 2) {
    return actual;
  }
  return Report(full_name, file + ": " + posix_reason);
}

std::string Help_Text() { return Help_Text(Program_Name()); }

void Run_In_Directory::File(const std::string& name, const std::string& bytes) {
  Write_File(Directory / name, bytes);
}

Run_Result Run_In_Directory::Run(const std::vector<std::string>& words,
                                 const std::string& shell_tail, const std::string& shell_head,
                                 int user) {
  return Run_Tessaro(Directory.Path().string(), words, shell_tail, shell_head, user);
}

std::string Run_In_Directory::Read(const std::string& name) { return Read_File(Directory / name); }

}  // namespace Tessaro::Testing
