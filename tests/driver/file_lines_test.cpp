#include "driver/file_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/sections.hpp"
#include "recording_queue.hpp"
#include "support/text_files/input_file.hpp"
#include "support/text_files/output_file.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Current_Directory;
using Testing::Recording_Queue;
using Testing::Temporary_Directory;
using Testing::Write_File;

// Each run of one name taken once.
std::vector<std::string> Runs_Of(const std::vector<std::string>& names) {
  std::vector<std::string> runs;
  for (const std::string& name : names) {
    if (runs.empty() || runs.back() != name) runs.push_back(name);
  }
  return runs;
}

// A reference that repeats the name just before it may be left out, and no
// other: names of one length, the same name in other letter cases, Latin-1
// capitals, other lines in between and a line longer than the read block.
TEST(Pass_Lines, OnlyANameThatRepeatsTheOneBeforeMayBeLeftOut) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  const std::string prefix = "1 16 0 0 0 1 0 0 0 1 0 0 0 1 ";
  const std::vector<std::string> spelt = {
      "a.dat", "a.dat",    "A.dat",    "a.dat",    "b.dat", "a.dat",        "ab.dat",
      "a.dat", "\xC4.dat", "\xE4.dat", "\xC4.dat", "a.dat", "A.DAT",        "b.dat",
      "b.dat", "a.dat",    "b.dat",    "a.dat",    "B.dat", "long\xC4.dat", "long\xE4.dat"};
  std::string text;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < spelt.size(); ++i) {
    // The long name's line is longer than the smaller block.
    const std::string spaces(spelt[i].starts_with("long") ? 40 : 1, ' ');
    text += prefix + spaces + spelt[i] + (i % 2 == 0 ? "\n" : "\r\n");
    if (i % 3 == 0) text += "0 between\n";
    std::string lower;
    for (const char c : spelt[i]) {
      const auto byte = static_cast<unsigned char>(c);
      lower += static_cast<char>((byte >= 'A' && byte <= 'Z') || byte == 0xC4 ? byte + 32 : byte);
    }
    expected.push_back(lower);
  }
  Write_File("model.dat", text);
  for (const std::size_t block : {Text_Files::Input_File::Default_Block_Size, std::size_t{40}}) {
    Text_Files::Input_File file(block);
    file.Open("model.dat");
    Recording_Queue names;
    EXPECT_EQ(Pass_Lines(file, &names, nullptr), 0);
    EXPECT_EQ(Runs_Of(names.Names), Runs_Of(expected)) << "block " << block;
  }
}

// A section collected in place, where lines are kept in the read block, is
// byte for byte the section collected by copying: lines ended by CR LF or
// by LF, FILE lines, page ends, an end-of-file mark, a line longer than the
// block and a last line without an end, read whole, through small blocks,
// and as ranges read beside the file.
TEST(Pass_Lines, ASectionCollectedInPlaceIsTheSectionCopied) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  const std::string prefix = "1 16 0 0 0 1 0 0 0 1 0 0 0 1 ";
  const std::string texts[] = {
      prefix + "a.dat\r\n" + prefix + "b.dat\r\n0 STEP\r\n",
      "0 a\r\n0 b\n0 c\r\n0 FILE x.ldr\r\n0 d\r\n\f0 e\r\n0 f\r\n\x1a",
      "0 a\r\n" + std::string(100, 'l') + "\r\n0 b\r\n0 no end",
      "\r\n\r\n0 a\r\r\n0 b\r\n\r\n",
      "0 a\r\n0 b\r\n0 c\r\n0 d\r\n0 e\r\n0 f\r\n0 g\r\n0 h\r\n0 i\r\n0 j\r\n0 k\r\n",
  };
  const auto section_of = [](Text_Files::Input_File& file, bool in_place) {
    Text_Files::Output_File memory;
    if (in_place) {
      memory.Collect_In_Place(16);
    } else {
      memory.Collect(16);
    }
    Section_Writer section(memory, false);
    Recording_Queue names;
    Pass_Lines(file, &names, &section);
    return std::string(memory.Collected());
  };
  for (const std::string& text : texts) {
    Write_File("model.dat", text);
    for (const std::size_t block :
         {Text_Files::Input_File::Default_Block_Size, std::size_t{9}, std::size_t{40}}) {
      Text_Files::Input_File copied(block);
      copied.Open("model.dat");
      Text_Files::Input_File in_place(block);
      in_place.Open("model.dat");
      EXPECT_EQ(section_of(in_place, true), section_of(copied, false)) << text << block;
      // From each line's start to the end, as a part of a large file.
      Text_Files::Input_File opened;
      opened.Open("model.dat");
      for (std::size_t from = 0; from < text.size(); from = text.find('\n', from) + 1) {
        copied.Read_Beside(opened, from, text.size() - from, 1);
        in_place.Read_Beside(opened, from, text.size() - from, 1);
        EXPECT_EQ(section_of(in_place, true), section_of(copied, false)) << text << block << from;
        if (text.find('\n', from) == std::string::npos) break;
      }
    }
  }
}

// The line that first names each name, counted from 1 among the lines read,
// as Pass_Lines reads them: lines longer than the block, names after the
// fourteenth field, CR LF and LF, a page end (which restarts no count here),
// and a name no line gives.
TEST(First_Naming_Lines, CountsTheLinesAsTheyAreRead) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  const std::string prefix = "1 16 0 0 0 1 0 0 0 1 0 0 0 1 ";
  Write_File("model.dat", "0 Model\r\n" + prefix + "Wheel.dat\n" + prefix + "b.dat\r\n\f" + prefix +
                              std::string(60, ' ') + "My  Part.dat\n0 STEP\n" + prefix +
                              "wheel.dat\n" + prefix + "last.dat\n");
  for (const std::size_t block : {Text_Files::Input_File::Default_Block_Size, std::size_t{40}}) {
    Text_Files::Input_File file(block);
    file.Open("model.dat");
    EXPECT_EQ(First_Naming_Lines(file, {"my  part.dat", "wheel.dat", "gone.dat", "last.dat"}),
              (std::vector<std::int64_t>{4, 2, 0, 7}))
        << "block " << block;
  }
}

// The same for the images of !TEXMAP lines, compared as section names are:
// a gloss map, a quoted name, another spelling, a page end, lines longer
// than the block, and an image no line gives.
TEST(First_Image_Lines, CountsTheLinesAsNamesAreCounted) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  const std::string texmap = "0 !TEXMAP START PLANAR 0 0 0 1 0 0 0 1 0 ";
  Write_File("model.dat", "0 Model\r\n" + texmap + "a.png GLOSSMAP Gloss.png\r\n\f0 STEP\n" +
                              texmap + "\"My Decal.png\"\n  " + texmap + "Sub\\B.PNG\n" + texmap +
                              "a.png\n");
  for (const std::size_t block : {Text_Files::Input_File::Default_Block_Size, std::size_t{40}}) {
    Text_Files::Input_File file(block);
    file.Open("model.dat");
    EXPECT_EQ(
        First_Image_Lines(file, {"my decal.png", "sub/b.png", "gloss.png", "gone.png", "a.png"}),
        (std::vector<std::int64_t>{4, 5, 2, 0, 2}))
        << "block " << block;
  }
}

}  // namespace
}  // namespace Tessaro
