#include "support/text_files/input_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/base/failures.hpp"
#include "support/file_names/name_lookup.hpp"
#include "support/text_files/file_system.hpp"
#include "support/text_files/ustrings.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Temporary_Directory;
using Testing::Write_File;

// The reader's block; lines around it cross a refill.
constexpr std::size_t Block = Text_Files::Input_File::Default_Block_Size;

std::vector<std::string> Read_Lines(const std::string& path) {
  Text_Files::Input_File file;
  file.Open(path);
  std::vector<std::string> lines;
  std::string line;
  while (!file.End_Of_File()) {
    UStrings::Get_Line(file, line);
    lines.push_back(line);
  }
  file.Close();
  return lines;
}

struct Input_Case {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Lines;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Input_Case& c, std::ostream* out) { *out << c.Name; }

class Input_Conventions : public ::testing::TestWithParam<Input_Case> {};

TEST_P(Input_Conventions, YieldTheLinesTheConventionsPrescribe) {
  Temporary_Directory directory;
  Write_File(directory / "in.dat", GetParam().Bytes);
  EXPECT_EQ(Read_Lines(directory / "in.dat"), GetParam().Lines);
}

const std::string X_1023(1023, 'x');
const std::string X_1024(1024, 'x');
const std::string X_2048(2048, 'x');

