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

// flags is the finished list, as in "-model, -overwrite". The empty line before the help text is
// not included; the callers add it.
std::string Problems(const std::string& flags) {
  return "Error. Problems with the command line arguments: " + flags + ".\r\n";
}

// The error channel of a run whose model refers to no other file.
std::string Model_Run(const std::string& model_file, const std::string& mpd_file) {
  // One name serves both phases, since a file is listed while scanning and again while collecting.
  // A model that refers to an existing file would add a name to both lists and not match this
  // text.
  return Announcement(model_file, mpd_file) + Scanning({model_file}) + Collecting({model_file}) +
         Crlf("Done.\n");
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

// Help comes up when it is asked for, before or after a valid -model, and when the words give the
// run nothing to do: none at all, or -overwrite without a model. Both kinds end with status 0.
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

// The explanation and the help go to the error channel, the raised line to standard output. The
// directory must stay empty, which also shows that -ERRORLOG in capitals creates no log.txt.
TEST_P(Invalid_Command_Line, ReportsOnTheErrorChannelAndEndsWithArgumentError) {
  Temporary_Directory directory;
  const Run_Result result = Run_Tessaro(directory.Path().string(), GetParam().Words);
  EXPECT_EQ(result.Standard_Error, GetParam().Report + "\r\n" + Help_Text());
  EXPECT_EQ(result.Standard_Output, Argument_Error);
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_TRUE(Snapshot(directory.Path()).empty());
}

// A first word that reads as no flag gives First_Argument; a flag with the wrong number of fields
// gives Problems. In field_that_reads_as_flag, "amodel" is itself the model flag, since any first
// character will do, so -model is left without its field. In errorlog_last_is_a_field no file name
// follows -errorlog, and the word counts as a second field of -model.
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
  Write_File(directory / "car.dat", "0 car\n");
  const Run_Result result = Run_Tessaro(directory.Path().string(), GetParam().Words);
  EXPECT_EQ(result.Standard_Error, Model_Run("car.dat", "car.mpd"));
  EXPECT_EQ(result.Standard_Output, "");
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Read_File(directory / "car.mpd"), "0 FILE car.dat\r\n0 car\r\n");
}

// The first character of a flag is not compared, and a blank after it or at the end is ignored, so
// "xmodel" and "- model" both work. In later_flag_replaces the word boat is dropped without an
// error, though no boat.dat exists.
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

struct Model_Case {
  const char* Name;
  std::vector<std::string> Words;
  std::vector<std::string> Files;  // there before the run, each holding "0 <its name>"
  std::string Model_File;          // the file read, or the one the failure names
  std::string MPD_File;
  bool Not_Utf8 = false;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Model_Case& c, std::ostream* out) { *out << c.Name; }

class Name_Derivation : public ::testing::TestWithParam<Model_Case> {};

