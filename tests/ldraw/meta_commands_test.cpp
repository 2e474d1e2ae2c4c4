#include "ldraw/meta_commands.hpp"

#include <gtest/gtest.h>

namespace Tessaro {
namespace {

TEST(Is_Meta_Command, RecognisesFileLinesInAnyCase) {
  const struct {
    std::string Line;
    bool Matches;
  } cases[] = {
      {"0 FILE main.ldr", true},
      {"0 file main.ldr", true},
      {"0 FiLe main.ldr", true},
      {"   0 FILE main.ldr   ", true},
      {"0 FILE", true},
      {"0 FILE   ", true},
      {"0  FILE main.ldr", false},  // empty command word
      {"0 FILEX", false},
      {"0 FIL", false},
      {"0 NOFILE x", false},
      {"0 !FILE x", false},
      {"0 FILE\tmain.ldr", false},
      {"0", false},
      {"0 F", false},
      {"00 FILE x", false},
      {"1 FILE x", false},
      {"", false},
      {"   ", false},
      {"\t0 FILE x", false},
      {"0 FILE\r", false},
      // Of the command's length in bytes, but another word: letters beyond
      // ASCII, and the characters next to the ASCII letters.
      {"0 F\xC3\x8DL x", false},
      {"0 FIL\xC5 x", false},
      {"0 fil{ x", false},
      {"0 `ile x", false},
      {"0 [ILE x", false},
      {"0 @ILE x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Is_Meta_Command(c.Line, "File"), c.Matches) << '"' << c.Line << '"';
    EXPECT_EQ(Is_Meta_Command(c.Line, "FILE"), c.Matches) << '"' << c.Line << '"';
    EXPECT_EQ(Is_Meta_Command(c.Line, "file"), c.Matches) << '"' << c.Line << '"';
  }
}

TEST(Is_Meta_Command, OtherCommandsAndTheEmptyCommand) {
  EXPECT_TRUE(Is_Meta_Command("0 !LDRAW_ORG Part", "!ldraw_org"));
  EXPECT_TRUE(Is_Meta_Command("0 \xC3\xA9tape 1", "\xC3\x89TAPE"));  // UTF-8 letters
  EXPECT_TRUE(Is_Meta_Command("0 \xE9tape 1", "\xC9TAPE"));          // Latin-1 letters
  EXPECT_TRUE(Is_Meta_Command("0  FILE x", ""));
  EXPECT_FALSE(Is_Meta_Command("0   ", ""));  // trims to "0"
  EXPECT_FALSE(Is_Meta_Command("0 FILE x", ""));
  EXPECT_FALSE(Is_Meta_Command("0 STEP", "FILE"));
  // The word ends at its first space, wherever the command's length ends.
  EXPECT_FALSE(Is_Meta_Command("0 A B", "A B"));
  EXPECT_FALSE(Is_Meta_Command("0 \xC3\x89 B", "\xC3\x89 B"));
  EXPECT_FALSE(Is_Meta_Command("0 FILEX", "FILE"));
  EXPECT_FALSE(Is_Meta_Command("0 FIL", "FILE"));
  EXPECT_TRUE(Is_Meta_Command("0 FILE", "FILE"));
}

// The blocks of a multi-part document open with FILE or !DATA and a name;
// the older image form's START and END lines, and a FILE line without a
// name, open none.
TEST(Block_Header_Name, IsTheNameOfAFileOrDataBlock) {
  const struct {
    std::string Line;
    std::string Name;
  } cases[] = {
      {"0 FILE main.ldr", "main.ldr"},
      {"  0 file  My Model.ldr  ", "My Model.ldr"},
      {"0 !DATA sticker.png", "sticker.png"},
      {"0 !data Sticker Two.png", "Sticker Two.png"},
      {"0 FILE", ""},
      {"0 FILE    ", ""},
      {"0 !DATA", ""},
      {"0 !DATA START", ""},
      {"0 !DATA end", ""},
      {"0 !DATA STARTER", "STARTER"},
      {"0 FILE START", "START"},
      {"0 NOFILE", ""},
      {"0 !: 0 FILE x", ""},
      {"0  FILE x", ""},
      {"1 FILE x", ""},
      {"0 Was: 0 FILE x", ""},
      {"0 FILE " + std::string(Longest_Block_Header, 'x'), ""},
      {"0 FILE " + std::string(Longest_Block_Header - 7, 'x'),
       std::string(Longest_Block_Header - 7, 'x')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Block_Header_Name(c.Line), c.Name) << '"' << c.Line.substr(0, 40) << '"';
  }
}

}  // namespace
}  // namespace Tessaro
