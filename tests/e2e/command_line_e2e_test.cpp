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
  return Crlf("Collecting \"" + model_file + "\" and it's  submodels into \"" + mpd_file +
              "\"...\nScanning LDraw files...\nCollecting the LDraw files...\nDone.\n");
}

std::vector<std::string> Entries(const Temporary_Directory& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory.Path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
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
  const Run_Result result = Run_Tessaro(directory.Path().string(), GetParam().Words);
  EXPECT_EQ(result.Standard_Output, Help_Text());
  EXPECT_EQ(result.Standard_Error, "");
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Entries(directory), std::vector<std::string>{"car.dat"});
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
  EXPECT_TRUE(Entries(directory).empty());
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
  bool Not_Utf8 = false;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Name_Case& c, std::ostream* out) { *out << c.Name; }

class Name_Derivation : public ::testing::TestWithParam<Name_Case> {};

TEST_P(Name_Derivation, LowerCasesCutsAtTheFirstDatAndAppends) {
  if (Target_Is_Windows() && GetParam().Not_Utf8) {
    GTEST_SKIP() << "A Windows command line is UTF-16: bytes that are not UTF-8 cannot reach the "
                    "program (wine turns them into U+FFFD).";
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
                      Name_Case{"latin1_capital", "\xC4uto", "\xE4uto.dat", "\xE4uto.mpd", true},
                      Name_Case{"utf8_capital", "\xC3\x84uto", "\xC3\xA4uto.dat",
                                "\xC3\xA4uto.mpd"}),
    [](const auto& info) { return std::string(info.param.Name); });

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
  EXPECT_EQ(
      result.Standard_Error,
      Crlf("Collecting \"models\\car.dat\" and it's  submodels into \"models\\car.mpd\"...\n"
           "Scanning LDraw files...\nScanning \"models\\car.dat\"... Done.\n"
           "Collecting the LDraw files...\nAdding \"models\\car.dat to the MPD file.\nDone.\n"));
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
            "\r\nraised TESSARO.IO.NAME_ERROR : nodir/log.txt: No such file or directory\r\n");
  EXPECT_EQ(result.Standard_Error, "");
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_TRUE(Entries(directory).empty());
}

}  // namespace
}  // namespace Tessaro::Testing
