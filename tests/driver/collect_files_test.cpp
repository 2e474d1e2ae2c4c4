#include "driver/collect_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "driver/scan_files.hpp"
#include "driver/sections.hpp"
#include "driver/tessaro.hpp"
#include "error_capture.hpp"
#include "program_texts.hpp"
#include "support/base/failures.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Collecting;
using Testing::Current_Directory;
using Testing::Error_Capture;
using Testing::Read_File;
using Testing::Scanning;
using Testing::Snapshot;
using Testing::Temporary_Directory;
using Testing::Write_File;

// A file scanned and then removed before the document is written: the
// failure leaves the phase, and the end of the failed run leaves the old
// document as it was and nothing else behind.
TEST(Collect_Files, AScannedFileRemovedBeforeWritingEndsTheRunKeepingTheOldDocument) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  Write_File(
      "car.dat",
      "0 car\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 gone.dat\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 last.dat\n");
  Write_File("gone.dat", "0 gone\n");
  Write_File("last.dat", "0 last\n");
  Write_File("car.mpd", "old\n");
  auto expected_files = Snapshot(directory.Path());
  expected_files.erase("gone.dat");

  Error_Capture error;
  Scan_Lists lists;
  Document_Output document;
  document.Choose("car.mpd", true);
  Scan_Files("car.dat", lists, document);
  std::filesystem::remove("gone.dat");

  std::string message;
  try {
    Collect_Files(lists.Scanned_Files, document);
    ADD_FAILURE() << "the removed file was not noticed";
  } catch (const Name_Error& failure) {
    message = failure.Message();
  }
  EXPECT_EQ(message, "gone.dat: No such file or directory");
  EXPECT_EQ(error.Bytes(),
            Scanning({"car.dat", "gone.dat", "last.dat"}) + Collecting({"car.dat", "gone.dat"}));

  document.Abandon();
  EXPECT_FALSE(document.Output().Is_Open());
  EXPECT_EQ(Snapshot(directory.Path()), expected_files);
}

// Lines around FILE meta-commands, leading spaces and all, longer and
// shorter than tiny read blocks: written in pieces, the document holds the
// bytes that writing each line whole gives.
TEST(Collect_Files, LinesReadInPiecesGiveTheDocumentOfWholeLines) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  std::mt19937 random(3);
  const std::vector<std::string> starts = {"0 FILE",  "0 file", "0 FiLe",   "0 FILEX", "0 FIL",
                                           "0  FILE", "1 FILE", "0 FILE\t", "0"};
  const std::string alphabet = "   0FILEfilex\t\r";
  const auto collect = [](std::size_t block_size) {
    Error_Capture error;
    Name_Lists::List names;
    for (const char* name : {"a.dat", "b.dat"}) Name_Lists::Insert(names, name, Name_Lists::Rear);
    Document_Output document;
    document.Choose("out.mpd", true);
    Collect_Files(names, document, block_size);
    document.Finish(Text_Files::Current_Error());
    error.Bytes();
    return Read_File("out.mpd");
  };
  std::size_t rewritten = 0;
  for (int round = 0; round < 200; ++round) {
    for (const char* name : {"a.dat", "b.dat"}) {
      std::string text;
      for (int lines = random() % 10; lines > 0; --lines) {
        std::string line(random() % 30, ' ');
        if (random() % 2 == 0) {
          line += starts[random() % starts.size()];
          if (random() % 2 == 0) line += ' ';
        }
        for (unsigned tail = random() % 20; tail > 0; --tail)
          line += alphabet[random() % alphabet.size()];
        text += line + (random() % 3 == 0 ? "\r\n" : "\n");
      }
      Write_File(name, text);
    }
    const std::string whole = collect(Text_Files::Input_File::Default_Block_Size);
    for (std::size_t at = whole.find("0 Was: "); at != std::string::npos;
         at = whole.find("0 Was: ", at + 1)) {
      ++rewritten;
    }
    for (const std::size_t block : {5, 6, 9, 16}) {
      ASSERT_EQ(collect(block), whole) << "block " << block << " round " << round;
    }
  }
  // The generator must reach the rewritten lines in numbers.
  EXPECT_GT(rewritten, 100U);
}

}  // namespace
}  // namespace Tessaro
