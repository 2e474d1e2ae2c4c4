#include "support/text_files/ustrings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/text_files/input_file.hpp"
#include "support/text_files/output_file.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

TEST(UStrings_Helpers, Empty) {
  EXPECT_TRUE(UStrings::Empty(""));
  EXPECT_FALSE(UStrings::Empty(" "));
}

// Lines written with Put and Put_Line come back from Get_Line whole and
// without their line ends, those longer than the read block and empty ones
// too.
TEST(UStrings_Lines, WrittenLinesComeBackWhole) {
  Testing::Temporary_Directory directory;
  const std::string name = directory / "lines.txt";
  const std::string long_line(100, 'x');
  Text_Files::Output_File out;
  out.Create(name);
  UStrings::Put(out, "first ");
  UStrings::Put_Line(out, "line");
  UStrings::Put_Line(out, long_line);
  UStrings::Put_Line(out, "");
  UStrings::Put_Line(out, "last");
  out.Close();
  EXPECT_EQ(Testing::Read_File(name), "first line\r\n" + long_line + "\r\n\r\nlast\r\n");

  Text_Files::Input_File in(16);
  in.Open(name);
  std::vector<std::string> lines;
  std::string line = "before";
  while (!in.End_Of_File()) {
    UStrings::Get_Line(in, line);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"first line", long_line, "", "last"}));
}

}  // namespace
}  // namespace Tessaro