INSTANTIATE_TEST_SUITE_P(
    Text, Input_Conventions,
    ::testing::Values(
        Input_Case{"empty_file", "", {}}, Input_Case{"single_line_feed", "\n", {}},
        Input_Case{"empty_last_line_dropped", "a\n\n", {"a"}},
        Input_Case{"three_line_feeds", "a\n\n\n", {"a", ""}},
        Input_Case{"no_final_line_feed", "a\nb", {"a", "b"}},
        Input_Case{"empty_line_inside", "a\n\nb\n", {"a", "", "b"}},
        Input_Case{"cr_lf", "a\r\nb\r\n", {"a", "b"}},
        Input_Case{"cr_lf_empty_last_line", "a\r\n\r\n", {"a"}},
        Input_Case{"lone_cr_kept", "a\rb\n", {"a\rb"}},
        Input_Case{"cr_before_cr_lf", "a\r\r\n", {"a\r"}},
        Input_Case{"final_cr_kept", "a\r", {"a\r"}}, Input_Case{"eof_mark_dropped", "x\x1a", {"x"}},
        Input_Case{"eof_mark_after_line_feed", "x\n\x1a", {"x"}},
        Input_Case{"eof_mark_alone", "\x1a", {}},
        Input_Case{"eof_mark_inside_kept", "x\x1ay\n", {"x\x1ay"}},
        Input_Case{"eof_mark_not_last_kept", "x\x1a\n", {"x\x1a"}},
        Input_Case{"two_eof_marks_keep_one", "x\x1a\x1a", {"x\x1a"}},
        Input_Case{"form_feed_after_line_feed", "a\n\fb\n", {"a", "b"}},
        Input_Case{"form_feed_at_end", "a\n\f", {"a"}},
        Input_Case{"line_feed_form_feed_at_end", "a\n\n\f", {"a"}},
        Input_Case{"cr_lf_form_feed_at_end", "a\r\n\r\n\f", {"a"}},
        Input_Case{"cr_lf_form_feed_eof_mark_at_end", "a\r\n\r\n\f\x1a", {"a"}},
        Input_Case{"line_feed_form_feed_eof_mark_at_end", "a\n\n\f\x1a", {"a"}},
        Input_Case{"form_feed_first_is_text", "\fa\n", {"\fa"}},
        Input_Case{"second_form_feed_is_text", "a\n\f\fb", {"a", "\fb"}},
        Input_Case{"tab_and_nul_are_text", std::string("\ta\0b\n", 5), {std::string("\ta\0b", 4)}},
        Input_Case{"line_1023", X_1023 + "\nz\n", {X_1023, "z"}},
        Input_Case{"line_1024", X_1024 + "\nz\n", {X_1024, "z"}},
        Input_Case{"line_1025", X_1024 + "y\nz\n", {X_1024 + "y", "z"}},
        Input_Case{"line_2048_no_line_feed", X_2048, {X_2048}},
        Input_Case{"line_1024_no_line_feed", X_1024, {X_1024}},
        Input_Case{
            "line_5000_cr_lf", std::string(5000, 'q') + "\r\nz", {std::string(5000, 'q'), "z"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Lines whose ends fall on, before and after the reader's block boundary,
// where the CR of a CR LF, a page end or the end mark may be split off.
TEST(Input_Block_Boundaries, LinesComeBackWholeAroundEveryRefill) {
  Temporary_Directory directory;
  for (const std::size_t length : {Block - 2, Block - 1, Block, Block + 1, 2 * Block + 3}) {
    const std::string line(length, 'x');
    const struct {
      std::string Bytes;
      std::vector<std::string> Lines;
    } cases[] = {
        {line + "\nz\n", {line, "z"}},
        {line + "\r\nz\r\n", {line, "z"}},
        {line, {line}},
        {line + "\r", {line + "\r"}},
        {line + "\x1a", {line}},
        {line + "\n\fz", {line, "z"}},
        {line + "\n\n", {line}},
        {"a\n" + line + "\r\n", {"a", line}},
    };
    for (const auto& c : cases) {
      Write_File(directory / "in.dat", c.Bytes);
      const std::vector<std::string> lines = Read_Lines(directory / "in.dat");
      ASSERT_EQ(lines.size(), c.Lines.size()) << "length " << length;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i] == c.Lines[i]) << "length " << length << " line " << i;
      }
    }
  }
}

// Lines longer than the block, in one reader after another and in two
// readers open at once: no line sees another's bytes.
TEST(Input_Long_Lines, ComeBackWholeFromFileToFile) {
  Temporary_Directory directory;
  const std::string longer = std::string(2 * Block + 3, 'a') + "end";
  const std::string shorter = std::string(Block + 5, 'b');
  Write_File(directory / "longer.dat", longer + "\r\nnext\n");
  Write_File(directory / "shorter.dat", shorter + "\n" + shorter + "c");
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(Read_Lines(directory / "longer.dat") == (std::vector<std::string>{longer, "next"}));
    EXPECT_TRUE(Read_Lines(directory / "shorter.dat") ==
                (std::vector<std::string>{shorter, shorter + "c"}));
  }
  Text_Files::Input_File first;
  Text_Files::Input_File second;
  first.Open(directory / "longer.dat");
  second.Open(directory / "shorter.dat");
  std::string from_first;
  std::string from_second;
  UStrings::Get_Line(first, from_first);
  UStrings::Get_Line(second, from_second);
  EXPECT_TRUE(from_first == longer);
  EXPECT_TRUE(from_second == shorter);
  UStrings::Get_Line(first, from_first);
  UStrings::Get_Line(second, from_second);
  EXPECT_EQ(from_first, "next");
  EXPECT_TRUE(from_second == shorter + "c");
  EXPECT_TRUE(first.End_Of_File());
  EXPECT_TRUE(second.End_Of_File());
}

TEST(Input_Line_Numbers, CountLinesAndRestartAfterAPageEnd) {
  Temporary_Directory directory;
  Write_File(directory / "in.dat", "a\nb\n\fc\nd\n");
  Text_Files::Input_File file;
  file.Open(directory / "in.dat");
  std::string line;
  EXPECT_EQ(file.Line(), 1);
  UStrings::Get_Line(file, line);
  EXPECT_EQ(file.Line(), 2);
  UStrings::Get_Line(file, line);  // "b", then the page end
  EXPECT_EQ(file.Line(), 1);
  UStrings::Get_Line(file, line);
  EXPECT_EQ(file.Line(), 2);
}

