/*
 * Checks that sections of multi-part files come out the same however the file is cut into read
 * blocks, along with the name index and the base64 text such files rely on. The tests write small
 * files, open them with block sizes down to 5 and look at the start with Starts_Multi_Part, whose
 * answer picks the pass to run. That pass drives a Section_Writer, a queue and an index, and all
 * they receive ends in one Pass_Result. The random test holds no expected text: the result through
 * the default block is what the small blocks must match.
 */
#include "driver/multi_part.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "driver/embedded_images.hpp"
#include "driver/file_lines.hpp"
#include "driver/sections.hpp"
#include "ldraw/meta_commands.hpp"
#include "support/text_files/input_file.hpp"
#include "support/text_files/output_file.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Current_Directory;
using Testing::Temporary_Directory;
using Testing::Write_File;

// Add answers whether the name was new, and its flag is what Is_Found gives later. Letter case and
// the kind of slash do not count, but the folder does: Sub\Part.LDR does not answer for part.ldr.
TEST(Section_Index, ComparesNamesAsAClientDoes) {
  Section_Index index;
  EXPECT_FALSE(index.Has_Found());
  EXPECT_TRUE(index.Add("car.dat", false));
  EXPECT_TRUE(index.Add("Sub\\Part.LDR", true));
  EXPECT_FALSE(index.Add("sub/part.ldr", false));
  EXPECT_FALSE(index.Add("CAR.DAT", true));
  // One name added with true is enough, although car.dat went in with false.
  EXPECT_TRUE(index.Has_Found());
  EXPECT_TRUE(index.Has("SUB/PART.ldr"));
  EXPECT_TRUE(index.Is_Found("sub\\part.ldr"));
  EXPECT_TRUE(index.Has("car.dat"));
  EXPECT_FALSE(index.Is_Found("car.dat"));  // the first stands, as it was
  EXPECT_FALSE(index.Has("part.ldr"));
  // Asked before the accented name is added, so that the yes below can only come from that entry.
  EXPECT_FALSE(index.Has("\xC3\x89T\xC3\x89.dat"));
  EXPECT_TRUE(index.Add("\xC3\x89t\xC3\xa9.dat", true));
  // Folding is tried both ways: the first letter is stored as a capital (C3 89) and asked for as
  // small (C3 A9), the last the other way round.
  EXPECT_TRUE(index.Has("\xC3\xa9T\xC3\x89.DAT"));  // accents in UTF-8 fold too
}

// The lines of the open File, read as the scan reads them.
std::vector<std::string> Lines_Of(Text_Files::Input_File& file) {
  std::vector<std::string> lines;
  // The end is tested only between lines, so an empty file gives no lines, while a blank line
  // gives an empty string.
  while (!file.End_Of_File()) {
    std::string line;
    for (;;) {
      const Text_Files::Input_File::Line_Piece piece = file.Read_Line_Piece();
      line += piece.Text;
      if (piece.Last) break;
    }
    lines.push_back(line);
  }
  return lines;
}

// Whatever the read block, and however far the look went, the file is read
// again from its first line afterwards.
TEST(Starts_Multi_Part, LooksAtTheFirstLineThatIsNotBlank) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  const std::string spaces(50, ' ');
  // The form feed is a literal of its own because a hex escape takes in every hex digit that
  // follows, and the 0 of "0 FILE" would join it. The header whose name has Longest_Block_Header
  // letters exceeds that length by the seven characters of "0 FILE ".
  const struct {
    std::string Text;
    bool Multi_Part;
  } cases[] = {
      {"0 FILE main.ldr\n0 main\n", true},
      {"\n\r\n   \n" + spaces + "\n  0 !DATA a.png\n0 !: AAAA\n", true},
      {spaces + "0 FILE " + spaces + "x.ldr" + spaces + "\n", true},
      {"0 Main\n0 FILE main.ldr\n", false},
      {"\n\t\n0 FILE main.ldr\n", false},  // a tab is no blank
      {"0 FILE\n0 FILE main.ldr\n", false},
      {"0 !DATA START\n", false},
      {"\x0c"
       "0 FILE main.ldr\n",
       false},
      {"0 FILE " + std::string(Longest_Block_Header, 'x') + "\n", false},
      // Blanks longer than any header, then text: not a blank line.
      {std::string(Longest_Block_Header + 9, ' ') + "0 FILE a.ldr\n", false},
      {std::string(Longest_Block_Header + 9, ' ') + "\n0 FILE a.ldr\n", true},
      {"", false},
      {"\n\n", false},
  };
  for (const auto& c : cases) {
    Write_File("file.dat", c.Text);
    Text_Files::Input_File whole;
    whole.Open("file.dat");
    const std::vector<std::string> lines = Lines_Of(whole);
    for (const std::size_t block : {Text_Files::Input_File::Default_Block_Size, std::size_t{5},
                                    std::size_t{9}, std::size_t{64}}) {
      Text_Files::Input_File file(block);
      file.Open("file.dat");
      EXPECT_EQ(Starts_Multi_Part(file), c.Multi_Part) << block << ": " << c.Text.substr(0, 30);
      // The same open file is read on, not opened again, so any line the look had used up would be
      // missing here.
      EXPECT_EQ(Lines_Of(file), lines) << block << ": " << c.Text.substr(0, 30);
    }
  }
}

