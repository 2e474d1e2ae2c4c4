#include "ldraw/subfile_references.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace Tessaro {
namespace {

TEST(Subfile_References, ReferenceLinesAndTheirNames) {
  const struct {
    std::string Line;
    std::string Name;
  } cases[] = {
      {"1 16 0 0 0 1 0 0 0 1 0 0 0 1 Wheel.DAT", "wheel.dat"},
      {"   1 4 10 0 -20 1 0 0 0 1 0 0 0 1 s\\Sub.LDR   ", "s\\sub.ldr"},
      {"1 16 0 0 0 1 0 0 0 1 0 0 0 1 My Part.dat", "my part.dat"},
      {"1 16 0 0 0 1 0 0 0 1 0 0 0 1 My  Part.dat", "my  part.dat"},
      {"1 16 0 0 0 1 0 0 0 1 0 0 0 1   Model #1.ldr   ", "model #1.ldr"},
      {"1  16  0 0 0   1 0 0 0 1 0 0 0 1 A B  C", "a b  c"},
      {"1 16 0 0 0 1 0 0 0 1 0 0 0 1\tMy Part.dat", "part.dat"},
      {"1 My Part.dat", "part.dat"},
      {"1 16 0 0 0 1 0 0 0 1 0 0 My Part.dat", "part.dat"},
      {"1 part.dat", "part.dat"},
      {"1  part.dat", "part.dat"},
      {"1 16 0 0 0 1 0 0 0 1 0 0 0 1\tpart.dat", "1\tpart.dat"},
      {"1 16 0 0 0 1 0 0 0 1 0 0 0 1 part.dat\t", "part.dat\t"},
      {"1 16 0 0 0 1 0 0 0 1 0 0 0 1 part.dat\r", "part.dat\r"},
      {"1 16 0 0 0 1 0 0 0 1 0 0 0 1 \xC4\xD7\xDF.dat", "\xE4\xD7\xDF.dat"},
      {"1 16 0 0 0 1 0 0 0 1 0 0 0 1 \xC3\x84RMEL.DAT", "\xC3\xA4rmel.dat"},
      {"1 x", "x"},
      {"1 ../../etc/Passwd", "../../etc/passwd"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Is_Subfile_Command(c.Line)) << c.Line;
    std::string name = "previous";
    Extract_Subfile_Name(c.Line, name);
    EXPECT_EQ(name, c.Name) << c.Line;
    std::string found = "previous";
    EXPECT_TRUE(Find_Subfile_Name(c.Line, found)) << c.Line;
    EXPECT_EQ(found, c.Name) << c.Line;
  }
}

// The fields before the name are counted several bytes at a time: the
// fifteenth must be found wherever its start falls among them.
TEST(Subfile_References, TheFifteenthFieldIsFoundWhereverItStarts) {
  for (std::size_t width = 1; width <= 10; ++width) {
    for (std::size_t spaces = 1; spaces <= 3; ++spaces) {
      std::string line = "1";
      for (int field = 2; field <= 14; ++field) {
        line += std::string(spaces, ' ') + std::string(width + field % 3, '7');
      }
      line += std::string(spaces, ' ') + "Big Wide  Part.dat";
      std::string found;
      ASSERT_TRUE(Find_Subfile_Name(line, found)) << width << ' ' << spaces;
      EXPECT_EQ(found, "big wide  part.dat") << width << ' ' << spaces;
    }
  }
}

// The name is looked for from the line's end several bytes at a time: the
// last space must be found wherever it falls among them, next to bytes that
// differ from a space in one bit and next to bytes above 0x7F.
TEST(Subfile_References, TheNameIsFoundWhereverItsSpaceFalls) {
  // 0x00, 0x21, 0x30, 0x60 and 0xA0 each differ from the space, 0x20, in a single bit.
  // Lower-casing leaves all of these strings alone, so only the "B" between them changes.
  const std::string neighbours[] = {"a",   std::string(1, '\0'), "\xA0", "!", "0", "\x60", "\t",
                                    "\xFF"};
  // With nothing before the name, the space after the "1" is the one to find. Both ranges run to
  // 17, past a block of 16 bytes.
  for (std::size_t before = 0; before <= 17; ++before) {
    for (std::size_t length = 1; length <= 17; ++length) {
      for (const std::string& neighbour : neighbours) {
        std::string name;
        std::string expected;
        for (std::size_t i = 0; i < length; ++i) {
          name += i % 2 == 0 ? neighbour : "B";
          expected += i % 2 == 0 ? neighbour : "b";
        }
        const std::string line = "1 " + std::string(before, 'x') + (before > 0 ? " " : "") + name;
        std::string found;
        ASSERT_TRUE(Find_Subfile_Name(line, found)) << before << ' ' << length;
        EXPECT_EQ(found, expected) << before << ' ' << length;
        // This function keeps the case, hence the comparison with name and not expected; the added
        // spaces must be dropped.
        EXPECT_EQ(Subfile_Name_Text(line + "   "), name) << before << ' ' << length;
      }
    }
  }
}

// Lines of every count of fields around the fifteenth, of fields and runs
// of spaces of many widths, so that the starts fall everywhere among the
// bytes counted together, agree with a walk over the fields a byte at a time.
TEST(Subfile_References, TheNameIsTheFieldsWalkedOneByOne) {
  const auto walked = [](const std::string& line) {
    std::size_t start = 0;
    int fields = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
      if (line[at] == ' ' || (at > 0 && line[at - 1] != ' ')) continue;
      start = at;
      if (++fields == 15) break;
    }
    return line.substr(start);
  };
  const std::string fillers[] = {"7", "\xA0", std::string(1, '\0'), "!"};
  std::minstd_rand random(7);
  const auto below = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
  for (int fields = 2; fields <= 18; ++fields) {
    for (int sample = 0; sample < 300; ++sample) {
      std::string line = "1";
      for (int field = 2; field <= fields; ++field) {
        line += std::string(1 + below(3), ' ');
        const std::size_t width = 1 + below(6);
        for (std::size_t at = 0; at < width; ++at) line += at % 2 ? fillers[below(4)] : "X";
      }
      ASSERT_EQ(Subfile_Name_Text(line), walked(line)) << line;
    }
  }
}

