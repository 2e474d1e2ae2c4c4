/*
 * Checks which image names Images_Of_Texmap finds in a line, from a table of lines that name two,
 * one or none.
 */
#include "ldraw/texture_maps.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tessaro {
namespace {

// Copies just the first Count names, so that one comparison covers their number, order and
// spelling.
std::vector<std::string> Images(const std::string& line) {
  const Texmap_Images images = Images_Of_Texmap(line);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < images.Count; ++i) names.emplace_back(images.Names[i]);
  return names;
}

TEST(Images_Of_Texmap, AreNamedAfterTheMethodAndItsNineNumbers) {
  // Nine numbers follow the method, and the closing space lets each case append its image
  // directly.
  const std::string planar = "PLANAR -1 0 2.5 1 0 0 0 1 0 ";
  // The command's words match in any letter case, while names keep theirs. Quotes hold a name's
  // spaces together, even double ones, and an unclosed quote runs to the line's end. A second
  // image counts only after GLOSSMAP: "a.png OTHER b.png" gives a.png alone.
  const struct {
    std::string Line;
    std::vector<std::string> Names;
  } cases[] = {
      {"0 !TEXMAP START " + planar + "sticker.png", {"sticker.png"}},
      {"  0 !texmap next " + planar + " Sticker.PNG  ", {"Sticker.PNG"}},
      {"0 !TEXMAP START " + planar + "\"my sticker.png\"", {"my sticker.png"}},
      {"0 !TEXMAP START " + planar + "a.png GLOSSMAP b.png", {"a.png", "b.png"}},
      {"0 !TEXMAP START " + planar + "\"a b.png\" glossmap \"c  d.png\"", {"a b.png", "c  d.png"}},
      {"0 !TEXMAP START " + planar + "a.png GLOSSMAP", {"a.png"}},
      {"0 !TEXMAP START " + planar + "a.png OTHER b.png", {"a.png"}},
      {"0 !TEXMAP START " + planar + "\"unclosed name.png", {"unclosed name.png"}},
      {"0 !TEXMAP START " + planar + "textures\\a.png", {"textures\\a.png"}},
      {"0 !TEXMAP START PLANAR 1 2 3 4 5 6 7 8 9", {}},  // no image
      {"0 !TEXMAP START PLANAR 1 2 3 a.png", {}},        // too few numbers
      {"0 !TEXMAP START " + planar + "\"\"", {}},
      {"0 !TEXMAP FALLBACK", {}},
      {"0 !TEXMAP END", {}},
      {"0 !TEXMAP STOP " + planar + "a.png", {}},
      {"0 !TEXMAPX START " + planar + "a.png", {}},
      {"0  !TEXMAP START " + planar + "a.png", {}},
      {"1 !TEXMAP START " + planar + "a.png", {}},
      {"", {}},
  };
  // The line is printed on failure, since all cases share this one check.
  for (const auto& c : cases) EXPECT_EQ(Images(c.Line), c.Names) << '"' << c.Line << '"';
}

}  // namespace
}  // namespace Tessaro
