// The program's start: arguments, help, error log, names and announcement.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "run_tessaro.hpp"
#include "test_files.hpp"

namespace Tessaro::Testing {
namespace {

namespace fs = std::filesystem;

const std::string Argument_Error = "\r\nraised TESSARO.COMMAND_LINE_PROCESSING.ARGUMENT_ERROR\r\n";
const std::string First_Argument =
    "The first command line argument is not one of the valid arguments.\r\n";

std::string Problems(const std::string& flags) {
  return "Error. Problems with the command line arguments: " + flags + ".\r\n";
}

// The error channel of a run whose model has no file: nothing to scan.
std::string Empty_Run(const std::string& model_file, const std::string& mpd_file) {
  return Announcement(model_file, mpd_file) + Scanning({}) + Collecting({}) + Crlf("Done.\n");
}

struct Help_Case {
  const char* Name;
  std::vector<std::string> Words;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Help_Case& c, std::ostream* out) { *out << c.Name; }

class Help_Shown : public ::testing::TestWithParam<Help_Case> {};

TEST_P(Help_Shown, OnStandardOutputAloneAndNothingElseHappens) {
  Temporary_Directory directory;
  Write_File(directory / "car.dat", "1 16 0 0 0 1 0 0 0 1 0 0 0 1 wheel.dat\n");
  const auto before = Snapshot(directory.Path());
  const Run_Result result = Run_Tessaro(directory.Path().string(), GetParam().Words);
  EXPECT_EQ(result.Standard_Output, Help_Text());
  EXPECT_EQ(result.Standard_Error, "");
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Snapshot(directory.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Help_Shown,
    ::testing::Values(Help_Case{"no_arguments", {}}, Help_Case{"help", {"-help"}},
                      Help_Case{"help_wins_over_model", {"-help", "-model", "car"}},
                      Help_Case{"model_then_help", {"-model", "car", "-help"}},
                      Help_Case{"overwrite_without_model", {"-overwrite"}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct Invalid_Case {
  const char* Name;
  std::vector<std::string> Words;
  std::string Report;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Invalid_Case& c, std::ostream* out) { *out << c.Name; }

class Invalid_Command_Line : public ::testing::TestWithParam<Invalid_Case> {};

TEST_P(Invalid_Command_Line, ReportsOnTheErrorChannelAndEndsWithArgumentError) {
  Temporary_Directory directory;
  const Run_Result result = Run_Tessaro(directory.Path().string(), GetParam().Words);
  EXPECT_EQ(result.Standard_Error, GetParam().Report + "\r\n" + Help_Text());
  EXPECT_EQ(result.Standard_Output, Argument_Error);
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_TRUE(Snapshot(directory.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Invalid_Command_Line,
    ::testing::Values(
        Invalid_Case{"model_without_field", {"-model"}, Problems("-model")},
        Invalid_Case{"model_with_two_fields", {"-model", "a", "b"}, Problems("-model")},
        Invalid_Case{"first_word_no_flag", {"a.ldr", "-model"}, First_Argument},
        Invalid_Case{"double_dash", {"--model", "a.ldr"}, First_Argument},
        Invalid_Case{"bare_word", {"model", "a.ldr"}, First_Argument},
        Invalid_Case{
            "overwrite_with_field", {"-overwrite", "x", "-model", "a.ldr"}, Problems("-overwrite")},
        Invalid_Case{"several_invalid",
                     {"-model", "a", "b", "-overwrite", "c"},
                     Problems("-model, -overwrite")},
        Invalid_Case{"help_with_field", {"-help", "me"}, Problems("-help")},
        Invalid_Case{"field_that_reads_as_flag", {"-model", "amodel"}, Problems("-model")},
        Invalid_Case{
            "errorlog_last_is_a_field", {"-model", "car", "-errorlog"}, Problems("-model")},
        Invalid_Case{
            "errorlog_in_capitals", {"-ERRORLOG", "log.txt", "-model", "car"}, First_Argument}),
    [](const auto& info) { return std::string(info.param.Name); });

struct Spelling_Case {
  const char* Name;
  std::vector<std::string> Words;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Spelling_Case& c, std::ostream* out) { *out << c.Name; }

class Flag_Spellings : public ::testing::TestWithParam<Spelling_Case> {};

TEST_P(Flag_Spellings, ReadAsTheModelFlag) {
  Temporary_Directory directory;
  const Run_Result result = Run_Tessaro(directory.Path().string(), GetParam().Words);
  EXPECT_EQ(result.Standard_Error, Empty_Run("car.dat", "car.mpd"));
  EXPECT_EQ(result.Standard_Output, "");
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Read_File(directory / "car.mpd"), "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Flag_Spellings,
    ::testing::Values(Spelling_Case{"capitals", {"-MODEL", "car"}},
                      Spelling_Case{"mixed", {"-Model", "car"}},
                      Spelling_Case{"slash", {"/model", "car"}},
                      Spelling_Case{"any_first_character", {"xmodel", "car"}},
                      Spelling_Case{"blank_after_dash", {"- model", "car"}},
                      Spelling_Case{"trailing_blank", {"-model ", "car"}},
                      Spelling_Case{"later_flag_replaces", {"-model", "boat", "-model", "car"}},
                      Spelling_Case{"overwrite_first", {"-overwrite", "-model", "car"}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct Name_Case {
  const char* Name;
  std::string Model_Word;
  std::string Model_File;
  std::string MPD_File;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Name_Case& c, std::ostream* out) { *out << c.Name; }

class Name_Derivation : public ::testing::TestWithParam<Name_Case> {};

bool Is_Ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 128; });
}

TEST_P(Name_Derivation, LowerCasesCutsAtTheFirstDatAndAppends) {
  if (Target_Is_Windows() && !Is_Ascii(GetParam().Model_Word)) {
    GTEST_SKIP()
        << "A Windows program gets its arguments and file names in its ANSI code page, not as the "
           "bytes this test passes; NonAsciiNamesAreInTheAnsiCodePageOnWindows pins that case.";
  }
  Temporary_Directory directory;
  const Run_Result result =
      Run_Tessaro(directory.Path().string(), {"-model", GetParam().Model_Word});
  EXPECT_EQ(result.Standard_Error, Empty_Run(GetParam().Model_File, GetParam().MPD_File));
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Read_File(directory / GetParam().MPD_File), "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Names, Name_Derivation,
    ::testing::Values(Name_Case{"upper_with_extension", "CAR.DAT", "car.dat", "car.mpd"},
                      Name_Case{"plain", "car", "car.dat", "car.mpd"},
                      Name_Case{"capital", "Car", "car.dat", "car.mpd"},
                      Name_Case{"other_extension", "car.ldr", "car.ldr.dat", "car.ldr.mpd"},
                      Name_Case{"cut_at_first_dat", "old.dat.files", "old.dat", "old.mpd"},
                      Name_Case{"dat_inside_word", "update", "update.dat", "update.mpd"},
                      Name_Case{"latin1_capital", "\xC4uto", "\xE4uto.dat", "\xE4uto.mpd"},
                      Name_Case{"utf8_capital", "\xC3\x84uto", "\xC3\xA4uto.dat",
                                "\xC3\xA4uto.mpd"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Wine hands a Windows program the command line in the ANSI code page of its
// locale (Windows-1252 under C.UTF-8, which the Windows script sets) and
// stores the names it creates in UTF-8: the program lower-cases the
// Windows-1252 capital, and the file appears under its UTF-8 name.
TEST(Name_Derivation, NonAsciiNamesAreInTheAnsiCodePageOnWindows) {
  if (!Target_Is_Windows())
    GTEST_SKIP() << "Windows builds only: elsewhere names are bytes, as the table pins.";
  Temporary_Directory directory;
  const Run_Result result = Run_Tessaro(directory.Path().string(), {"-model", "\xC3\x84uto"});
  EXPECT_EQ(result.Standard_Error, Empty_Run("\xE4uto.dat", "\xE4uto.mpd"));
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Read_File(directory / "\xC3\xA4uto.mpd"), "\r\n");
}

TEST(Name_Derivation, DirectoryPartsStayAndTheDocumentLiesBesideTheModel) {
  Temporary_Directory directory;
  fs::create_directory(directory.Path() / "models");
  Write_File(directory / "models/car.dat", "0 car\n");
  const Run_Result result = Run_Tessaro(directory.Path().string(), {"-model", "models/Car"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Read_File(directory / "models/car.mpd"), "0 FILE models/car.dat\r\n0 car\r\n");
}

TEST(Name_Derivation, BackslashesFindTheModelInItsDirectory) {
  Temporary_Directory directory;
  fs::create_directory(directory.Path() / "models");
  Write_File(directory / "models/car.dat", "0 car\n");
  const Run_Result result = Run_Tessaro(directory.Path().string(), {"-model", "models\\car"});
  EXPECT_EQ(result.Standard_Error, Progress("models\\car", {"models\\car.dat"}));
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Read_File(directory / "models/car.mpd"), "0 FILE models\\car.dat\r\n0 car\r\n");
}

TEST(Error_Log, ReceivesTheErrorChannel) {
  const struct {
    std::vector<std::string> Words;
    std::string Log;
  } cases[] = {
      {{"-errorlog", "log.txt", "-model", "car"}, First_Argument + "\r\n" + Help_Text()},
      {{"-model", "car", "-errorlog", "log.txt"}, Problems("-model") + "\r\n" + Help_Text()},
  };
  for (const auto& c : cases) {
    Temporary_Directory directory;
    Write_File(directory / "log.txt", "old log\n");
    const Run_Result result = Run_Tessaro(directory.Path().string(), c.Words);
    EXPECT_EQ(Read_File(directory / "log.txt"), c.Log);
    EXPECT_EQ(result.Standard_Error, "");
    EXPECT_EQ(result.Standard_Output, Argument_Error);
    EXPECT_EQ(result.Exit_Status, 1);
  }
}

TEST(Error_Log, TheFirstOfTwoWins) {
  Temporary_Directory directory;
  const Run_Result result =
      Run_Tessaro(directory.Path().string(), {"-errorlog", "a.txt", "-errorlog", "b.txt"});
  EXPECT_EQ(Read_File(directory / "a.txt"), First_Argument + "\r\n" + Help_Text());
  EXPECT_FALSE(fs::exists(directory.Path() / "b.txt"));
  EXPECT_EQ(result.Exit_Status, 1);
}

TEST(Error_Log, ADashSharesStandardOutputInWritingOrder) {
  Temporary_Directory directory;
  const Run_Result result =
      Run_Tessaro(directory.Path().string(), {"-errorlog", "-", "-model", "car"});
  EXPECT_EQ(result.Standard_Output, First_Argument + "\r\n" + Help_Text() + Argument_Error);
  EXPECT_EQ(result.Standard_Error, "");
  EXPECT_EQ(result.Exit_Status, 1);
}

TEST(Error_Log, ALogThatCannotBeCreatedEndsTheRunBeforeItStarts) {
  Temporary_Directory directory;
  const Run_Result result =
      Run_Tessaro(directory.Path().string(), {"-errorlog", "nodir/log.txt", "-model", "car"});
  EXPECT_EQ(result.Standard_Output,
            Report("TESSARO.IO.NAME_ERROR", "nodir/log.txt: No such file or directory"));
  EXPECT_EQ(result.Standard_Error, "");
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_TRUE(Snapshot(directory.Path()).empty());
}

}  // namespace
}  // namespace Tessaro::Testing
