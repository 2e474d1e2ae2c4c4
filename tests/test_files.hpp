#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace Tessaro::Testing {

// A fresh directory under the system's temporary directory, removed again
// with everything in it when the object goes.
class Temporary_Directory {
public:
  Temporary_Directory();
  ~Temporary_Directory();
  Temporary_Directory(const Temporary_Directory&) = delete;
  Temporary_Directory& operator=(const Temporary_Directory&) = delete;

  const std::filesystem::path& Path() const { return Path_; }
  // The path of Name inside the directory, as a string.
  std::string operator/(const std::string& name) const { return (Path_ / name).string(); }

private:
  std::filesystem::path Path_;
};

void Write_File(const std::string& path, const std::string& bytes);
std::string Read_File(const std::string& path);

// Every entry under Directory with its bytes (or a mark for what is no
// readable regular file), to show that a run touched nothing else.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& directory);

// Makes the directory the current one for the object's lifetime. The name
// lookup forgets the directories it has read, on entry and on exit.
class Current_Directory {
public:
  explicit Current_Directory(const std::filesystem::path& path);
  ~Current_Directory();

private:
  std::filesystem::path Previous_;
};

}  // namespace Tessaro::Testing
