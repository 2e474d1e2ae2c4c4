#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace Tessaro {

// The images that a line names as a texture map: a START or NEXT !TEXMAP
// meta-command names its image after the method and its nine numbers, and
// may name a gloss map after the word GLOSSMAP. A name in double quotes may
// hold spaces; without them it ends at the next space.
struct Texmap_Images {
  std::array<std::string_view, 2> Names;  // views into the line
  std::size_t Count = 0;
};
Texmap_Images Images_Of_Texmap(std::string_view line);

// Whether Line is a !TEXMAP meta-command at all, the cheap question asked of
// every meta-command line first.
bool Is_Texmap_Command(std::string_view line);

}  // namespace Tessaro
