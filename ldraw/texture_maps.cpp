#include "ldraw/texture_maps.hpp"

#include <string>

#include "ldraw/meta_commands.hpp"
#include "support/base/blanks.hpp"

namespace Tessaro {

namespace {

// The next word of Rest, which loses it and the spaces before it; a word
// that opens with a double quote runs to the closing one (or to the end),
// and is given without the quotes.
std::string_view Next_Word(std::string_view& rest) {
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  if (rest.front() == '"') {
    const std::size_t close = rest.find('"', 1);
    const std::string_view word =
        rest.substr(1, close == std::string_view::npos ? rest.npos : close - 1);
    rest.remove_prefix(close == std::string_view::npos ? rest.size() : close + 1);
    return word;
  }
  const std::size_t end = rest.find(' ');
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  return word;
}

bool Is_Word(std::string_view text, std::string_view word) {
  return Is_Meta_Command("0 " + std::string(text), word);
}

}  // namespace

bool Is_Texmap_Command(std::string_view line) { return Is_Meta_Command(line, "!TEXMAP"); }

Texmap_Images Images_Of_Texmap(std::string_view line) {
  Texmap_Images images;
  if (!Is_Texmap_Command(line)) return images;
  std::string_view rest = Trim_Spaces(line).substr(2 + 7);
  const std::string_view action = Next_Word(rest);
  if (!Is_Word(action, "START") && !Is_Word(action, "NEXT")) return images;
  // The method, then its nine numbers.
  for (int word = 0; word < 10; ++word) {
    if (Next_Word(rest).empty()) return images;
  }
  const std::string_view image = Next_Word(rest);
  if (image.empty()) return images;
  images.Names[images.Count++] = image;
  if (Is_Word(Next_Word(rest), "GLOSSMAP")) {
    const std::string_view gloss = Next_Word(rest);
    if (!gloss.empty()) images.Names[images.Count++] = gloss;
  }
  return images;
}

}  // namespace Tessaro
