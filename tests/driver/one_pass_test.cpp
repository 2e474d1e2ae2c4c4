// One pass: each file opened once and read once, its section written as it
// is scanned. Whatever the files hold, the document and the error channel
// get the bytes that scanning first and reading each file again give.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "driver/collect_files.hpp"
#include "driver/document_output.hpp"
#include "driver/scan_files.hpp"
#include "driver/sections.hpp"
#include "driver/tessaro.hpp"
#include "error_capture.hpp"
#include "program_texts.hpp"
#include "support/base/failures.hpp"
#include "support/text_files/input_file.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Collecting;
using Testing::Current_Directory;
using Testing::Error_Capture;
using Testing::Read_File;
using Testing::Scanning;
using Testing::Temporary_Directory;
using Testing::Write_File;

// What a run writes, the document and the error channel, by one pass or by
// scanning first and reading each file again.
struct Run_Bytes {
  std::string Document;
  std::string Error;
  std::string Failure;  // the full name and message of a failure, if any
  friend bool operator==(const Run_Bytes&, const Run_Bytes&) = default;
};

Run_Bytes Write_Document(const std::string& document_name, bool one_pass, std::size_t block_size) {
  Run_Bytes bytes;
  Error_Capture error;
  Scan_Lists lists;
  Document_Output document;
  try {
    document.Choose(document_name, true);
    if (one_pass) {
      Section_Writer sections(document.Output(), true);
      Scan_Files("car.dat", lists, document, &sections, block_size);
      Report_Collected_Files(lists.Scanned_Files, sections);
    } else {
      Scan_Files("car.dat", lists, document, nullptr, block_size);
      Collect_Files(lists.Scanned_Files, document, block_size);
    }
    document.Finish(Text_Files::Current_Error());
  } catch (const Failure& failure) {
    bytes.Failure = failure.Full_Name() + " " + failure.Message();
    try {
      document.Abandon();
    } catch (const Failure&) {
    }
  }
  bytes.Error = error.Bytes();
  if (document_name != "/dev/full") bytes.Document = Read_File(document_name);
  return bytes;
}

// Trees of files with references (found, missing, repeated, in capitals),
// FILE meta-commands and lines longer than tiny blocks: one pass writes the
// document and says on the error channel what two passes write and say.
TEST(One_Pass, WritesAndSaysWhatTwoPassesDo) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  std::mt19937 random(17);
  const std::vector<std::string> names = {"a.dat",       "B.dat",   "c.dat",
                                          "missing.dat", "car.dat", "car.mpd"};
  const std::vector<std::string> others = {"0 FILE x", "   0 file y", "0 step", "3 16 0 0 0",
                                           std::string(40, ' ') + "0 FILE long"};
  std::size_t sections = 0;
  for (int round = 0; round < 60; ++round) {
    for (const char* file : {"car.dat", "a.dat", "b.dat", "c.dat"}) {
      std::string text;
      for (int lines = random() % 8; lines > 0; --lines) {
        text += random() % 2 == 0 ? "1 16 0 0 0 " + names[random() % names.size()]
                                  : others[random() % others.size()];
        text += random() % 3 == 0 ? "\r\n" : "\n";
      }
      Write_File(file, text);
    }
    for (const std::size_t block :
         {std::size_t{6}, std::size_t{11}, Text_Files::Input_File::Default_Block_Size}) {
      const Run_Bytes two = Write_Document("car.mpd", false, block);
      ASSERT_EQ(Write_Document("car.mpd", true, block), two) << "round " << round;
      for (std::size_t at = two.Document.find("0 FILE "); at != std::string::npos;
           at = two.Document.find("0 FILE ", at + 1)) {
        ++sections;
      }
    }
  }
  // The trees must reach several files, the document's own name among them.
  EXPECT_GT(sections, 60U * 3 * 3);
}

// A model large enough that its parts are read and written on several
// threads: LF and CR LF lines, FILE meta-commands, page ends, a line longer
// than the block and an end-of-file mark. One pass writes and says what two
// passes do.
TEST(One_Pass, ALargeFileReadOnSeveralThreadsGivesWhatTwoPassesDo) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  const std::vector<std::string> lines = {"1 16 0 0 0 a.dat\n",      "0 FILE inner.dat\r\n",
                                          "\f0 after a page end\n",  "1 16 0 0 0 B.dat\r\n",
                                          "   0 file x\n",           "2 24 1 2 3 4 5 6\n",
                                          "1 16 0 0 0 missing.dat\n"};
  std::string model;
  for (std::size_t i = 0; model.size() < 6 * 1024 * 1024; ++i) {
    model += lines[i % lines.size()];
    if (i == 1000) model += "1 16 0 0 0 " + std::string(300000, 'x') + " long.dat\n";
  }
  Write_File("car.dat", model + "1 16 0 0 0 last.dat\n\x1a");
  Write_File("a.dat", "0 a\n1 16 0 0 0 c.dat\n");
  Write_File("b.dat", "0 b\n");
  Write_File("c.dat", "0 c\n");
  Write_File("long.dat", "0 long\n");
  Write_File("last.dat", "0 last\n");
  const Run_Bytes two =
      Write_Document("car.mpd", false, Text_Files::Input_File::Default_Block_Size);
  EXPECT_EQ(two.Failure, "");
  EXPECT_NE(two.Error.find("Scanning \"long.dat\"... Done."), std::string::npos);
  EXPECT_NE(two.Error.find("Scanning \"last.dat\"... Done."), std::string::npos);
  EXPECT_EQ(Write_Document("car.mpd", true, Text_Files::Input_File::Default_Block_Size), two);
  // A write that fails within the large section is reported after its
  // "Adding" line, as ever.
  if (std::filesystem::exists("/dev/full")) {
    const Run_Bytes failed_two =
        Write_Document("/dev/full", false, Text_Files::Input_File::Default_Block_Size);
    EXPECT_EQ(failed_two.Failure, "TESSARO.IO.DEVICE_ERROR /dev/full: No space left on device");
    EXPECT_EQ(Write_Document("/dev/full", true, Text_Files::Input_File::Default_Block_Size),
              failed_two);
  }
}

// A document whose writes fail: one pass keeps the failure, scans on, and
// reports it after the "Adding" line of the section it struck, as scanning
// first and writing after would.
TEST(One_Pass, AWriteThatFailsIsReportedWhereTheWritingPhaseMeetsIt) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  std::string big;
  while (big.size() < 2 * Text_Files::Input_File::Default_Block_Size) big += "0 a line of big\n";
  Write_File("car.dat", "1 16 0 0 0 a.dat\n1 16 0 0 0 big.dat\n1 16 0 0 0 c.dat\n");
  Write_File("a.dat", "0 a\n");
  Write_File("big.dat", big + "1 16 0 0 0 d.dat\n");
  Write_File("c.dat", "0 c\n");
  Write_File("d.dat", "0 d\n");
  const Run_Bytes two =
      Write_Document("/dev/full", false, Text_Files::Input_File::Default_Block_Size);
  EXPECT_EQ(two.Failure, "TESSARO.IO.DEVICE_ERROR /dev/full: No space left on device");
  EXPECT_EQ(two.Error, Scanning({"car.dat", "a.dat", "big.dat", "c.dat", "d.dat"}) +
                           Collecting({"car.dat", "a.dat", "big.dat"}));
  EXPECT_EQ(Write_Document("/dev/full", true, Text_Files::Input_File::Default_Block_Size), two);
}

}  // namespace
}  // namespace Tessaro