bool Holds(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// A model file that exists is read and bundled; without one the run fails
// naming the file and leaves every file as it was.
TEST_P(Name_Derivation, TheModelFileIsReadOrTheRunFailsNamingIt) {
  // The row itself decides the branch: when Model_File is among the files created the run must
  // succeed, otherwise it must fail. A misspelt Model_File in a new row therefore turns it into a
  // failure case.
  const Model_Case& c = GetParam();
  if (Target_Is_Windows() && c.Not_Utf8) {
    GTEST_SKIP() << "A Windows command line is UTF-16: bytes that are not UTF-8 cannot reach the "
                    "program (wine turns them into U+FFFD).";
  }
  Temporary_Directory directory;
  for (const std::string& file : c.Files) {
    // Creates models for "models/car.ldr". For a plain name the parent is the temporary directory,
    // which exists already, and the call changes nothing.
    fs::create_directories(fs::path(directory / file).parent_path());
    // Each file holds its own name, so the document tells which one was read: dat_wins_over_ldr
    // must give "0 car.dat", not "0 car.ldr".
    Write_File(directory / file, "0 " + file + "\n");
  }
  auto expected_files = Snapshot(directory.Path());
  const Run_Result result = Run_Tessaro(directory.Path().string(), c.Words);
  if (Holds(c.Files, c.Model_File)) {
    EXPECT_EQ(result.Standard_Error, Model_Run(c.Model_File, c.MPD_File));
    EXPECT_EQ(result.Standard_Output, "");
    EXPECT_EQ(result.Exit_Status, 0);
    expected_files[c.MPD_File] = Crlf("0 FILE " + c.Model_File + "\n0 " + c.Model_File + "\n");
  } else {
    // Expected only when the document is there already and -overwrite is absent. In this table
    // just missing_with_old_document meets both conditions.
    const std::string existing_file_line =
        Holds(c.Files, c.MPD_File) && !Holds(c.Words, "-overwrite") ? Existing_File_Line(c.MPD_File)
                                                                    : "";
    EXPECT_EQ(result.Standard_Error, Announcement(c.Model_File, c.MPD_File) + existing_file_line +
                                         Scanning({}) + Undocumented);
    EXPECT_EQ(result.Standard_Output,
              Expected_Report(result.Standard_Output, "TESSARO.IO.NAME_ERROR", c.Model_File,
                              "No such file or directory"));
    EXPECT_EQ(result.Exit_Status, 1);
  }
  // Covers contents as well as names: a missing model must leave an old car.mpd with its text,
  // with -overwrite too, and must not leave a new, empty document behind.
  EXPECT_EQ(Snapshot(directory.Path()), expected_files);
}

// The rows fix how both names come from the word, which is put in lower case. Text after the first
// ".dat" is cut, so "old.dat.files" gives old.dat and old.mpd, while "update" has no dot before
// its dat and stays whole. A word ending in .ldr is not cut there, so "old.dat.ldr" gives
// old.dat.mpd. Without an extension .dat is preferred to .ldr, and a failure names the .dat file.
// With .ldr written out there is no falling back to car.dat.
INSTANTIATE_TEST_SUITE_P(
    Names, Name_Derivation,
    ::testing::Values(
        Model_Case{
            "upper_with_extension", {"-model", "CAR.DAT"}, {"car.dat"}, "car.dat", "car.mpd"},
        Model_Case{"plain", {"-model", "car"}, {"car.dat"}, "car.dat", "car.mpd"},
        Model_Case{"capital", {"-model", "Car"}, {"car.dat"}, "car.dat", "car.mpd"},
        Model_Case{
            "cut_at_first_dat", {"-model", "old.dat.files"}, {"old.dat"}, "old.dat", "old.mpd"},
        Model_Case{
            "dat_inside_word", {"-model", "update"}, {"update.dat"}, "update.dat", "update.mpd"},
        Model_Case{"latin1_capital",
                   {"-model", "\xC4uto"},
                   {"\xE4uto.dat"},
                   "\xE4uto.dat",
                   "\xE4uto.mpd",
                   true},
        Model_Case{"utf8_capital",
                   {"-model", "\xC3\x84uto"},
                   {"\xC3\xA4uto.dat"},
                   "\xC3\xA4uto.dat",
                   "\xC3\xA4uto.mpd"},
        Model_Case{"ldr", {"-model", "car.ldr"}, {"car.ldr"}, "car.ldr", "car.mpd"},
        Model_Case{"ldr_in_capitals", {"-model", "CAR.LDR"}, {"car.ldr"}, "car.ldr", "car.mpd"},
        Model_Case{"ldr_without_extension", {"-model", "car"}, {"car.ldr"}, "car.ldr", "car.mpd"},
        Model_Case{
            "dat_wins_over_ldr", {"-model", "car"}, {"car.dat", "car.ldr"}, "car.dat", "car.mpd"},
        Model_Case{"ldr_in_directory",
                   {"-model", "models/car.ldr"},
                   {"models/car.ldr"},
                   "models/car.ldr",
                   "models/car.mpd"},
        Model_Case{"ldr_word_not_cut_at_dat",
                   {"-model", "old.dat.ldr"},
                   {"old.dat.ldr"},
                   "old.dat.ldr",
                   "old.dat.mpd"},
        Model_Case{"missing", {"-model", "car"}, {}, "car.dat", "car.mpd"},
        Model_Case{
            "missing_ldr_beside_dat", {"-model", "car.ldr"}, {"car.dat"}, "car.ldr", "car.mpd"},
        Model_Case{
            "missing_with_old_document", {"-model", "car"}, {"car.mpd"}, "car.dat", "car.mpd"},
        Model_Case{"missing_with_old_document_overwrite",
                   {"-model", "car", "-overwrite"},
                   {"car.mpd"},
                   "car.dat",
                   "car.mpd"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A plain TEST can use this suite name because the rows above run under Names/Name_Derivation.
// GoogleTest does not accept different fixture classes within one suite.
TEST(Name_Derivation, DirectoryPartsStayAndTheDocumentLiesBesideTheModel) {
  Temporary_Directory directory;
  fs::create_directory(directory.Path() / "models");
  Write_File(directory / "models/car.dat", "0 car\n");
  const Run_Result result = Run_Tessaro(directory.Path().string(), {"-model", "models/Car"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Read_File(directory / "models/car.mpd"), "0 FILE models/car.dat\r\n0 car\r\n");
}

// The messages and the section header keep the backslash as typed, while the model is read from
// the directory models and the document is written there.
TEST(Name_Derivation, BackslashesFindTheModelInItsDirectory) {
  Temporary_Directory directory;
  fs::create_directory(directory.Path() / "models");
  Write_File(directory / "models/car.dat", "0 car\n");
  const Run_Result result = Run_Tessaro(directory.Path().string(), {"-model", "models\\car"});
  EXPECT_EQ(result.Standard_Error, Progress("models\\car", {"models\\car.dat"}));
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Read_File(directory / "models/car.mpd"), "0 FILE models\\car.dat\r\n0 car\r\n");
}

// The log is opened although the words then fail as arguments. Put first, -errorlog is not a valid
// first argument; put last, it and its file name count as further fields of -model. Each order
// thus has its own explanation.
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
    // The old text is absent from the expected log, so the comparison also checks that the log is
    // replaced and not appended to.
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
  // Both texts share one stream here, so their order shows: explanation and help first, then the
  // raised line. Error text held back in a buffer until the end would land behind it.
  EXPECT_EQ(result.Standard_Output, First_Argument + "\r\n" + Help_Text() + Argument_Error);
  EXPECT_EQ(result.Standard_Error, "");
  EXPECT_EQ(result.Exit_Status, 1);
}

TEST(Error_Log, ALogThatCannotBeCreatedEndsTheRunBeforeItStarts) {
  Temporary_Directory directory;
  const Run_Result result =
      Run_Tessaro(directory.Path().string(), {"-errorlog", "nodir/log.txt", "-model", "car"});
  // With a log that opens, these words end in First_Argument, as in ReceivesTheErrorChannel. Here
  // the report on the log is the whole output, and the arguments are not reported on.
  EXPECT_EQ(result.Standard_Output,
            Report("TESSARO.IO.NAME_ERROR", "nodir/log.txt: No such file or directory"));
  EXPECT_EQ(result.Standard_Error, "");
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_TRUE(Snapshot(directory.Path()).empty());
}

}  // namespace
}  // namespace Tessaro::Testing
