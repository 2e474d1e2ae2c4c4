#include "driver/scan_files.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "driver/collect_files.hpp"
#include "driver/sections.hpp"
#include "error_capture.hpp"
#include "program_texts.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Collecting;
using Testing::Crlf;
using Testing::Current_Directory;
using Testing::Error_Capture;
using Testing::Read_File;
using Testing::Reference_Prefix;
using Testing::Scanning;
using Testing::Temporary_Directory;
using Testing::Write_File;

// The names a list holds, front to rear; the list stays as it is.
std::vector<std::string> Names_Of(const Name_Lists::List& list) {
  Name_Lists::List copy;
  Name_Lists::Assign(copy, list);
  std::vector<std::string> names;
  while (!Name_Lists::Is_Empty(copy)) {
    names.emplace_back(Name_Lists::Get(copy, Name_Lists::Front, Name_Lists::Next, false));
    Name_Lists::Remove(copy, Name_Lists::Front, Name_Lists::Next, false);
  }
  return names;
}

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
  document.Finish(Text_Files::Current_Error());
  Scan_Result result;
  result.Scanned = Names_Of(lists.Scanned_Files);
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

// A small tree of files, the order the scan takes them in, and the document
// they make. The model is car.dat; every reference line is
// Reference_Prefix and a name.
struct Tree_Case {
  const char* Name;
  std::vector<std::pair<std::string, std::string>> Files;  // name, bytes
  std::vector<std::string> Order;                          // the files scanned
  std::string Document;                                    // its lines, LF
};

void PrintTo(const Tree_Case& c, std::ostream* out) { *out << c.Name; }

std::string Refers_To(std::initializer_list<const char*> names) {
  std::string lines;
  for (const char* name : names) lines += Reference_Prefix + name + "\n";
  return lines;
}

class Scan_Order : public ::testing::TestWithParam<Tree_Case> {};

// Both ways to the document, sections written as the files are scanned and
// in a phase of their own after the scan, take the files in one order,
// say so, and give the same bytes.
TEST_P(Scan_Order, FilesAreTakenBreadthFirstEachOnceAndMakeTheDocument) {
  const Tree_Case& c = GetParam();
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  for (const auto& [name, bytes] : c.Files) Write_File(name, bytes);
  for (const bool one_pass : {true, false}) {
    Error_Capture error;
    Scan_Lists lists;
    Document_Output document;
    document.Choose("car.mpd", true);
    std::vector<std::string> order;
    if (one_pass) {
      Section_Writer sections(document.Output(), true);
      Scan_Files("car.dat", lists, document, &sections);
      order = Names_Of(lists.Scanned_Files);
      Report_Collected_Files(lists.Scanned_Files, sections);
    } else {
      Scan_Files("car.dat", lists, document);
      order = Names_Of(lists.Scanned_Files);
      Collect_Files(lists.Scanned_Files, document);
    }
    document.Finish(Text_Files::Current_Error());
    EXPECT_EQ(order, c.Order) << (one_pass ? "one pass" : "two phases");
    EXPECT_EQ(error.Bytes(), Scanning(c.Order) + Collecting(c.Order))
        << (one_pass ? "one pass" : "two phases");
    EXPECT_EQ(Read_File("car.mpd"), Crlf(c.Document)) << (one_pass ? "one pass" : "two phases");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Trees, Scan_Order,
    ::testing::Values(
        // A depth-first scan would take c before b.
        Tree_Case{"breadth_first",
                  {{"car.dat", Refers_To({"a.dat", "b.dat"})},
                   {"a.dat", Refers_To({"c.dat"})},
                   {"b.dat", Refers_To({"d.dat"})},
                   {"c.dat", "0 c\n"},
                   {"d.dat", "0 d\n"}},
                  {"car.dat", "a.dat", "b.dat", "c.dat", "d.dat"},
                  "0 FILE car.dat\n" + Refers_To({"a.dat", "b.dat"}) + "0 FILE a.dat\n" +
                      Refers_To({"c.dat"}) + "0 FILE b.dat\n" + Refers_To({"d.dat"}) +
                      "0 FILE c.dat\n0 c\n0 FILE d.dat\n0 d\n"},
        // In the order of the lines, not of the names.
        Tree_Case{"line_order",
                  {{"car.dat", Refers_To({"z.dat", "y.dat", "x.dat"})},
                   {"x.dat", "0 x\n"},
                   {"y.dat", "0 y\n"},
                   {"z.dat", "0 z\n"}},
                  {"car.dat", "z.dat", "y.dat", "x.dat"},
                  "0 FILE car.dat\n" + Refers_To({"z.dat", "y.dat", "x.dat"}) +
                      "0 FILE z.dat\n0 z\n0 FILE y.dat\n0 y\n0 FILE x.dat\n0 x\n"},
        // Named again by the model, by itself and by a later file, in
        // other letter cases too.
        Tree_Case{"each_file_once",
                  {{"car.dat", Refers_To({"a.dat", "A.DAT", "b.dat", "a.dat"})},
                   {"a.dat", Refers_To({"a.dat", "CAR.DAT"})},
                   {"b.dat", Refers_To({"A.dat", "c.dat"})},
                   {"c.dat", "0 c\n"}},
                  {"car.dat", "a.dat", "b.dat", "c.dat"},
                  "0 FILE car.dat\n" + Refers_To({"a.dat", "A.DAT", "b.dat", "a.dat"}) +
                      "0 FILE a.dat\n" + Refers_To({"a.dat", "CAR.DAT"}) + "0 FILE b.dat\n" +
                      Refers_To({"A.dat", "c.dat"}) + "0 FILE c.dat\n0 c\n"},
        // Missing names are passed over wherever they stand; the lines that
        // name them stay.
        Tree_Case{"missing_names_passed_over",
                  {{"car.dat", Refers_To({"3001.dat", "a.dat", "missing.dat"})},
                   {"a.dat", Refers_To({"3001.dat", "b.dat"})},
                   {"b.dat", "0 b\n"}},
                  {"car.dat", "a.dat", "b.dat"},
                  "0 FILE car.dat\n" + Refers_To({"3001.dat", "a.dat", "missing.dat"}) +
                      "0 FILE a.dat\n" + Refers_To({"3001.dat", "b.dat"}) + "0 FILE b.dat\n0 b\n"},
        // Only type 1 lines refer to files.
        Tree_Case{"only_reference_lines",
                  {{"car.dat", "0 " + Refers_To({"a.dat"}) + "2 24 0 0 0 1 1 1 b.dat\n" +
                                   "11 0 c.dat\n" + Refers_To({"d.dat"})},
                   {"a.dat", "0 a\n"},
                   {"b.dat", "0 b\n"},
                   {"c.dat", "0 c\n"},
                   {"d.dat", "0 d\n"}},
                  {"car.dat", "d.dat"},
                  "0 FILE car.dat\n0 " + Refers_To({"a.dat"}) + "2 24 0 0 0 1 1 1 b.dat\n" +
                      "11 0 c.dat\n" + Refers_To({"d.dat"}) + "0 FILE d.dat\n0 d\n"},
        // The document's own name gets its header only.
        Tree_Case{"own_document",
                  {{"car.dat", Refers_To({"car.mpd", "a.dat"})}, {"a.dat", "0 a\n"}},
                  {"car.dat", "car.mpd", "a.dat"},
                  "0 FILE car.dat\n" + Refers_To({"car.mpd", "a.dat"}) +
                      "0 FILE car.mpd\n0 FILE a.dat\n0 a\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace Tessaro