// What a pass gave: the section, and the names, images and blocks left out.
struct Pass_Result {
  std::string Section;
  std::vector<std::string> Names;
  std::vector<std::string> Images;
  std::vector<std::string> Left_Out;
  bool Multi_Part = false;
  // Compares every member, so one added later is checked without a change to the tests.
  bool operator==(const Pass_Result&) const = default;
};

// Writes into the caller's Pass_Result, which must outlive the queue.
class Everything final : public Reference_Queue {
public:
  explicit Everything(Pass_Result& result) : Result_(result) {}
  void Queue(std::string_view name) override {
    // Drops a name equal to the one just before, since a pass may or may not report such a repeat:
    // x, x, y, x is kept as x, y, x. Images are kept with their repeats.
    if (Result_.Names.empty() || Result_.Names.back() != name) Result_.Names.emplace_back(name);
  }
  void Image(std::string_view name) override { Result_.Images.emplace_back(name); }

private:
  Pass_Result& Result_;
};

Pass_Result Pass(const std::string& name, bool is_model, std::size_t block) {
  Pass_Result result;
  Text_Files::Input_File file(block);
  file.Open(name);
  Text_Files::Output_File output;
  output.Collect(1024);
  Section_Writer section(output, false);
  Everything queue(result);
  Section_Index index;
  // Makes a "0 FILE taken.ldr" header a repeat even at its first appearance in the file. The index
  // is new for each pass, so nothing carries over from one block size to the next.
  index.Add("taken.ldr", false);
  std::vector<Left_Out_Section> left_out;
  // Must come before either pass, while the file still stands at its first line.
  result.Multi_Part = Starts_Multi_Part(file);
  if (result.Multi_Part) {
    Multi_Part_Blocks blocks(name, is_model, index, &left_out);
    Pass_Multi_Part_Lines(file, &queue, &section, blocks);
  } else {
    Pass_Lines(file, &queue, &section);
  }
  result.Section = output.Collected();
  // Filled through the pointer given to blocks, so it is read only after the pass has ended.
  for (const Left_Out_Section& block : left_out) result.Left_Out.push_back(block.Name);
  return result;
}

// Multi-part files of headers whose names repeat, blank lines, references
// and texture maps, with lines longer and shorter than tiny blocks: each
// block gives what the whole lines give.
TEST(Pass_Multi_Part_Lines, GivesWhatWholeLinesGiveWhateverTheBlock) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  // A fixed seed gives the same texts on every run, so the round number in a failure message can
  // be reached again.
  std::mt19937 random(25);
  const std::vector<std::string> lines = {"0 FILE a.ldr",
                                          "0 FILE A.LDR",
                                          "0 FILE taken.ldr",
                                          "0 !DATA i.png",
                                          "0 FILE b\\c.ldr",
                                          "0 FILE b/C.ldr",
                                          "0 FILE",
                                          "0 !DATA START",
                                          "0 NOFILE",
                                          "",
                                          "    ",
                                          "1 16 0 0 0 1 0 0 0 1 0 0 0 1 x.dat",
                                          "1 16 0 0 0 1 0 0 0 1 0 0 0 1 Y.dat",
                                          "0 !TEXMAP START PLANAR 0 0 0 1 0 0 0 1 0 t.png",
                                          "0 !: AAAA",
                                          "2 24 0 0 0 1 1 1"};
  std::size_t multi_part = 0;
  std::size_t left_out = 0;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    // From 0 to 13 lines, so some rounds scan an empty file.
    for (int count = random() % 14; count > 0; --count) {
      text += std::string(random() % 3 == 0 ? random() % 20 : 0, ' ');
      text += lines[random() % lines.size()];
      text += std::string(random() % 4 == 0 ? random() % 20 : 0, ' ');
      text += random() % 2 == 0 ? "\n" : "\r\n";
    }
    Write_File("file.mpd", text);
    for (const bool is_model : {true, false}) {
      const Pass_Result whole =
          Pass("file.mpd", is_model, Text_Files::Input_File::Default_Block_Size);
      // Counted once for each value of is_model, so a multi-part text adds two, and 51 such rounds
      // out of 300 pass the limit below.
      if (whole.Multi_Part) ++multi_part;
      left_out += whole.Left_Out.size();
      // A block of 5 cannot hold even the six characters of "0 FILE", and the reference lines are
      // longer than all four sizes.
      for (const std::size_t block : {5, 6, 9, 16}) {
        ASSERT_EQ(Pass("file.mpd", is_model, block), whole)
            << "block " << block << " round " << round << "\n"
            << text;
      }
    }
  }
  // The generator must reach multi-part files and blocks left out in numbers.
  EXPECT_GT(multi_part, 100U);
  EXPECT_GT(left_out, 100U);
}

TEST(Append_Base64, GivesTheStandardAlphabetWithPadding) {
  // The lengths cover each remainder by three: one byte over ends in "==", two in "=", none
  // without padding. The last case reaches digits 62 and 63, "+" and "/", and needs its explicit
  // length because the zero byte would otherwise end the string after two bytes.
  const struct {
    std::string Bytes;
    std::string Text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xFB\xFF\x00\x80", 4), "+/8AgA=="},
  };
  for (const auto& c : cases) {
    // Text already present must stay in front of what is appended, even when there are no bytes to
    // encode.
    std::string text = "kept:";
    Append_Base64(c.Bytes, text);
    EXPECT_EQ(text, "kept:" + c.Text);
  }
}

}  // namespace
}  // namespace Tessaro
