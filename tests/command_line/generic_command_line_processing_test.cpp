// The template over an enumeration of its own: obligatory arguments, ranges
// of fields, letters beyond ASCII in a name.
#include "command_line/generic_command_line_processing.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "error_capture.hpp"
#include "support/process/program_arguments.hpp"

namespace Tessaro {
namespace {

using Testing::Error_Capture;

// The order matters: the names and the table rows below follow it, and reports list the arguments
// in it.
enum class Test_Argument { NAME, SIZES, LEVELS, PAIR, VERBOSE, CAFE, SIGNS };

struct Test_Traits {
  using Argument_Type = Test_Argument;
  // Must match the enumeration. With fewer names than this the array would still compile, its
  // remaining entries being empty.
  static constexpr std::size_t Literal_Count = 7;
  // In ISO 8859-1: "CAFÉ", and the multiplication sign with sharp s, two
  // characters without a small letter or capital of their own.
  static constexpr std::array<std::string_view, Literal_Count> Names = {
      "NAME", "SIZES", "LEVELS", "PAIR", "VERBOSE", "CAF\xC9", "\xD7\xDF"};
  // The full name of the instance's exception starts with this path, followed by
  // ".ARGUMENT_ERROR".
  static constexpr std::string_view Unit_Path = "TESSARO.TEST_PROCESSING";
};

using Test_Processing = Generic_Command_Line_Processing<Test_Traits>;

// Each row holds the description, whether the argument is obligatory, and the least and greatest
// number of fields. A maximum of 0 makes a plain flag.
const Test_Processing::Argument_Table Test_Table = {{
    /* NAME */ {" <name>", true, 1, 1},
    /* SIZES */ {" <sizes>", false, 1, 3},
    /* LEVELS */ {" [levels]", false, 0, 2},
    /* PAIR */ {" <x> <y>", false, 2, 2},
    /* VERBOSE */ {" - Talk.", true, 0, 0},
    /* CAFE */ {"", false, 0, 0},
    /* SIGNS */ {" x", false, 0, 0},
}};

// Follows from Test_Table: equal limits read "exactly", differing ones "1 to 3", and a maximum of
// 0 "flag". The descriptions begin with a space of their own, hence the two spaces after each
// name. The accented capital keeps its byte C9 while the ASCII letters turn small.
const std::string Help_Text =
    "Command line arguments for 'test':\r\n"
    "\r\n"
    "   -name  <name> [obligatory, exactly 1 field]\r\n"
    "   -sizes  <sizes> [optional, 1 to 3 fields]\r\n"
    "   -levels  [levels] [optional, 0 to 2 fields]\r\n"
    "   -pair  <x> <y> [optional, exactly 2 fields]\r\n"
    "   -verbose  - Talk. [obligatory flag]\r\n"
    "   -caf\xC9  [optional flag]\r\n"
    "   -\xD7\xDF  x [optional flag]\r\n"
    "\r\n";

// A refused command line leaves this function as an exception. The name "test" is the one quoted
// in the first line of Help_Text.
Test_Processing Reader(std::vector<std::string> words) {
  return Test_Processing(Test_Table, Program_Arguments("test", std::move(words)));
}

TEST(Generic_Command_Line_Processing, Help_Text_Shows_Ranges_And_Obligations) {
  // Both obligatory arguments have to be there, or construction would fail before any help could
  // be asked for.
  const Test_Processing reader = Reader({"-name", "n", "-verbose"});
  Error_Capture capture;
  reader.Put_Help(Text_Files::Current_Error());
  EXPECT_EQ(capture.Bytes(), Help_Text);
}

struct Count_Case {
  std::vector<std::string> Words;
  const char* Report;  // nullptr when the command line is accepted
};

// The limits are tried at their ends: -sizes passes with 1 and 3 fields and fails with 0 and 4. In
// "-name -verbose" the second word is a flag and so no field, which leaves -name without one. A
// word after -verbose becomes its field and makes it the faulty one. In the row with four names
// each is wrong for its own reason: -name and -pair have too few fields, -levels too many, and
// -verbose is absent.
const Count_Case Count_Cases[] = {
    {{"-name", "n", "-verbose"}, nullptr},
    {{"-verbose", "-name", "n"}, nullptr},
    {{"-name", "n", "-verbose", "-sizes", "1"}, nullptr},
    {{"-name", "n", "-verbose", "-sizes", "1", "2", "3"}, nullptr},
    {{"-name", "n", "-verbose", "-levels"}, nullptr},
    {{"-name", "n", "-verbose", "-levels", "1", "2"}, nullptr},
    {{"-name", "n", "-verbose", "-pair", "1", "2"}, nullptr},
    {{"-name", "n", "-verbose", "-caf\xE9"}, nullptr},
    {{"-name", "n", "-verbose", "-CAF\xC9"}, nullptr},
    {{}, "Error. Problems with the command line arguments: -name, -verbose."},
    {{"-verbose"}, "Error. Problems with the command line arguments: -name."},
    {{"-name", "n"}, "Error. Problems with the command line arguments: -verbose."},
    {{"-name", "-verbose"}, "Error. Problems with the command line arguments: -name."},
    {{"-name", "a", "b", "-verbose"}, "Error. Problems with the command line arguments: -name."},
    {{"-name", "n", "-verbose", "-sizes"},
     "Error. Problems with the command line arguments: -sizes."},
    {{"-name", "n", "-verbose", "-sizes", "1", "2", "3", "4"},
     "Error. Problems with the command line arguments: -sizes."},
    {{"-name", "n", "-verbose", "-levels", "1", "2", "3"},
     "Error. Problems with the command line arguments: -levels."},
    {{"-name", "n", "-verbose", "-pair", "1"},
     "Error. Problems with the command line arguments: -pair."},
    {{"-name", "n", "-verbose", "x"}, "Error. Problems with the command line arguments: -verbose."},
    // Declaration order, not the order on the command line.
    {{"-pair", "-levels", "1", "2", "3", "-name"},
     "Error. Problems with the command line arguments: -name, -levels, -pair, -verbose."},
    {{"-\xD7\xDF", "-name", "n", "-verbose"}, nullptr},
    // Letter case beyond ASCII: the division sign is no small letter of the
    // multiplication sign, and y with diaeresis has no capital in the set.
    {{"-\xF7\xDF"}, "The first command line argument is not one of the valid arguments."},
    {{"-\xD7\xFF"}, "The first command line argument is not one of the valid arguments."},
    {{"-cafe"}, "The first command line argument is not one of the valid arguments."},
    {{"names"}, "The first command line argument is not one of the valid arguments."},
};

TEST(Generic_Command_Line_Processing, Field_Counts_Against_The_Table) {
  for (const Count_Case& c : Count_Cases) {
    // Only a label for the trace; the reader gets the separate words.
    std::string words;
    for (const std::string& word : c.Words) words += " " + word;
    SCOPED_TRACE(words);
    Error_Capture capture;
    if (c.Report == nullptr) {
      // The reader is dropped at once, since only its construction is of interest here.
      EXPECT_NO_THROW(Reader(c.Words));
      EXPECT_EQ(capture.Bytes(), "");
    } else {
      EXPECT_THROW(Reader(c.Words), Test_Processing::Argument_Error);
      EXPECT_EQ(capture.Bytes(), std::string(c.Report) + "\r\n\r\n" + Help_Text);
    }
  }
}

TEST(Generic_Command_Line_Processing, Answers_After_Creation) {
  // -levels is followed directly by another flag, so it is set with no fields. Set and Field_Count
  // therefore answer different questions: LEVELS and CAFE both count 0, yet only LEVELS is set.
  const Test_Processing reader =
      Reader({"-name", "n", "-sizes", "1", "2", "-levels", "-verbose", "-pair", "x", "y"});
  EXPECT_TRUE(reader.Set(Test_Argument::NAME));
  EXPECT_TRUE(reader.Set(Test_Argument::LEVELS));
  EXPECT_FALSE(reader.Set(Test_Argument::CAFE));
  EXPECT_EQ(reader.Field_Count(Test_Argument::SIZES), 2);
  EXPECT_EQ(reader.Field_Count(Test_Argument::LEVELS), 0);
  EXPECT_EQ(reader.Field_Count(Test_Argument::VERBOSE), 0);
  EXPECT_EQ(reader.Field_Count(Test_Argument::CAFE), 0);
  EXPECT_EQ(reader.Value(Test_Argument::SIZES, 2), "2");
  EXPECT_EQ(reader.Value(Test_Argument::PAIR, 1), "x");
  EXPECT_EQ(reader.Value(Test_Argument::PAIR, 2), "y");
  for (const Test_Argument argument :
       {Test_Argument::NAME, Test_Argument::SIZES, Test_Argument::LEVELS, Test_Argument::PAIR,
        Test_Argument::VERBOSE, Test_Argument::CAFE, Test_Argument::SIGNS}) {
    // Holds for CAFE and SIGNS too, which are optional and were not given.
    EXPECT_TRUE(reader.Valid(argument));
  }
}

TEST(Generic_Command_Line_Processing, Argument_Error_Is_Named_After_The_Instance) {
  const Test_Processing::Argument_Error error;
  EXPECT_EQ(error.Full_Name(), "TESSARO.TEST_PROCESSING.ARGUMENT_ERROR");
}

TEST(Generic_Command_Line_Processing, Typed_Reads_Over_Several_Fields) {
  const Test_Processing reader =
      Reader({"-name", "n", "-verbose", "-sizes", "1_000", "16#F.8#", "x"});
  Error_Capture capture;
  EXPECT_EQ(reader.Value<std::int32_t>(Test_Argument::SIZES, 1), 1000);
  EXPECT_EQ(reader.Value<float>(Test_Argument::SIZES, 2), 15.5f);
  EXPECT_EQ(reader.Value(Test_Argument::LEVELS, std::int32_t{3}, 1), 3);
  EXPECT_EQ(reader.Value(Test_Argument::LEVELS, 0.25f, 2), 0.25f);
  // Field 4 lies beyond the table's maximum of 3. That is treated like any other missing field, so
  // the default comes back.
  EXPECT_EQ(reader.Value(Test_Argument::SIZES, std::int32_t{3}, 4), 3);
  EXPECT_EQ(capture.Bytes(), "");
}

// The first two fields are good numbers, so the report has to carry the number asked for, not that
// of the first field.
TEST(Generic_Command_Line_Processing, Bad_Third_Field_Names_Its_Number) {
  const Test_Processing reader = Reader({"-name", "n", "-verbose", "-sizes", "1", "2", "x"});
  {
    Error_Capture capture;
    EXPECT_THROW(reader.Value<std::int32_t>(Test_Argument::SIZES, 3),
                 Test_Processing::Argument_Error);
    EXPECT_EQ(capture.Bytes(),
              "Error: Field number  3 for the argument '-sizes' should be an integer.\r\n\r\n" +
                  Help_Text);
  }
  {
    Error_Capture capture;
    // The default of 1.0 does not help, because the field exists and is malformed.
    EXPECT_THROW(reader.Value(Test_Argument::SIZES, 1.0f, 3), Test_Processing::Argument_Error);
    EXPECT_EQ(capture.Bytes(),
              "Error: Field number  3 for the argument '-sizes' should be a real number.\r\n\r\n" +
                  Help_Text);
  }
}

TEST(Generic_Command_Line_Processing, Impossible_Row_Is_Refused_Before_Reading) {
  // A copy, so that the shared table stays intact for the other tests.
  Test_Processing::Argument_Table table = Test_Table;
  table[2].Minimum_Fields = 3;  // above its maximum of 2
  Error_Capture capture;
  // The words would be refused as well, with a report and an Argument_Error. Getting Table_Error
  // and no output proves that the table is checked first.
  EXPECT_THROW(Test_Processing(table, Program_Arguments("test", {"not a flag"})), Table_Error);
  // Here the minimum is not above the maximum, so it is the negative value alone that makes the
  // row impossible.
  table[2] = {"", false, -1, 0};
  EXPECT_THROW(Test_Processing(table, Program_Arguments("test", {})), Table_Error);
  EXPECT_EQ(capture.Bytes(), "");
}

// Flags are read with the program's one case mapping, which takes a UTF-8
// sequence as one character: a name written in UTF-8 has its flag in either
// case, as one written in Latin-1 has.
enum class Utf8_Argument { ETAPE };

struct Utf8_Traits {
  using Argument_Type = Utf8_Argument;
  static constexpr std::size_t Literal_Count = 1;
  // The first letter takes two bytes, C3 89; its small form is C3 A9. A mapping that took each
  // byte as a character would not pair the two.
  static constexpr std::array<std::string_view, Literal_Count> Names = {"\xC3\x89TAPE"};
  static constexpr std::string_view Unit_Path = "TESSARO.UTF8_PROCESSING";
};

TEST(Generic_Command_Line_Processing, Flags_Of_Names_In_Utf8_Ignore_Letter_Case) {
  using Utf8_Processing = Generic_Command_Line_Processing<Utf8_Traits>;
  const Utf8_Processing::Argument_Table table = {{{"", false, 0, 0}}};
  // Small, capital and mixed forms; the last also has spaces after the dash and at the end, which
  // are ignored as they are for ASCII names.
  for (const char* word : {"-\xC3\xA9tape", "-\xC3\x89TAPE", "- \xC3\xA9Tape "}) {
    const Utf8_Processing reader(table, Program_Arguments("test", {word}));
    EXPECT_TRUE(reader.Set(Utf8_Argument::ETAPE)) << word;
  }
}

TEST(Generic_Command_Line_Processing, Keeps_Its_Own_Copy_Of_The_Table) {
  Test_Processing::Argument_Table table = Test_Table;
  const Test_Processing reader(table, Program_Arguments("test", {"-name", "n", "-verbose"}));
  table[0].Description = " changed";
  // Were the reader to look at the caller's table, the help would now show " changed" and "1 to 5
  // fields" for -name.
  table[0].Maximum_Fields = 5;
  Error_Capture capture;
  reader.Put_Help(Text_Files::Current_Error());
  EXPECT_EQ(capture.Bytes(), Help_Text);
}

}  // namespace
}  // namespace Tessaro
