/*
 * Makes the names under which a replacement is staged beside its target, without looking at the
 * file system: a name may be taken, so the caller must create the file exclusively and ask again
 * on a collision.
 */
#include "support/replacement/temporary_names.hpp"

#include <chrono>

#include "support/file_names/native_names.hpp"

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace Tessaro::Temporary_Names {

std::string Beside(const std::string& last_component) {
  static unsigned counter = 0;
#if defined(_WIN32)
  const auto process = static_cast<unsigned long long>(_getpid());
#else
  const auto process = static_cast<unsigned long long>(getpid());
#endif
  // The counter changes the seed even when two calls fall in the same clock tick.
  unsigned long long seed =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (process << 32) ^ (static_cast<unsigned long long>(++counter) * 0x9E3779B97F4A7C15ULL);
  static constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  // Lowest digit first, so a seed of 37 gives "11000000".
  for (int i = 0; i < 8; ++i) {
    suffix += Digits[seed % 36];
    seed /= 36;
  }
  std::string name(1, '.');
  // At most 200 bytes are kept, so the result never exceeds 1 + 200 + 1 + 8 + 4 = 214.
  name.append(last_component, 0, 200);
  // Cut inside a character, the name would no longer be UTF-8, and Windows
  // would spell all of it in the ANSI code page.
  if (last_component.size() > 200)
    name.resize(name.size() - Native_Names::Incomplete_Utf8_Tail(name));
  name += '.';
  name += suffix;
  name += ".tmp";
  return name;
}

#if defined(_WIN32)
std::string Join(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  // Directory must not be empty. After "C:" no separator is added, since "C:\" would mean the
  // drive's root instead of its current directory.
  const char last = directory.back();
  return last == '\\' || last == '/' || last == ':' ? directory + name : directory + "\\" + name;
}
#else
std::string Join(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}
#endif

}  // namespace Tessaro::Temporary_Names
