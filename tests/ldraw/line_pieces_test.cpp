#include "ldraw/line_pieces.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ldraw/meta_commands.hpp"
#include "ldraw/subfile_references.hpp"
#include "support/text_files/input_file.hpp"
#include "support/text_files/ustrings.hpp"
#include "test_files.hpp"

namespace Tessaro {
namespace {

using Testing::Temporary_Directory;
using Testing::Write_File;

// What the reference analysis answers for a line: whether it is a
// reference, and the name it yields (none when it raises).
struct Answers {
  bool Is_Reference;
  std::optional<std::string> Name;
  friend bool operator==(const Answers&, const Answers&) = default;
};

Answers Answers_For(std::string_view line) {
  Answers answers{Is_Subfile_Command(line), std::nullopt};
  std::string name = "untouched";
  try {
    Extract_Subfile_Name(line, name);
    answers.Name = name;
  } catch (const Bad_LDraw_Command&) {
    EXPECT_EQ(name, "untouched");
  }
  return answers;
}

constexpr std::size_t Longest_Name = 4096;

Answers Answers_For(Reference_Pieces& pieces) {
  Answers answers{pieces.Is_Reference(), std::nullopt};
  std::string name = "untouched";
  try {
    if (pieces.Name(name)) answers.Name = name;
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
TEST(Reference_Pieces, AnswerAsTheWholeLineForGeneratedLines) {
  std::mt19937 random(11);
  const std::string alphabet = "    110aBz\t\r\xc4";
  Reference_Pieces condensed(Longest_Name);
  int references = 0;
  for (int round = 0; round < 20000; ++round) {
    // Every other line long enough for about fourteen fields, so that names
    // after the fourteenth field come as often as last words.
    std::string line(random() % (round % 2 == 0 ? 24 : 64), ' ');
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
    ASSERT_EQ(Answers_For(condensed), whole) << Printable(line);
  }
  // The generator must reach both kinds of line in numbers.
  EXPECT_GT(references, 5000);
  EXPECT_LT(references, 15000);
}

// The same through the reader: lines above and below a tiny block, taken
// piece by piece as the scanning phase takes them.
TEST(Reference_Pieces, AnswerAsTheWholeLineForLinesReadInPieces) {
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
    Reference_Pieces condensed(Longest_Name);
    while (!whole.End_Of_File()) {
      ASSERT_FALSE(pieces.End_Of_File());
      std::string line;
      UStrings::Get_Line(whole, line);
      condensed.Clear();
      Text_Files::Input_File::Line_Piece piece{};
      do {
        piece = pieces.Read_Line_Piece();
        condensed.Add(piece.Text);
      } while (!piece.Last);
      ASSERT_EQ(Answers_For(condensed), Answers_For(line)) << Printable(line);
    }
    EXPECT_TRUE(pieces.End_Of_File());
  }
}

// The point of condensing: the words between the head and the name are not
// kept, nor the words of a line that is no reference, nor a name longer
// than any path; a long name within that length is.
TEST(Reference_Pieces, KeepTheHeadAndTheNameOnly) {
  Reference_Pieces condensed(Longest_Name);
  std::string name;
  condensed.Add("  1 16");
  for (int field = 3; field <= 14; ++field) {
    condensed.Add(" ");
    for (int i = 0; i < 1000; ++i) condensed.Add("1.5");
  }
  condensed.Add(" Wheel.DAT  ");
  ASSERT_TRUE(condensed.Is_Reference());
  ASSERT_TRUE(condensed.Name(name));
  EXPECT_EQ(name, "wheel.dat");

  // Past the fourteenth field the rest is the name, which here no path is.
  condensed.Clear();
  condensed.Add("  1 16");
  for (int i = 0; i < 10000; ++i) condensed.Add(" 0 1.5 -2");
  condensed.Add(" Wheel.DAT  ");
  ASSERT_TRUE(condensed.Is_Reference());
  name = "untouched";
  EXPECT_FALSE(condensed.Name(name));
  EXPECT_EQ(name, "untouched");

  condensed.Clear();
  const std::string word(Longest_Name / 2, 'x');
  condensed.Add("0 ");
  condensed.Add(word);
  condensed.Add(word);
  EXPECT_FALSE(condensed.Is_Reference());

  condensed.Clear();
  condensed.Add("1 ");
  condensed.Add(word);
  condensed.Add(word);
  condensed.Add("   ");
  ASSERT_TRUE(condensed.Name(name));
  EXPECT_EQ(name, word + word);

  // One character more than any path: a reference to no file, not held.
  name = "untouched";
  condensed.Clear();
  condensed.Add("1 0 ");
  condensed.Add(word + word);
  condensed.Add("y");
  EXPECT_TRUE(condensed.Is_Reference());
  EXPECT_FALSE(condensed.Name(name));
  EXPECT_EQ(name, "untouched");
  // A word after it is the name again.
  condensed.Add(" short.dat");
  ASSERT_TRUE(condensed.Name(name));
  EXPECT_EQ(name, "short.dat");
}

// Whether a line is a FILE meta-command is settled by its first characters
// after the leading spaces, however the line is cut; what was held back to
// settle it comes back whole.
TEST(File_Command_Pieces, AnswerAsTheWholeLineHowEverItIsCut) {
  std::mt19937 random(13);
  const std::vector<std::string> lines = {
      "0 FILE x", "   0 file y  ", "0  FILE two", "0 FILEX",
      "0 FILE",   "0 FIL",         "\t0 FILE t",  "1 FILE x",
      "",         "      ",        "0 FILE\tx",   std::string(70, ' ') + "0 FiLe"};
  File_Command_Pieces command;
  for (int round = 0; round < 50; ++round) {
    for (const std::string& line : lines) {
      command.Clear();
      std::string rebuilt;
      std::string_view rest = line;
      do {
        const std::size_t length = std::min<std::size_t>(random() % 4, rest.size());
        const bool last = length == rest.size();
        const std::string_view after = command.Add(rest.substr(0, length), last);
        rest.remove_prefix(length);
        if (command.Is_Settled() && rebuilt.empty()) {
          rebuilt = std::string(command.Leading_Spaces(), ' ') + std::string(command.Start());
        }
        rebuilt += after;
        if (last) break;
      } while (true);
      ASSERT_TRUE(command.Is_Settled());
      EXPECT_EQ(command.Is_File_Command(), Is_File_Command(line)) << Printable(line);
      EXPECT_EQ(rebuilt, line);
    }
  }
}

}  // namespace
}  // namespace Tessaro
