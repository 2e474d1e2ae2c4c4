#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace Tessaro::Fuzzing {

// The name of a file of the fuzzer's own in the temporary directory
// ("<stem>-<process><extension>"), fixed by the first call and removed again
// when the fuzzer ends: a fuzzer has one such file.
inline const std::string& Scratch_File(const std::string& stem, const std::string& extension) {
  struct Removed_At_End {
    std::string Name;
    ~Removed_At_End() { std::remove(Name.c_str()); }
  };
  static const Removed_At_End scratch{
      (std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(getpid()) + extension))
          .string()};
  return scratch.Name;
}

}  // namespace Tessaro::Fuzzing
