// Runs one command and writes what the kernel counted for it: its peak
// resident size in KiB and its user and system CPU seconds, to the
// microsecond. GNU time prints CPU seconds to the hundredth, which is the
// whole CPU time of a small run; this is its stand-in in the benchmark
// script, as small a program, so the floors and tessaro pay the same start-up.
//
//   tessaro_process_usage <output> <command> [arguments...]
//
// Exits as the command did (128 + the signal that ended it).

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

int main(int argument_count, char** arguments) {
  if (argument_count < 3) {
    std::fprintf(stderr, "usage: tessaro_process_usage <output> <command> [arguments...]\n");
    return 2;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("tessaro_process_usage: fork");
    return 1;
  }
  if (child == 0) {
    ::execvp(arguments[2], arguments + 2);
    std::fprintf(stderr, "tessaro_process_usage: %s: %s\n", arguments[2], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("tessaro_process_usage: wait4");
      return 1;
    }
  }
  std::FILE* output = std::fopen(arguments[1], "w");
  if (output == nullptr) {
    std::fprintf(stderr, "tessaro_process_usage: %s: %s\n", arguments[1], std::strerror(errno));
    return 1;
  }
  std::fprintf(output, "%ld %.6f %.6f\n", usage.ru_maxrss, Seconds(usage.ru_utime), Seconds(usage.ru_stime));
  if (std::fclose(output) != 0) {
    std::fprintf(stderr, "tessaro_process_usage: %s: %s\n", arguments[1], std::strerror(errno));
    return 1;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