// Texts rich in the bytes whose meaning depends on what follows them, read
// through the real block and in pieces through blocks of many sizes: the
// pieces of each line join to the line, and the line numbers and the end of
// input agree.
TEST(Input_Line_Pieces, JoinToTheLinesOfTheRealBlock) {
  Temporary_Directory directory;
  std::mt19937 random(7);
  const std::string alphabet = "aab \r\r\n\n\f\x1a";
  for (int round = 0; round < 400; ++round) {
    std::string bytes(random() % 80, ' ');
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    Write_File(directory / "in.dat", bytes);
    for (const std::size_t block : {5, 6, 7, 9, 16, 1024}) {
      Text_Files::Input_File whole;
      Text_Files::Input_File pieces(block);
      whole.Open(directory / "in.dat");
      pieces.Open(directory / "in.dat");
      for (;;) {
        const bool at_end = whole.End_Of_File();
        ASSERT_EQ(pieces.End_Of_File(), at_end) << "block " << block;
        if (at_end) break;
        std::string line;
        UStrings::Get_Line(whole, line);
        std::string joined;
        Text_Files::Input_File::Line_Piece piece{};
        do {
          piece = pieces.Read_Line_Piece();
          // A piece that is not the last one fills the block but its last byte.
          if (!piece.Last) {
            EXPECT_EQ(piece.Text.size(), block - 1);
          }
          joined += piece.Text;
        } while (!piece.Last);
        ASSERT_EQ(joined, line) << "block " << block;
        ASSERT_EQ(pieces.Line(), whole.Line()) << "block " << block;
      }
    }
  }
}

// A line that fits in the block is one piece even when it straddles a
// refill; a longer one comes a block at a time, its CR LF and page end still
// taken with its last piece.
TEST(Input_Line_Pieces, OnlyLinesLongerThanTheBlockComeInSeveralPieces) {
  Temporary_Directory directory;
  Write_File(directory / "in.dat", "abcdef\nghijklmn\r\n\fopq");
  Text_Files::Input_File file(8);
  file.Open(directory / "in.dat");
  const auto next = [&file] {
    const Text_Files::Input_File::Line_Piece piece = file.Read_Line_Piece();
    return std::pair(std::string(piece.Text), piece.Last);
  };
  EXPECT_EQ(next(), std::pair(std::string("abcdef"), true));
  EXPECT_EQ(file.Line(), 2);
  EXPECT_EQ(next(), std::pair(std::string("ghijklm"), false));
  EXPECT_EQ(next(), std::pair(std::string("n"), true));
  EXPECT_EQ(file.Line(), 1);
  EXPECT_EQ(next(), std::pair(std::string("opq"), true));
  EXPECT_TRUE(file.End_Of_File());
}

// Once the block holds the rest of the input, the lines given stay where
// they lie: from the first read of a file the block holds whole, from the
// last of a larger one, and not after a rewind that must read again.
TEST(Input_Line_Pieces, TheBlockHoldsTheRestOnceNothingIsLeftToRead) {
  Temporary_Directory directory;
  Write_File(directory / "in.dat", "first\nsecond\r\nthird line\n");
  for (const std::size_t block : {std::size_t{1024}, std::size_t{8}}) {
    Text_Files::Input_File file(block);
    file.Open(directory / "in.dat");
    EXPECT_FALSE(file.Holds_Rest());
    const std::string_view first = file.Read_Line_Piece().Text;
    EXPECT_EQ(file.Holds_Rest(), block == 1024);
    std::string line;
    while (!file.End_Of_File()) UStrings::Get_Line(file, line);
    EXPECT_TRUE(file.Holds_Rest());
    if (block == 1024) {
      EXPECT_EQ(first, "first");
    }
    file.Rewind();
    EXPECT_EQ(file.Holds_Rest(), block == 1024);
  }
}

TEST(Input_Failures, ReadingAtTheEndRaisesAndKeepsTheItem) {
  Temporary_Directory directory;
  Write_File(directory / "in.dat", "only\n");
  Text_Files::Input_File file;
  file.Open(directory / "in.dat");
  std::string item;
  UStrings::Get_Line(file, item);
  EXPECT_EQ(item, "only");
  EXPECT_TRUE(file.End_Of_File());
  EXPECT_THROW(UStrings::Get_Line(file, item), End_Error);
  EXPECT_EQ(item, "only");
}

