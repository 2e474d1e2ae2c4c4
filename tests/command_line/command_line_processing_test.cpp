// The program's own reader: its three arguments, messages and help text.
#include "driver/command_line_processing.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "error_capture.hpp"
#include "program_texts.hpp"
#include "support/process/program_arguments.hpp"

namespace Tessaro {
namespace {

using Testing::Error_Capture;

// Made for the same program name that Command_Line passes, so the two must change together. The
// string constants further down are built from it and must stay below it, since objects of one
// source file are initialized in the order of their definitions.
const std::string Help_Text = Testing::Help_Text("bin/tessaro");

// The words exclude the program's name, which is passed apart, so the first word is the first real
// argument.
Program_Arguments Command_Line(std::vector<std::string> words) {
  return Program_Arguments("bin/tessaro", std::move(words));
}

// What one command line leaves behind: either the reader's answers, or the
// report line that precedes the empty line and the help text.
struct Creation_Case {
  std::vector<std::string> Words;
  const char* Report;  // nullptr when the command line is accepted
  // These answers are compared only when Report is null; rows that are refused leave them at their
  // defaults.
  bool Help = false;
  bool Model = false;
  bool Overwrite = false;
  // A null pointer and an empty text differ here: null expects a field count of 0, while ""
  // expects one field that is empty, as in the row {"-model", ""}.
  const char* Model_Field = nullptr;  // the only field of -model, when it has one
};

// Expected only where the very first word is no flag. An unknown word further on counts as a field
// of the flag before it: in "-model a.ldr -errorlog log.txt", -model ends up with three fields and
// is the one reported.
const char* const First_Not_A_Flag =
    "The first command line argument is not one of the valid arguments.";

// A word is a flag when the text after its first character is a name, whatever its letter case and
// with spaces around that text ignored: "/model", "xmodel" and "- model" all pass, "--model" and
// "-mo del" do not. This is why "amodel" is no field but a second -model. A repeated flag starts
// afresh, so the last one counts: "b.ldr" wins over "a.ldr", and a closing -model without a field
// is an error although the earlier one had its field. Reports name the flags in a fixed order,
// -help, -model, -overwrite, not in that of the command line.
const Creation_Case Creation_Cases[] = {
    {{}, nullptr},
    {{"-model", "a.ldr"}, nullptr, false, true, false, "a.ldr"},
    {{"-help", "-model", "car"}, nullptr, true, true, false, "car"},
    {{"-overwrite", "-model", "car"}, nullptr, false, true, true, "car"},
    {{"-model", "a.ldr", "-model", "b.ldr"}, nullptr, false, true, false, "b.ldr"},
    {{"-model", "x", "-model"}, "Error. Problems with the command line arguments: -model."},
    {{"-MODEL", "a.ldr"}, nullptr, false, true, false, "a.ldr"},
    {{"-Model", "a.ldr"}, nullptr, false, true, false, "a.ldr"},
    {{"/model", "a.ldr"}, nullptr, false, true, false, "a.ldr"},
    {{"xmodel", "a.ldr"}, nullptr, false, true, false, "a.ldr"},
    {{"- model", "a.ldr"}, nullptr, false, true, false, "a.ldr"},
    {{"-model  ", "a.ldr"}, nullptr, false, true, false, "a.ldr"},
    {{"-model", ""}, nullptr, false, true, false, ""},
    {{"-model", " A.Ldr "}, nullptr, false, true, false, " A.Ldr "},
    {{"-model"}, "Error. Problems with the command line arguments: -model."},
    {{"-model", "amodel"}, "Error. Problems with the command line arguments: -model."},
    {{"-model", "a", "b"}, "Error. Problems with the command line arguments: -model."},
    {{"-overwrite", "x", "-model", "a.ldr"},
     "Error. Problems with the command line arguments: -overwrite."},
    {{"-model", "a", "b", "-overwrite", "c"},
     "Error. Problems with the command line arguments: -model, -overwrite."},
    {{"-overwrite", "c", "-help", "h", "-model"},
     "Error. Problems with the command line arguments: -help, -model, -overwrite."},
    {{"-model", "a.ldr", "-errorlog", "log.txt"},
     "Error. Problems with the command line arguments: -model."},
    {{"a.ldr", "-model"}, First_Not_A_Flag},
    {{"--model", "a.ldr"}, First_Not_A_Flag},
    {{"model"}, First_Not_A_Flag},
    {{"-"}, First_Not_A_Flag},
    {{""}, First_Not_A_Flag},
    {{"-  "}, First_Not_A_Flag},
    {{"-mo del"}, First_Not_A_Flag},
    {{"-errorlog", "log.txt", "-model", "a.ldr"}, First_Not_A_Flag},
};

// The quotes keep apart cases that would look alike in a failure message: one empty word shows as
// "" and no words at all as (no arguments), and spaces inside a word can be seen.
std::string Describe(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += " \"" + word + "\"";
  return text.empty() ? "(no arguments)" : text;
}

TEST(Command_Line_Processing, Reads_Or_Refuses_Each_Command_Line) {
  for (const Creation_Case& c : Creation_Cases) {
    SCOPED_TRACE(Describe(c.Words));
    // One capture for each row, in place before the reader is built, because the reports are
    // written during construction.
    Error_Capture capture;
    if (c.Report != nullptr) {
      EXPECT_THROW(Command_Line_Processing(Program_Argument_Table(), Command_Line(c.Words)),
                   Command_Line_Processing::Argument_Error);
      // The comparison is exact, so a second report or a missing line end fails the row. The first
      // CR LF ends the report line, the second is the empty line.
      EXPECT_EQ(capture.Bytes(), std::string(c.Report) + "\r\n\r\n" + Help_Text);
      // The constructor threw, so there is no reader to question.
      continue;
    }
    const Command_Line_Processing reader(Program_Argument_Table(), Command_Line(c.Words));
    EXPECT_EQ(reader.Set(Argument_Type::HELP), c.Help);
    EXPECT_EQ(reader.Set(Argument_Type::MODEL), c.Model);
    EXPECT_EQ(reader.Set(Argument_Type::OVERWRITE), c.Overwrite);
    EXPECT_EQ(reader.Field_Count(Argument_Type::MODEL), c.Model_Field != nullptr ? 1 : 0);
    // Asking for a field that was not given would itself write a report and throw, so Value is
    // called only when the row expects one.
    if (c.Model_Field != nullptr) {
      EXPECT_EQ(reader.Value(Argument_Type::MODEL, 1), c.Model_Field);
    }
    EXPECT_EQ(reader.Field_Count(Argument_Type::HELP), 0);
    EXPECT_EQ(reader.Field_Count(Argument_Type::OVERWRITE), 0);
    EXPECT_TRUE(reader.All_Arguments_Valid());
    // Checked last, so it covers the construction and all the questions above: an accepted command
    // line writes nothing, even with -help on it.
    EXPECT_EQ(capture.Bytes(), "");
  }
}

// Giving -help only sets the flag; the text appears when Put_Help is called. The capture has to
// exist before Current_Error() is evaluated for the output to land in it.
TEST(Command_Line_Processing, Help_Text) {
  const Command_Line_Processing reader(Program_Argument_Table(), Command_Line({"-help"}));
  Error_Capture capture;
  reader.Put_Help(Text_Files::Current_Error());
  EXPECT_EQ(capture.Bytes(), Help_Text);
}

// The explanation has already gone to the error output when this exception is thrown, so its
// message stays empty. The checks go through a Failure reference, as a handler for the base type
// would see the exception.
TEST(Command_Line_Processing, Argument_Error_Is_A_Failure_Without_Message) {
  const Command_Line_Processing::Argument_Error error;
  const Failure& failure = error;
  EXPECT_EQ(failure.Full_Name(), "TESSARO.COMMAND_LINE_PROCESSING.ARGUMENT_ERROR");
  EXPECT_EQ(failure.Message(), "");
}

// Valid does not mean given: -help and -model are absent here and still valid, because neither is
// obligatory.
TEST(Command_Line_Processing, Validity_Of_Each_Argument) {
  const Command_Line_Processing reader(Program_Argument_Table(), Command_Line({"-overwrite"}));
  EXPECT_TRUE(reader.Valid(Argument_Type::HELP));
  EXPECT_TRUE(reader.Valid(Argument_Type::MODEL));
  EXPECT_TRUE(reader.Valid(Argument_Type::OVERWRITE));
}

// Shared by two tests: without a default each row must produce Line, with a default the same
// request must stay silent.
struct Missing_Field_Case {
  std::vector<std::string> Words;
  Argument_Type Argument;
  int Field;
  const char* Line;
};

// Numbers keep a place for the sign, which is why 2 follows two spaces and -1 only one. The count
// at the end is that of the fields given for the argument asked about: 0 for -overwrite even
// though -model has one.
const Missing_Field_Case Missing_Field_Cases[] = {
    {{"-model", "a.ldr"},
     Argument_Type::MODEL,
     2,
     "Error: Asked for field number  2 for the argument '-model'. Only  1 were passed to the "
     "program."},
    {{"-model", "a.ldr"},
     Argument_Type::OVERWRITE,
     1,
     "Error: Asked for field number  1 for the argument '-overwrite'. Only  0 were passed to the "
     "program."},
    {{},
     Argument_Type::MODEL,
     1,
     "Error: Asked for field number  1 for the argument '-model'. Only  0 were passed to the "
     "program."},
    // Field numbers start at 1: none below is ever given.
    {{"-model", "a.ldr"},
     Argument_Type::MODEL,
     0,
     "Error: Asked for field number  0 for the argument '-model'. Only  1 were passed to the "
     "program."},
    {{"-model", "a.ldr"},
     Argument_Type::MODEL,
     -1,
     "Error: Asked for field number -1 for the argument '-model'. Only  1 were passed to the "
     "program."},
};

TEST(Command_Line_Processing, Missing_Field_Without_Default) {
  for (const Missing_Field_Case& c : Missing_Field_Cases) {
    SCOPED_TRACE(c.Line);
    // Each of these command lines is acceptable, so the reader is built before the capture starts;
    // only the call to Value is under test.
    const Command_Line_Processing reader(Program_Argument_Table(), Command_Line(c.Words));
    Error_Capture capture;
    EXPECT_THROW(reader.Value(c.Argument, c.Field), Command_Line_Processing::Argument_Error);
    EXPECT_EQ(capture.Bytes(), std::string(c.Line) + "\r\n\r\n" + Help_Text);
  }
}

TEST(Command_Line_Processing, Missing_Field_With_Default) {
  for (const Missing_Field_Case& c : Missing_Field_Cases) {
    SCOPED_TRACE(c.Line);
    const Command_Line_Processing reader(Program_Argument_Table(), Command_Line(c.Words));
    Error_Capture capture;
    // The type of the default selects the kind of reading, so each default is written with its
    // exact type. The order is argument, default, field number; with an integer default, swapping
    // the last two would still compile.
    EXPECT_EQ(reader.Value(c.Argument, std::string("default.ldr"), c.Field), "default.ldr");
    EXPECT_EQ(reader.Value(c.Argument, std::int32_t{-7}, c.Field), -7);
    EXPECT_EQ(reader.Value(c.Argument, 1.5f, c.Field), 1.5f);
    EXPECT_EQ(capture.Bytes(), "");
  }
}

// The default is "other" and the field "car", so the result shows which of the two was used.
TEST(Command_Line_Processing, Given_Field_Wins_Over_Default) {
  const Command_Line_Processing reader(Program_Argument_Table(), Command_Line({"-model", "car"}));
  EXPECT_EQ(reader.Value(Argument_Type::MODEL, std::string("other"), 1), "car");
}

// Typed reads of -model's field: value, or the exact report before the help
// text.
struct Typed_Case {
  const char* Field;
  // An empty optional means that the read must be refused. The two kinds are independent: "1.5" is
  // no integer but a good real.
  std::optional<std::int32_t> Integer;
  std::optional<float> Real;
};

// Numbers may carry a base: 16#FF# is 15 * 16 + 15 = 255, and 16#F.8# is 15 + 8/16 = 15.5. Bases
// above 16 and digits outside the base are refused, as are underscores that do not stand singly
// between digits. A negative exponent rules out an integer, a positive one does not: 1E3 is 1000.
// 2147483647 is the largest 32-bit integer; the nearest float is 2147483648, hence the different
// real value. 1E39 exceeds the largest float, about 3.4E38.
const Typed_Case Typed_Cases[] = {
    {" 42 ", 42, 42.0f},
    {"-7", -7, -7.0f},
    {"1_000", 1000, 1000.0f},
    {"16#FF#", 255, 255.0f},
    {"2#1010#", 10, 10.0f},
    {"1E3", 1000, 1000.0f},
    {"2147483647", 2147483647, 2147483648.0f},
    {"2147483648", std::nullopt, 2147483648.0f},
    {"1.5", std::nullopt, 1.5f},
    {"2", 2, 2.0f},
    {"1.0E-3", std::nullopt, 0.001f},
    {"16#F.8#", std::nullopt, 15.5f},
    {"1E39", std::nullopt, std::nullopt},
    {"1__0", std::nullopt, std::nullopt},
    {"_1", std::nullopt, std::nullopt},
    {"1_", std::nullopt, std::nullopt},
    {"16#FG#", std::nullopt, std::nullopt},
    {"17#1#", std::nullopt, std::nullopt},
    {"1e-1", std::nullopt, 0.1f},
    {"car.ldr", std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt},
};

const std::string Not_An_Integer =
    "Error: Field number  1 for the argument '-model' should be an integer.\r\n\r\n" + Help_Text;
const std::string Not_A_Real =
    "Error: Field number  1 for the argument '-model' should be a real number.\r\n\r\n" + Help_Text;

TEST(Command_Line_Processing, Typed_Reads_Of_A_Field) {
  for (const Typed_Case& c : Typed_Cases) {
    SCOPED_TRACE(std::string("field \"") + c.Field + "\"");
    const Command_Line_Processing reader(Program_Argument_Table(),
                                         Command_Line({"-model", c.Field}));
    {
      // Each kind of read has its own scope and capture, so the report of a refused integer cannot
      // mix with that of the real. The reader is shared, which also shows that it can still be
      // used after a refused read.
      Error_Capture capture;
      if (c.Integer) {
        EXPECT_EQ(reader.Value<std::int32_t>(Argument_Type::MODEL, 1), *c.Integer);
        // The default must lose to the field. 5 is none of the integers in the table, nor 2.5
        // below any of its reals, so a default returned by mistake is noticed.
        EXPECT_EQ(reader.Value(Argument_Type::MODEL, std::int32_t{5}, 1), *c.Integer);
        EXPECT_EQ(capture.Bytes(), "");
      } else {
        EXPECT_THROW(reader.Value<std::int32_t>(Argument_Type::MODEL, 1),
                     Command_Line_Processing::Argument_Error);
        EXPECT_EQ(capture.Bytes(), Not_An_Integer);
      }
    }
    {
      Error_Capture capture;
      if (c.Real) {
        EXPECT_EQ(reader.Value<float>(Argument_Type::MODEL, 1), *c.Real);
        EXPECT_EQ(reader.Value(Argument_Type::MODEL, 2.5f, 1), *c.Real);
        EXPECT_EQ(capture.Bytes(), "");
      } else {
        EXPECT_THROW(reader.Value<float>(Argument_Type::MODEL, 1),
                     Command_Line_Processing::Argument_Error);
        EXPECT_EQ(capture.Bytes(), Not_A_Real);
      }
    }
  }
}

// A default stands in for a missing field only. Field 1 exists here and holds "car", so the read
// is reported just as it would be without a default.
TEST(Command_Line_Processing, Malformed_Field_With_Default_Is_Reported) {
  const Command_Line_Processing reader(Program_Argument_Table(), Command_Line({"-model", "car"}));
  {
    Error_Capture capture;
    EXPECT_THROW(reader.Value(Argument_Type::MODEL, std::int32_t{5}, 1),
                 Command_Line_Processing::Argument_Error);
    EXPECT_EQ(capture.Bytes(), Not_An_Integer);
  }
  {
    Error_Capture capture;
    EXPECT_THROW(reader.Value(Argument_Type::MODEL, 2.5f, 1),
                 Command_Line_Processing::Argument_Error);
    EXPECT_EQ(capture.Bytes(), Not_A_Real);
  }
}

// A typed read of a missing field stops at that report: no second one follows to say that the
// field should be a number. The exact comparison would fail on any such addition.
TEST(Command_Line_Processing, Missing_Typed_Field_Is_Reported_Once) {
  const Command_Line_Processing reader(Program_Argument_Table(), Command_Line({"-model", "7"}));
  const std::string expected =
      "Error: Asked for field number  2 for the argument '-model'. Only  1 were passed to the "
      "program.\r\n\r\n" +
      Help_Text;
  {
    Error_Capture capture;
    EXPECT_THROW(reader.Value<std::int32_t>(Argument_Type::MODEL, 2),
                 Command_Line_Processing::Argument_Error);
    EXPECT_EQ(capture.Bytes(), expected);
  }
  {
    Error_Capture capture;
    EXPECT_THROW(reader.Value<float>(Argument_Type::MODEL, 2),
                 Command_Line_Processing::Argument_Error);
    EXPECT_EQ(capture.Bytes(), expected);
  }
}

TEST(Command_Line_Processing, Numeric_Defaults_Pass_Through_Their_Text) {
  const Command_Line_Processing reader(Program_Argument_Table(), Command_Line({}));
  Error_Capture capture;
  EXPECT_EQ(reader.Value(Argument_Type::MODEL, std::int32_t{42}, 1), 42);
  // The smallest 32-bit integer is written as a subtraction because 2147483648 does not fit an
  // int, and the minus sign would be applied only afterwards.
  EXPECT_EQ(reader.Value(Argument_Type::MODEL, std::int32_t{-2147483647 - 1}, 1), -2147483647 - 1);
  EXPECT_EQ(reader.Value(Argument_Type::MODEL, std::int32_t{2147483647}, 1), 2147483647);
  // Six significant digits: 1.2345678 comes back as 1.23457.
  EXPECT_EQ(reader.Value(Argument_Type::MODEL, 1.2345678f, 1), 1.23457f);
  EXPECT_EQ(reader.Value(Argument_Type::MODEL, -0.001f, 1), -0.001f);
  // Rounding to six digits goes downwards here, so the text 3.40282E38 still lies within the range
  // of float and can be read back.
  EXPECT_EQ(reader.Value(Argument_Type::MODEL, 3.4028235e38f, 1), 3.40282e38f);
  EXPECT_EQ(capture.Bytes(), "");
}

}  // namespace
}  // namespace Tessaro