TEST(Subfile_References, OtherLinesAreNoReferencesAndKeepTheName) {
  // A reference needs "1", a space and then something other than spaces: "1 " has no name, and a
  // tab serves neither as the separator nor as leading space.
  const std::string lines[] = {
      "1",
      "1 ",
      "   1   ",
      "",
      "     ",
      "10 0 0 0",
      "1\t16 0 0 0 1 0 0 0 1 0 0 0 1 a.dat",
      "\t1 16 0 0 0 1 0 0 0 1 0 0 0 1 a.dat",
      "0 FILE main.ldr",
      "2 24 0 0 0 1 1 1",
      "3 16 0 0 0 1 1 1 2 2 2",
      "1x a.dat",
      "11 a.dat",
  };
  for (const auto& line : lines) {
    EXPECT_FALSE(Is_Subfile_Command(line)) << '"' << line << '"';
    // The preset value must survive both the exception and the false return.
    std::string name = "previous";
    EXPECT_THROW(Extract_Subfile_Name(line, name), Bad_LDraw_Command) << '"' << line << '"';
    EXPECT_FALSE(Find_Subfile_Name(line, name)) << '"' << line << '"';
    EXPECT_EQ(name, "previous");
  }
}

TEST(Subfile_References, TheFailureCarriesItsFullName) {
  std::string name;
  try {
    Extract_Subfile_Name("0 STEP", name);
    // Without this, a call that threw nothing would pass the test.
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Full_Name(), "TESSARO.BAD_LDRAW_COMMAND");
    EXPECT_EQ(failure.Message(), "");
  }
}

}  // namespace
}  // namespace Tessaro
