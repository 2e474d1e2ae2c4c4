#include "support/text_files/output_file.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/base/failures.hpp"
#include "support/text_files/ustrings.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Read_File;
using Testing::Temporary_Directory;

// The writer's buffer; lines around it cross a write to the system.
constexpr std::size_t Block = Text_Files::Block_Size;

std::string Written(const std::function<void(Text_Files::Output_File&)>& write) {
  Temporary_Directory directory;
  Text_Files::Output_File file;
  file.Create(directory / "out.txt");
  write(file);
  file.Close();
  return Read_File(directory / "out.txt");
}

TEST(Output_Conventions, EveryTerminatorGoesOutAsCrLf) {
  EXPECT_EQ(Written([](auto& f) {
              f.Put_Line("a");
              f.Put("b\nc");
              f.New_Line();
            }),
            "a\r\nb\r\nc\r\n");
  EXPECT_EQ(Written([](auto& f) { UStrings::Put_Line(f, ""); }), "\r\n");
  EXPECT_EQ(Written([](auto& f) {
              f.Put("a\rb");
              f.New_Line();
            }),
            "a\rb\r\n");
}

TEST(Output_Conventions, ClosingEndsTheLastLineAndAnEmptyFileGetsOneTerminator) {
  EXPECT_EQ(Written([](auto& f) { f.Put("no end"); }), "no end\r\n");
  EXPECT_EQ(Written([](auto&) {}), "\r\n");
  EXPECT_EQ(Written([](auto& f) { f.Put(""); }), "\r\n");
}

TEST(Output_Conventions, LargeTextsPassTheBufferUnchanged) {
  std::string text;
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    const std::string line = "1 16 0 0 0 1 0 0 0 1 0 0 0 1 part" + std::to_string(i) + ".dat";
    text += line + "\n";
    expected += line + "\r\n";
  }
  const std::string huge(3 * Block + 7, 'h');
  EXPECT_EQ(Written([&](auto& f) {
              f.Put(text);
              f.Put_Line(huge);
            }),
            expected + huge + "\r\n");
}

// Writing a line read from a file skips the search for line feeds; the bytes
// must be those Put_Line writes, around and beyond the output buffer's size.
TEST(Output_Conventions, WholeLinesGoOutAsPutLineWritesThem) {
  std::vector<std::string> lines = {"", "a", "a\rb", "0 FILE x\r", std::string(1, '\x1a')};
  for (const std::size_t length :
       {Block - 3, Block - 2, Block - 1, Block, Block + 1, 3 * Block + 7}) {
    lines.push_back(std::string(length, 'w'));
  }
  const auto write_all = [&](auto put) {
    return Written([&](Text_Files::Output_File& f) {
      for (const std::string& line : lines) {
        f.Put("0 Was: ");
        put(f, line);
      }
      put(f, "");
    });
  };
  const std::string by_put_line =
      write_all([](Text_Files::Output_File& f, const std::string& line) { f.Put_Line(line); });
  const std::string by_whole_line = write_all(
      [](Text_Files::Output_File& f, const std::string& line) { f.Put_Whole_Line(line); });
  EXPECT_TRUE(by_whole_line == by_put_line);
  // A whole line ends the line, so closing adds no second terminator.
  EXPECT_EQ(Written([](auto& f) { f.Put_Whole_Line("last"); }), "last\r\n");
  EXPECT_EQ(Written([](auto& f) { f.Put_Whole_Line(""); }), "\r\n");
}

// A file that must keep what it held: what was put stays unwritten, and no
// terminator follows, however the run ends after.
TEST(Output_Conventions, DiscardingWritesNothingMore) {
  Temporary_Directory directory;
  Testing::Write_File(directory / "kept.txt", "old\n");
  std::FILE* stream = std::fopen((directory / "kept.txt").c_str(), "r+b");
  ASSERT_NE(stream, nullptr);
  Text_Files::Output_File file;
  file.Write_To(stream, "kept.txt");
  file.Put("new");
  file.Discard();
  EXPECT_FALSE(file.Is_Open());
  file.Close();
  EXPECT_EQ(Read_File(directory / "kept.txt"), "old\n");
}

TEST(Output_Failures, AFailedWriteIsReportedNeverSilent) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  Text_Files::Output_File file;
  file.Create("/dev/full");
  bool raised = false;
  try {
    file.Put_Line("data");
    file.Close();
  } catch (const Device_Error& error) {
    raised = true;
    EXPECT_EQ(error.Full_Name(), "TESSARO.IO.DEVICE_ERROR");
    EXPECT_EQ(error.Message(), "/dev/full: No space left on device");
  }
  EXPECT_TRUE(raised);
  EXPECT_FALSE(file.Is_Open());
}

TEST(Output_Failures, ACreateThatFailsNamesTheFile) {
  Temporary_Directory directory;
  Text_Files::Output_File file;
  try {
    file.Create(directory / "no/such/dir.mpd");
    FAIL() << "no failure";
  } catch (const Name_Error& error) {
    EXPECT_EQ(error.Message(), (directory / "no/such/dir.mpd") + ": No such file or directory");
  }
}

}  // namespace
}  // namespace Tessaro