TEST(Input_Failures, OpeningAMissingFileNamesTheFileAndTheReason) {
  Temporary_Directory directory;
  Text_Files::Input_File file;
  try {
    file.Open(directory / "missing.dat");
    FAIL() << "no failure";
  } catch (const Name_Error& error) {
    EXPECT_EQ(error.Full_Name(), "TESSARO.IO.NAME_ERROR");
    EXPECT_EQ(error.Message(), (directory / "missing.dat") + ": No such file or directory");
  }
  EXPECT_FALSE(file.Is_Open());
}

TEST(Input_Names, BackslashesAreTriedAsDirectorySeparators) {
#if defined(_WIN32)
  GTEST_SKIP() << "backslashes are native separators here";
#else
  Temporary_Directory directory;
  std::filesystem::create_directory(directory.Path() / "models");
  Write_File(directory / "models/car.dat", "car\n");
  Testing::Current_Directory here(directory.Path());
  EXPECT_EQ(Read_Lines("models\\car.dat"), std::vector<std::string>{"car"});
  // A file whose name holds the backslash itself wins over the translation.
  // Written behind the lookup's back, it needs the directory read afresh,
  // as the next run does.
  Write_File(directory / "models\\car.dat", "literal\n");
  Name_Lookup::Forget();
  EXPECT_EQ(Read_Lines("models\\car.dat"), std::vector<std::string>{"literal"});
#endif
}

// Inputs are told from the document by the identity of their open files,
// whatever names led to them.
TEST(File_Identity, TellsOneFileFromAnotherWhateverTheName) {
  Temporary_Directory directory;
  Write_File(directory / "other.dat", "x\n");
  Write_File(directory / "out.mpd", "y\n");
  const auto identity_of = [](const std::string& name) {
    Text_Files::Input_File input;
    EXPECT_TRUE(input.Open_If_Present(name)) << name;
    return input.Identity();
  };
  const File_Identity document = identity_of(directory / "out.mpd");
  EXPECT_EQ(identity_of(directory.Path().string() + "/./out.mpd"), document);
  EXPECT_NE(identity_of(directory / "other.dat"), document);
}

// Every line of an open file with the number that Line gives after it.
std::vector<std::pair<std::string, std::int64_t>> Numbered_Lines(Text_Files::Input_File& file) {
  std::vector<std::pair<std::string, std::int64_t>> lines;
  std::string line;
  while (!file.End_Of_File()) {
    UStrings::Get_Line(file, line);
    lines.emplace_back(line, file.Line());
  }
  return lines;
}

