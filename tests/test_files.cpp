/*
 * Gives tests scratch directories, whole-file reads and writes in binary, and a comparable picture
 * of a directory tree. Setup failures throw, so a test stops at the cause, while both destructors
 * take error codes and let filesystem failures pass quietly. Changing the current directory also
 * drops what the name lookup has cached.
 */
#include "test_files.hpp"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "support/file_names/name_lookup.hpp"

namespace Tessaro::Testing {

namespace fs = std::filesystem;

Temporary_Directory::Temporary_Directory() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() /
        ("tessaro-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    // A name already taken by a directory yields false and leads to another attempt; other
    // failures, such as a missing parent, throw at once.
    if (fs::create_directory(candidate)) {
      Path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

Temporary_Directory::~Temporary_Directory() {
  std::error_code error;
  // Tests may leave unreadable or unwritable entries behind.
  fs::permissions(Path_, fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(Path_, error);
}

void Write_File(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::string Read_File(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  // An empty file sets failbit on bytes because nothing is inserted, yet str() still returns the
  // empty string.
  bytes << file.rdbuf();
  return bytes.str();
}

std::map<std::string, std::string> Snapshot(const fs::path& directory) {
  std::map<std::string, std::string> entries;
  // A directory closed to the user who runs the tests shows as such.
  for (const auto& entry :
       fs::recursive_directory_iterator(directory, fs::directory_options::skip_permission_denied)) {
    // The link itself is examined, not its target, so dangling links are recorded too.
    const auto status = entry.symlink_status();
    // Stays for sockets, pipes and regular files that cannot be opened.
    std::string content = "<other>";
    if (fs::is_symlink(status)) {
      content = "<link " + fs::read_symlink(entry.path()).string() + ">";
    } else if (fs::is_directory(status)) {
      content = "<directory>";
    } else if (fs::is_regular_file(status) && std::ifstream(entry.path(), std::ios::binary)) {
      content = Read_File(entry.path().string());
    }
    // Relative keys such as "sub/a.dat" let snapshots of different directories be compared.
    entries[fs::relative(entry.path(), directory).string()] = content;
  }
  return entries;
}

Current_Directory::Current_Directory(const fs::path& path) : Previous_(fs::current_path()) {
  fs::current_path(path);
  // The directories the lookup has read were named from the old one.
  Name_Lookup::Forget();
}

Current_Directory::~Current_Directory() {
  std::error_code error;
  fs::current_path(Previous_, error);
  Name_Lookup::Forget();
}

}  // namespace Tessaro::Testing
