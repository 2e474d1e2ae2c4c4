// Any bytes as one line: the reference test and the name extraction agree,
// names are well formed, and the meta-command test never throws; a block
// header's name and a texture map's images lie in the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ldraw/meta_commands.hpp"
#include "ldraw/subfile_references.hpp"
#include "ldraw/texture_maps.hpp"
#include "support/base/letter_case.hpp"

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
    Check(name.front() != ' ' && name.back() != ' ');
    Check(To_Lower(name) == name);
  } else {
    Check(name == "untouched");
  }

  // The name as the line spells it, against the plainest reading: the line
  // trimmed of spaces, a reference when it starts "1 " and has more; the
  // name from the start of its fifteenth field, or after its last space
  // when it has fewer.
  std::string_view trimmed = line;
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  const bool plain_reference = trimmed.size() > 2 && trimmed.starts_with("1 ");
  std::size_t fifteenth = std::string_view::npos;
  int fields = 0;
  for (std::size_t at = 0; at < trimmed.size(); ++at) {
    if (trimmed[at] != ' ' && (at == 0 || trimmed[at - 1] == ' ') && ++fields == 15) {
      fifteenth = at;
      break;
    }
  }
  const std::size_t plain_start =
      fifteenth != std::string_view::npos ? fifteenth : trimmed.rfind(' ') + 1;
  const std::string_view plain_name =
      plain_reference ? trimmed.substr(plain_start) : std::string_view();
  const std::string_view spelt = Subfile_Name_Text(line);
  Check(spelt == plain_name);
  Check(spelt.empty() || (spelt.data() >= line.data() && spelt.end() <= line.end()));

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

  const auto within = [&](std::string_view part) {
    return part.data() >= line.data() && part.data() + part.size() <= line.data() + line.size();
  };
  const std::string_view block = Block_Header_Name(line);
  Check(block.empty() || (within(block) && block.front() != ' ' && block.back() != ' '));
  Check(block.empty() || Is_File_Command(line) || Is_Meta_Command(line, "!DATA"));
  const Texmap_Images images = Images_Of_Texmap(line);
  Check(images.Count <= 2 && (images.Count == 0 || Is_Texmap_Command(line)));
  for (std::size_t i = 0; i < images.Count; ++i) {
    Check(!images.Names[i].empty() && within(images.Names[i]));
  }
  return 0;
}