// Texts rich in the bytes whose meaning depends on what follows them, read
// whole ahead into blocks that hold them just or with room to spare, and
// handed to a reader afterwards, give the lines, numbers, size and identity
// of the same file opened then, each time the read bytes serve again.
TEST(Input_Read_Whole, GivesWhatOpeningTheFileInItsTurnGives) {
  Temporary_Directory directory;
  const std::string name = directory / "in.dat";
  std::mt19937 random(11);
  const std::string alphabet = "aab \r\r\n\n\f\x1a";
  Text_Files::Input_File::Whole_Read read;
  for (int round = 0; round < 300; ++round) {
    std::string text(random() % 24, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    Write_File(name, text);
    for (const std::size_t block : {std::max<std::size_t>(text.size(), 5), text.size() + 7}) {
      Text_Files::Input_File in_turn(block);
      in_turn.Open(name);
      const auto expected = Numbered_Lines(in_turn);
      Text_Files::Input_File handed(block);
      for (int time = 0; time < 3; ++time) {
        ASSERT_TRUE(Text_Files::Input_File::Read_Whole(name, name, block, read));
        handed.Open_Read(name, read);
        EXPECT_TRUE(handed.Is_Open());
        EXPECT_EQ(handed.Size(), in_turn.Size());
        EXPECT_EQ(handed.Identity(), in_turn.Identity());
        EXPECT_FALSE(handed.Can_Read_Beside());
        EXPECT_EQ(Numbered_Lines(handed), expected) << "round " << round << ", block " << block;
      }
      handed.Close();
      EXPECT_FALSE(handed.Is_Open());
    }
  }
}

// What no block holds, what is no regular file, what is missing, and a file
// whose size the system does not tell (the reader reads such a file to its
// end) are left to be opened in their turn.
TEST(Input_Read_Whole, LeavesToItsTurnAFileItCannotHoldWhole) {
  Temporary_Directory directory;
  Write_File(directory / "large.dat", std::string(64, 'x') + "\n");
  Write_File(directory / "fits.dat", std::string(63, 'x') + "\n");
  Write_File(directory / "empty.dat", "");
  std::filesystem::create_directory(directory.Path() / "folder.dat");
  Text_Files::Input_File::Whole_Read read;
  EXPECT_TRUE(Text_Files::Input_File::Read_Whole("fits", directory / "fits.dat", 64, read));
  EXPECT_EQ(read.Count, 64u);
  EXPECT_TRUE(Text_Files::Input_File::Read_Whole("empty", directory / "empty.dat", 64, read));
  EXPECT_EQ(read.Count, 0u);
  for (const std::string& native : {directory / "large.dat", directory / "folder.dat",
                                    directory / "missing.dat", std::string()}) {
    EXPECT_FALSE(Text_Files::Input_File::Read_Whole("name", native, 64, read)) << native;
  }
  ASSERT_TRUE(Text_Files::Input_File::Read_Whole("fits", directory / "fits.dat", 64, read));
  Text_Files::Input_File smaller(63);
  EXPECT_THROW(smaller.Open_Read("fits", read), std::invalid_argument);
  EXPECT_FALSE(smaller.Is_Open());
  if (std::filesystem::exists("/proc/self/status")) {
    EXPECT_FALSE(Text_Files::Input_File::Read_Whole("status", "/proc/self/status", Block, read));
  }
}

// A file that one read gave whole holds the bytes of one moment and is
// not asked again; one read in several reads, or not to its end, fails
// once it has changed, as a file cut short or grown does.
TEST(Input_Changes, OnlyAFileReadInSeveralReadsIsCheckedAfterwards) {
  Temporary_Directory directory;
  const std::string name = directory / "in.dat";
  const std::string text = "0 a line\n0 another line\n";
  for (const bool whole : {true, false}) {
    Write_File(name, text);
    Text_Files::Input_File file(whole ? Block : 5);
    file.Open(name);
    std::string first;
    UStrings::Get_Line(file, first);
    EXPECT_EQ(first, "0 a line");
    Write_File(name, text + "0 one more\n");
    if (whole) {
      EXPECT_NO_THROW(file.Check_Unchanged());
      continue;
    }
    try {
      file.Check_Unchanged();
      ADD_FAILURE() << "a change was not seen";
    } catch (const Device_Error& failure) {
      EXPECT_EQ(failure.Message(), name + ": Changed while it was read");
    }
  }
}

// A name is present only as a readable regular file; the answer comes from
// one open, and a name longer than any path is not even tried.
TEST(Input_Presence, OnlyReadableRegularFilesArePresent) {
  Temporary_Directory directory;
  Write_File(directory / "part.dat", "1\n");
  std::filesystem::create_directory(directory.Path() / "folder.dat");
  Text_Files::Input_File file;
  EXPECT_TRUE(file.Open_If_Present(directory / "part.dat"));
  EXPECT_TRUE(file.Is_Open());
  for (const std::string& name : {directory / "missing.dat", directory / "folder.dat",
                                  std::string(), std::string(File_System::Longest_Name + 1, 'n')}) {
    EXPECT_FALSE(file.Open_If_Present(name)) << name.substr(0, 80);
    EXPECT_FALSE(file.Is_Open());
  }
  try {
    file.Open(directory / "folder.dat");
    FAIL() << "no failure";
  } catch (const Name_Error& error) {
    EXPECT_EQ(error.Message(), (directory / "folder.dat") + ": Not a regular file");
  }
}

}  // namespace
}  // namespace Tessaro
