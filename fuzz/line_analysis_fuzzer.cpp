// Any bytes as one line: the reference test and the name extraction agree,
// names are well formed, and the meta-command test never throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ldraw/meta_commands.hpp"
#include "ldraw/subfile_references.hpp"
#include "support/letter_case.hpp"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Tessaro;
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  const bool is_reference = Is_Subfile_Command(line);
  std::string name = "untouched";
  bool extracted = true;
  try {
    Extract_Subfile_Name(line, name);
  } catch (const Bad_LDraw_Command&) {
    extracted = false;
  }
  Check(extracted == is_reference);
  if (extracted) {
    Check(!name.empty());
    Check(name.find(' ') == std::string::npos);
    Check(To_Lower(name) == name);
  } else {
    Check(name == "untouched");
  }

  // The command word under test comes from the line itself as well, so that
  // matches are found and not only refusals.
  const std::string_view command = line.substr(0, line.size() % 8);
  for (const std::string_view word : {std::string_view("File"), command}) {
    try {
      (void)Is_Meta_Command(line, word);
    } catch (...) {
      std::abort();
    }
  }
  return 0;
}
