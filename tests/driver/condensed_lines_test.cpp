#include "driver/condensed_lines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "ldraw/meta_commands.hpp"
#include "ldraw/subfile_references.hpp"
#include "support/file_system.hpp"
#include "support/text_files.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Temporary_Directory;
using Testing::Write_File;

// What the reference analysis answers for a line: whether it is a
// reference, and the name it yields (none when it raises); and whether the
// trimmed line is three or more long, the rule that the two rest on.
struct Answers {
  bool Is_Reference;
  std::optional<std::string> Name;
  bool Long_Enough;
  friend bool operator==(const Answers&, const Answers&) = default;
};

Answers Answers_For(std::string_view line) {
  Answers answers{Is_Subfile_Command(line), std::nullopt, Trim_Spaces(line).size() >= 3};
  std::string name = "untouched";
  try {
    Extract_Subfile_Name(line, name);
    answers.Name = name;
  } catch (const Bad_LDraw_Command&) {
    EXPECT_EQ(name, "untouched");
  }
  return answers;
}

std::string Printable(std::string_view line) {
  std::string shown;
  for (const char c : line) {
    shown += c == '\t' ? std::string("\\t") : c == '\r' ? std::string("\\r") : std::string(1, c);
  }
  return '"' + shown + '"';
}

// Lines of spaces, "1", "0", letters, tabs and CRs in random mixes, many of
// them starting as references do, cut into pieces at random: the condensed
// line answers as the whole line does.
TEST(Condensed_Line, AnswersAsTheWholeLineForGeneratedLines) {
  std::mt19937 random(11);
  const std::string alphabet = "    110aBz\t\r\xc4";
  Condensed_Line condensed;
  int references = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string line(random() % 24, ' ');
    for (char& c : line) c = alphabet[random() % alphabet.size()];
    if (random() % 2 == 0) line.insert(random() % std::min<std::size_t>(3, line.size() + 1), "1 ");
    condensed.Clear();
    for (std::string_view rest = line; !rest.empty();) {
      const std::size_t length = std::min<std::size_t>(random() % 6, rest.size());
      condensed.Add(rest.substr(0, length));
      rest.remove_prefix(length);
    }
    const Answers whole = Answers_For(line);
    references += whole.Is_Reference;
    ASSERT_EQ(Answers_For(condensed.Text()), whole) << Printable(line);
  }
  // The generator must reach both kinds of line in numbers.
  EXPECT_GT(references, 5000);
  EXPECT_LT(references, 15000);
}

// The same through the reader: lines above and below a tiny block, taken
// piece by piece as the scanning phase takes them.
TEST(Condensed_Line, AnswersAsTheWholeLineForLinesReadInPieces) {
  Temporary_Directory directory;
  std::mt19937 random(12);
  const std::string alphabet = "     110aBz\t\r";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int lines = 0; lines < 8; ++lines) {
      std::string line(random() % 30, ' ');
      for (char& c : line) c = alphabet[random() % alphabet.size()];
      if (random() % 2 == 0)
        line.insert(random() % std::min<std::size_t>(3, line.size() + 1), "1 ");
      text += line + (random() % 2 == 0 ? "\n" : "\r\n");
    }
    Write_File(directory / "in.dat", text);
    Text_Files::Input_File whole;
    Text_Files::Input_File pieces(7);
    whole.Open(directory / "in.dat");
    pieces.Open(directory / "in.dat");
    Condensed_Line condensed;
    while (!whole.End_Of_File()) {
      ASSERT_FALSE(pieces.End_Of_File());
      const std::string line(whole.Read_Line());
      condensed.Clear();
      Text_Files::Input_File::Line_Piece piece{};
      do {
        piece = pieces.Read_Line_Piece();
        condensed.Add(piece.Text);
      } while (!piece.Last);
      ASSERT_EQ(Answers_For(condensed.Text()), Answers_For(line)) << Printable(line);
    }
    EXPECT_TRUE(pieces.End_Of_File());
  }
}

// The point of condensing: the words between the head and the name are not
// kept, nor the words of a line that is no reference; a long name is.
TEST(Condensed_Line, KeepsTheHeadAndTheNameOnly) {
  Condensed_Line condensed;
  condensed.Add("  1 16");
  for (int i = 0; i < 10000; ++i) condensed.Add(" 0 1.5 -2");
  condensed.Add(" Wheel.DAT  ");
  EXPECT_EQ(condensed.Text(), "1  Wheel.DAT");

  condensed.Clear();
  const std::string word(100000, 'x');
  condensed.Add("0 ");
  condensed.Add(word);
  condensed.Add(word);
  EXPECT_LE(condensed.Text().size(), 4U);
  EXPECT_FALSE(Is_Subfile_Command(condensed.Text()));

  condensed.Clear();
  condensed.Add("1 ");
  condensed.Add(word);
  condensed.Add(word);
  condensed.Add("   ");
  std::string name;
  Extract_Subfile_Name(condensed.Text(), name);
  // Longer than any file name: held only to one byte beyond that length.
  EXPECT_TRUE(name == std::string(File_System::Longest_Name + 1, 'x'))
      << "a name of " << name.size() << " bytes";
}

}  // namespace
}  // namespace Tessaro
