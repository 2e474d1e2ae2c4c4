#include "driver/threads/parallel_lines.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "driver/file_lines.hpp"
#include "driver/sections.hpp"
#include "recording_queue.hpp"
#include "support/base/failures.hpp"
#include "support/text_files/input_file.hpp"
#include "support/text_files/output_file.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Current_Directory;
using Testing::Recording_Queue;
using Testing::Temporary_Directory;
using Testing::Write_File;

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
  Recording_Queue names;
  Pass_Result result;
  result.Bad_Line = pass(file, names, section);
  result.Names = names.First_Names();
  result.Images = names.Images;
  result.Section = std::string(memory.Collected());
  return result;
}

// One reader, one thread: the reading every other way must give.
Pass_Result One_Reader(const std::string& name) {
  return Passed(name, [](Text_Files::Input_File& file, Recording_Queue& names,
                         Section_Writer& section) { return Pass_Lines(file, &names, &section); });
}

Pass_Result In_Parallel(const std::string& name, const Parallel_Shape& shape) {
  return Passed(name,
                [&](Text_Files::Input_File& file, Recording_Queue& names, Section_Writer& section) {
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
  // Images come from the parts too.
  EXPECT_GT(images, 50U);
}

// A model names the same parts in every part of it: a thread hands on only
// the names it did not meet in the file's earlier parts, and the caller,
// which may read a part itself, no more than that; the names first given
// stay those of one reader, in order.
TEST(Parallel_Lines, ANameAThreadMetInAnEarlierPartIsNotHandedOnAgain) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "1 16 0 0 0 p" + std::to_string(i % 5) + ".dat\n";
  text += "1 16 0 0 0 last.dat\n";
  Write_File("model.dat", text);
  const Pass_Result expected = One_Reader("model.dat");
  ASSERT_EQ(expected.Names.size(), 6U);
  for (const std::size_t threads : {1, 3}) {
    Text_Files::Input_File file;
    file.Open("model.dat");
    if (!file.Can_Read_Beside()) GTEST_SKIP() << "a file is never cut without reads at an offset";
    Text_Files::Output_File memory;
    memory.Collect(1024);
    Section_Writer section(memory, false);
    Recording_Queue names;
    Pass_Lines_In_Parallel(file, names, section, {0, 256, threads});
    EXPECT_EQ(names.First_Names(), expected.Names) << threads << " threads";
    // Every part names all five: handed on part by part, some four hundred.
    EXPECT_LE(names.Names.size(), 6 * (threads + 1)) << threads << " threads";
  }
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

#if !defined(_WIN32)

// The descriptor of this process that holds the named file open; -1 for
// none.
int Descriptor_Of(const std::string& name) {
  struct stat file {};
  if (stat(name.c_str(), &file) != 0) return -1;
  for (int descriptor = 0; descriptor < 1024; ++descriptor) {
    struct stat open {};
    if (fstat(descriptor, &open) == 0 && open.st_dev == file.st_dev && open.st_ino == file.st_ino) {
      return descriptor;
    }
  }
  return -1;
}

// Once the first name is queued, the file's reads fail as a failing disk's
// would: its descriptor then holds a directory, which no read can take.
class Failing_After_First_Name final : public Reference_Queue {
public:
  Failing_After_First_Name(int file, int directory) : File_(file), Directory_(directory) {}
  void Queue(std::string_view) override {
    if (!Failed_) Failed_ = dup2(Directory_, File_) == File_;
  }
  bool Failed() const { return Failed_; }

private:
  int File_;
  int Directory_;
  bool Failed_ = false;
};

struct Failing_Part {
  const char* Name;
  std::string Text;  // its first line names a file
};
void PrintTo(const Failing_Part& c, std::ostream* out) { *out << c.Name; }

class Failed_Part : public ::testing::TestWithParam<Failing_Part> {};

// A read that fails in a part after the first, while the threads read
// others, ends the pass with the failure: every thread is stopped, none
// is left waiting, nothing is read twice.
TEST_P(Failed_Part, EndsThePassWithTheFailureOfTheRead) {
  Temporary_Directory directory;
  const Current_Directory inside(directory.Path());
  Write_File("model.dat", GetParam().Text);
  const int folder = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  for (const std::size_t threads : {1, 3}) {
    Text_Files::Input_File file;
    file.Open("model.dat");
    const int descriptor = Descriptor_Of("model.dat");
    ASSERT_GE(descriptor, 0);
    Text_Files::Output_File memory;
    memory.Collect(1024);
    Section_Writer section(memory, false);
    Failing_After_First_Name names(descriptor, folder);
    try {
      Pass_Lines_In_Parallel(file, names, section, {0, 4096, threads});
      ADD_FAILURE() << threads << " threads: no failure";
    } catch (const Device_Error& failure) {
      EXPECT_EQ(failure.Message(), "model.dat: " + std::string(std::strerror(EISDIR)))
          << threads << " threads";
    }
    EXPECT_TRUE(names.Failed());
  }
  close(folder);
}

// Lines of the given count, each naming a file.
std::string References(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "1 16 0 0 0 p" + std::to_string(i % 300) + ".dat\r\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(Reads, Failed_Part,
                         ::testing::Values(
                             // Parts beyond the first few are begun only once the first one's
                             // names are queued: their reads fail.
                             Failing_Part{"in_a_part_that_the_threads_share", References(20000)},
                             // The long line's part comes next, read in its turn by the caller,
                             // and by a second thread too when it is megabytes long.
                             Failing_Part{"in_a_long_line_read_in_its_turn",
                                          References(100) + "0 " + std::string(100 * 1024, 'x') +
                                              "\n" + References(3000)},
                             Failing_Part{"in_a_line_of_megabytes_read_beside",
                                          References(100) + "0 " +
                                              std::string(5 * 1024 * 1024, 'x') + "\n" +
                                              References(3000)}),
                         [](const auto& info) { return std::string(info.param.Name); });

#endif

}  // namespace
}  // namespace Tessaro
