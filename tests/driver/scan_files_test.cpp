#include "driver/scan_files.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "command_line/error_capture.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Current_Directory;
using Testing::Error_Capture;
using Testing::Temporary_Directory;
using Testing::Write_File;

struct Scan_Result {
  std::vector<std::string> Scanned;
  std::string Error;
};

Scan_Result Scan(std::size_t block_size) {
  Error_Capture error;
  Scan_Lists lists;
  Document_Output document;
  document.Choose("car.mpd", true);
  Scan_Files("car.dat", lists, document, nullptr, block_size);
  document.Finish();
  Scan_Result result;
  while (!Name_Lists::Is_Empty(lists.Scanned_Files)) {
    result.Scanned.emplace_back(
        Name_Lists::Get(lists.Scanned_Files, Name_Lists::Front, Name_Lists::Next, false));
    Name_Lists::Remove(lists.Scanned_Files, Name_Lists::Front, Name_Lists::Next, false);
  }
  result.Error = error.Bytes();
  return result;
}

// A reference line as models write it, or one that only nearly is, with
// runs of spaces anywhere, names in any letter case and fields of any length.
std::string Generated_Line(std::mt19937& random) {
  static const std::vector<std::string> names = {"a.dat", "B.DAT",   "c.dat",  "missing.dat",
                                                 "D.dat", "a.dat\t", "e.dat\r"};
  const auto spaces = [&random] { return std::string(random() % 12, ' '); };
  std::string line = spaces();
  switch (random() % 4) {
    case 0:
      line += "1";
      break;
    case 1:
      line += "1 ";
      break;
    case 2:
      line += "0 ";
      break;
    default:
      line += "10";
      break;
  }
  for (unsigned field = random() % 20; field > 0; --field) {
    line += spaces() + " " + std::to_string(static_cast<int>(random() % 2000) - 1000);
  }
  if (random() % 8 != 0) line += spaces() + " " + names[random() % names.size()];
  return line + spaces();
}

// Files whose reference lines are longer than tiny read blocks: scanning
// them in pieces finds the same files in the same order, and says the same,
// as scanning them whole.
TEST(Scan_Files, LinesReadInPiecesFindWhatWholeLinesFind) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  std::mt19937 random(5);
  std::size_t found = 0;
  for (int round = 0; round < 40; ++round) {
    for (const char* name : {"car.dat", "a.dat", "b.dat", "c.dat", "d.dat", "a.dat\t"}) {
      std::string text;
      for (int lines = random() % 12; lines > 0; --lines) {
        text += Generated_Line(random) + (random() % 3 == 0 ? "\r\n" : "\n");
      }
      Write_File(name, text);
    }
    const Scan_Result whole = Scan(Text_Files::Input_File::Default_Block_Size);
    found += whole.Scanned.size();
    for (const std::size_t block : {5, 8, 13, 64}) {
      const Scan_Result pieces = Scan(block);
      ASSERT_EQ(pieces.Scanned, whole.Scanned) << "block " << block << " round " << round;
      ASSERT_EQ(pieces.Error, whole.Error) << "block " << block << " round " << round;
    }
  }
  // The lines must lead on to other files, not only to the model.
  EXPECT_GT(found, 40U * 3);
}

}  // namespace
}  // namespace Tessaro
