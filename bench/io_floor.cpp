// The I/O floor of a run, the least any program doing the job must spend:
// every file the model reaches read through a 128 KiB user buffer with
// read(), and its bytes written once with write() into the output, in blocks
// of the same size. "twice" reads every file once more beforehand, as a
// program that scans and then collects does; "once" is the floor of one pass.
// The files' bytes are copied through user memory and never looked at.
//
//   tessaro_io_floor once|twice <files.list> <output>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t Block_Size = 128 * 1024;

std::runtime_error System_Failure(const std::string& what, const std::string& name) {
  return std::runtime_error(what + " " + name + ": " + std::strerror(errno));
}

int Open_For_Reading(const std::string& name) {
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw System_Failure("cannot open", name);
  return descriptor;
}

void Close(int descriptor, const std::string& name) {
  if (::close(descriptor) != 0) throw System_Failure("cannot close", name);
}

// Up to Size bytes into Data; 0 at the end of the file.
std::size_t Read_Some(int descriptor, char* data, std::size_t size, const std::string& name) {
  for (;;) {
    const ssize_t got = ::read(descriptor, data, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw System_Failure("cannot read", name);
  }
}

void Write_All(int descriptor, const char* data, std::size_t size, const std::string& name) {
  while (size > 0) {
    const ssize_t put = ::write(descriptor, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw System_Failure("cannot write", name);
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

std::vector<std::string> Read_List(const std::string& list_name) {
  const int descriptor = Open_For_Reading(list_name);
  std::string text;
  std::vector<char> block(Block_Size);
  while (const std::size_t got = Read_Some(descriptor, block.data(), block.size(), list_name))
    text.append(block.data(), got);
  Close(descriptor, list_name);
  std::vector<std::string> names;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    if (end > 0) names.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return names;
}

void Read_Through(const std::string& name, std::vector<char>& block) {
  const int descriptor = Open_For_Reading(name);
  while (Read_Some(descriptor, block.data(), block.size(), name) > 0) {
  }
  Close(descriptor, name);
}

// Each file is read straight into the free end of the output block, so its
// bytes pass through user memory once, as a program that writes what it read
// from its own buffer must at least do.
void Copy_All(const std::vector<std::string>& names, const std::string& output_name,
              std::vector<char>& block) {
  const int output = ::open(output_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (output < 0) throw System_Failure("cannot create", output_name);
  std::size_t used = 0;
  for (const std::string& name : names) {
    const int descriptor = Open_For_Reading(name);
    for (;;) {
      const std::size_t got = Read_Some(descriptor, block.data() + used, block.size() - used, name);
      if (got == 0) break;
      used += got;
      if (used == block.size()) {
        Write_All(output, block.data(), used, output_name);
        used = 0;
      }
    }
    Close(descriptor, name);
  }
  Write_All(output, block.data(), used, output_name);
  Close(output, output_name);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 3 || (args[0] != "once" && args[0] != "twice"))
      throw std::runtime_error("usage: tessaro_io_floor once|twice <files.list> <output>");
    const std::vector<std::string> names = Read_List(args[1]);
    std::vector<char> block(Block_Size);
    if (args[0] == "twice") {
      for (const std::string& name : names) Read_Through(name, block);
    }
    Copy_All(names, args[2], block);
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "tessaro_io_floor: %s\n", failure.what());
    return 1;
  }
}
