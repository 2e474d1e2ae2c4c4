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

// Long texts leave from where they lie, the file's bytes still in the order
// they were put: after what the buffer held, whatever its amount, and before
// what follows, one long text after another, by both ways in.
TEST(Output_Conventions, LongTextsGoOutInOrderAfterWhatTheBufferHolds) {
  std::string long_text;
  for (std::size_t at = 0; long_text.size() < 3 * Block + 7; ++at) {
    long_text += std::to_string(at) + ' ';
  }
  for (const std::size_t held : {std::size_t{0}, std::size_t{1}, std::size_t{24}, Block - 1}) {
    for (const std::size_t length : {Block / 4, Block - 1, Block, Block + 1, 3 * Block + 7}) {
      const std::string head(held, 'h');
      const std::string text = long_text.substr(0, length);
      const std::string expected = head + text + text + "end" + text + "\r\n";
      EXPECT_TRUE(Written([&](Text_Files::Output_File& f) {
                    f.Put_Unbroken(head);
                    f.Put_Unbroken(text);
                    f.Put_Unbroken(text);
                    f.Put("end");
                    f.Put_Unbroken(text);
                  }) == expected)
          << held << " then " << length;
      EXPECT_TRUE(Written([&](Text_Files::Output_File& f) {
                    f.Put_Unbroken(head);
                    f.Put_Converted(text);
                    f.Put_Converted(text);
                    f.Put("end");
                    f.Put_Converted(text);
                  }) == expected)
          << held << " then " << length;
    }
  }
}

// Lines collected in place are not copied while each follows the one
// before it where it lies, ended by CR LF; anything else put takes what was
// kept into the file's own memory first. Either way the bytes collected are
// those Collect gathers.
TEST(Output_In_Place, LinesStandWhereTheyLieUntilAnythingElseComes) {
  const std::string block = "1 a\r\n2 bb\r\n3 c\n4 d\r\n";
  const std::string_view in(block);
  const std::string_view first = in.substr(0, 3);
  const std::string_view second = in.substr(5, 4);
  const std::string_view third = in.substr(11, 3);  // ended by a lone LF
  const std::string_view fourth = in.substr(15, 3);
  const struct {
    const char* What;
    std::function<void(Text_Files::Output_File&)> Put;
    bool Kept_In_Place;
  } cases[] = {
      {"two lines",
       [&](auto& f) {
         f.Put_Line_In_Place(first);
         f.Put_Line_In_Place(second);
       },
       true},
      {"a lone LF",
       [&](auto& f) {
         f.Put_Line_In_Place(first);
         f.Put_Line_In_Place(second);
         f.Put_Line_In_Place(third);
         f.Put_Line_In_Place(fourth);
       },
       false},
      {"a gap",
       [&](auto& f) {
         f.Put_Line_In_Place(first);
         f.Put_Line_In_Place(fourth);
       },
       false},
      {"a line again",
       [&](auto& f) {
         f.Put_Line_In_Place(first);
         f.Put_Line_In_Place(first);
       },
       false},
      {"a prefix",
       [&](auto& f) {
         f.Put_Line_In_Place(first);
         f.Put("0 Was: "), f.Put_Line_In_Place(second);
       },
       false},
      {"a text after",
       [&](auto& f) {
         f.Put_Line_In_Place(first);
         f.Put_Unbroken("");
         f.Put_Unbroken("x");
       },
       false},
      {"a line end after",
       [&](auto& f) {
         f.Put_Line_In_Place(first);
         f.New_Line();
       },
       false},
      {"a whole line after",
       [&](auto& f) {
         f.Put_Line_In_Place(first);
         f.Put_Whole_Line("w");
       },
       false},
      {"converted lines after",
       [&](auto& f) {
         f.Put_Line_In_Place(first);
         f.Put_Converted("c\r\n");
       },
       false},
      {"after a text",
       [&](auto& f) {
         f.Put_Unbroken("x");
         f.Put_Line_In_Place(first);
       },
       false},
  };
  for (const auto& c : cases) {
    // A buffer smaller than what is kept: taking it spills over.
    for (const std::size_t expected : {std::size_t{4}, std::size_t{1024}}) {
      Text_Files::Output_File copied;
      copied.Collect(expected);
      Text_Files::Output_File in_place;
      in_place.Collect_In_Place(expected);
      c.Put(copied);
      c.Put(in_place);
      const std::string_view collected = in_place.Collected();
      EXPECT_EQ(collected, copied.Collected()) << c.What;
      EXPECT_EQ(collected.data() == block.data(), c.Kept_In_Place) << c.What;
      // Cleared, it keeps lines in place again.
      in_place.Clear_Collected();
      in_place.Put_Line_In_Place(second);
      EXPECT_EQ(in_place.Collected().data(), second.data()) << c.What;
      EXPECT_EQ(in_place.Collected(), "2 bb\r\n") << c.What;
    }
  }
  // A file that only collects copies, as does one that writes.
  Text_Files::Output_File copied;
  copied.Collect(1024);
  copied.Put_Line_In_Place(first);
  EXPECT_EQ(copied.Collected(), "1 a\r\n");
  EXPECT_NE(copied.Collected().data(), block.data());
  EXPECT_EQ(Written([&](auto& f) {
              f.Put_Line_In_Place(first);
              f.Put_Line_In_Place(second);
            }),
            "1 a\r\n2 bb\r\n");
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

// A long text goes to the system by another road than the buffer; its
// failure is reported all the same.
TEST(Output_Failures, AFailedWriteOfALongTextIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  for (const bool converted : {false, true}) {
    Text_Files::Output_File file;
    file.Create("/dev/full");
    file.Put("0 FILE a.dat");
    const std::string text(Block + 3, 'x');
    try {
      if (converted) {
        file.Put_Converted(text);
      } else {
        file.Put_Unbroken(text);
      }
      file.Close();
      ADD_FAILURE() << "no failure";
    } catch (const Device_Error& error) {
      EXPECT_EQ(error.Message(), "/dev/full: No space left on device");
    }
    EXPECT_NO_THROW(file.Close());
    EXPECT_FALSE(file.Is_Open());
  }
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
