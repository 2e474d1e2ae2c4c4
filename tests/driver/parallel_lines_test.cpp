#include "driver/parallel_lines.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "driver/file_lines.hpp"
#include "driver/sections.hpp"
#include "support/input_file.hpp"
#include "support/output_file.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Current_Directory;
using Testing::Temporary_Directory;
using Testing::Write_File;

// The names in the order they were first queued: all that the scanning
// phase keeps of them.
class First_Names final : public Reference_Queue {
public:
  void Queue(std::string_view name) override {
    if (Seen_.insert(std::string(name)).second) Names.emplace_back(name);
  }
  // Every image, with its line's number.
  void Image(std::string_view name, std::int64_t line) override {
    Images.push_back(std::string(name) + " " + std::to_string(line));
  }
  std::vector<std::string> Names;
  std::vector<std::string> Images;

private:
  std::set<std::string> Seen_;
};

struct Pass_Result {
  std::vector<std::string> Names;
  std::vector<std::string> Images;
  std::string Section;
  std::int64_t Bad_Line = 0;
  bool operator==(const Pass_Result&) const = default;
};

// Runs Pass over the named file into a section in memory.
template <typename Pass>
Pass_Result Passed(const std::string& name, const Pass& pass) {
  Text_Files::Input_File file;
  file.Open(name);
  Text_Files::Output_File memory;
  memory.Collect(1024);
  Section_Writer section(memory, false);
  First_Names names;
  Pass_Result result;
  result.Bad_Line = pass(file, names, section);
  result.Names = names.Names;
  result.Images = names.Images;
  result.Section = std::string(memory.Collected());
  return result;
}

// One reader, one thread: the reading every other way must give.
Pass_Result One_Reader(const std::string& name) {
  return Passed(name, [](Text_Files::Input_File& file, First_Names& names,
                         Section_Writer& section) { return Pass_Lines(file, &names, &section); });
}

Pass_Result In_Parallel(const std::string& name, const Parallel_Shape& shape) {
  return Passed(name,
                [&](Text_Files::Input_File& file, First_Names& names, Section_Writer& section) {
                  return Pass_Lines_In_Parallel(file, names, section, shape);
                });
}

// The parts follow each other from the file's start to its end, and each
// starts after a line feed.
void Expect_Parts_Cover(const std::string& name, const std::string& text, std::size_t part_size) {
  Text_Files::Input_File file;
  file.Open(name);
  // Without reads at an offset a file is never cut.
  if (!file.Can_Read_Beside()) return;
  std::uint64_t next = 0;
  for (const Line_Part& part : Cut_Into_Parts(file, part_size)) {
    EXPECT_EQ(part.Offset, next);
    if (part.Offset > 0) {
      EXPECT_EQ(text[part.Offset - 1], '\n') << "part at " << part.Offset;
    }
    next = part.Offset + part.Length;
  }
  EXPECT_EQ(next, text.size());
}

// Texts whose line ends, page ends and end-of-file rules fall on or near the
// cuts for one part size or another.
const std::vector<std::string> Texts = {
    "",
    "1 16 0 0 0 a.dat",
    "1 16 0 0 0 a.dat\n\n",
    "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n1 16 b.dat\n\n\n",
    "1 1 a.dat\n1 1 b.dat\r\n\r\n\f1 1 c.dat\n\f\f1 1 d.dat\n\x1a",
    "0 FILE x.dat\n 0 file y.dat\r\n0 FILEz\n1 1 A.DAT\n\f\n\f\n\f\n1 1 e.dat\r\n\f",
    "x\ny\nz\n1 2 f.dat\r\r\n1 2 g.dat\n\x1a\x1a",
    "1 16 0 0 0 " + std::string(300, 'q') + " long.dat\n1 1 after.dat\n0 FILE " +
        std::string(200, 'F') + "\n1 1 last.dat\r\n",
};

// The bytes a model is made of, rules of line and page ends among them.
std::string Random_Text(std::mt19937& random, std::size_t pieces) {
  static const std::vector<std::string> Pieces = {
      "\n",
      "\r\n",
      "\f",
      "\x1a",
      "\r",
      "1 16 0 0 0 ",
      "a.dat",
      "B.Dat",
      "0 FILE ",
      "0 Was: ",
      "   ",
      "2 24 1 2 3 4\n",
      "1 1 x.dat\n",
      "1 1 y.dat\n",
      "0 file z.dat\r\n",
      "0 !TEXMAP START PLANAR 1 2 3 4 5 6 7 8 9 t.png\n"};
  std::string text;
  std::uniform_int_distribution<std::size_t> pick(0, Pieces.size() - 1);
  for (std::size_t i = 0; i < pieces; ++i) text += Pieces[pick(random)];
  return text;
}

TEST(Parallel_Lines, PartsReadOnSeveralThreadsGiveWhatOneReaderGives) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  std::vector<std::string> texts = Texts;
  std::mt19937 random(20261222);
  for (int i = 0; i < 60; ++i) texts.push_back(Random_Text(random, 20 + i * 7));
  int case_number = 0;
  std::size_t images = 0;
  for (const std::string& text : texts) {
    ++case_number;
    Write_File("model.dat", text);
    const Pass_Result expected = One_Reader("model.dat");
    images += expected.Images.size();
    for (const std::size_t part_size : {1, 5, 6, 7, 9, 16, 64, 1000}) {
      Expect_Parts_Cover("model.dat", text, part_size);
      for (const std::size_t threads : {1, 3}) {
        EXPECT_EQ(In_Parallel("model.dat", {0, part_size, threads}), expected)
            << "text " << case_number << ", parts of " << part_size << ", " << threads
            << " threads";
      }
    }
  }
  // Images and their lines' numbers come from the parts too.
  EXPECT_GT(images, 50U);
}

// A line of megabytes is read where its turn comes, on two threads of its
// own, between parts that several threads share.
TEST(Parallel_Lines, AVeryLongLineAmongShortOnesIsReadInTurn) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "1 16 0 0 0 p" + std::to_string(i % 700) + ".dat\r\n";
  text += "1 16 " + std::string(5 * 1024 * 1024, '7') + " Long.dat\n\f";
  for (int i = 0; i < 3000; ++i) text += "0 FILE f" + std::to_string(i) + ".dat\n1 1 q.dat\n";
  Write_File("model.dat", text);
  const Pass_Result expected = One_Reader("model.dat");
  EXPECT_EQ(expected.Names.size(), 702U);
  EXPECT_EQ(In_Parallel("model.dat", {0, 4096, 3}), expected);
  EXPECT_EQ(In_Parallel("model.dat", {}), expected);
}

}  // namespace
}  // namespace Tessaro
