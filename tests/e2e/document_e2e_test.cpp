// Whole runs: scanning, the document, and the choice of the output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_tessaro.hpp"
#include "test_files.hpp"

namespace Tessaro::Testing {
namespace {

namespace fs = std::filesystem;

// A run's error channel for a model, the files scanned and the files added.
std::string Progress(const std::string& model, const std::vector<std::string>& files,
                     const std::string& after_announcement = "") {
  std::string text = "Collecting \"" + model + ".dat\" and it's  submodels into \"" + model +
                     ".mpd\"...\n" + after_announcement + "Scanning LDraw files...\n";
  for (const auto& file : files) text += "Scanning \"" + file + "\"... Done.\n";
  text += "Collecting the LDraw files...\n";
  for (const auto& file : files) text += "Adding \"" + file + " to the MPD file.\n";
  return Crlf(text + "Done.\n");
}

class Run_In_Directory : public ::testing::Test {
protected:
  void File(const std::string& name, const std::string& bytes) {
    Write_File(Directory / name, bytes);
  }
  Run_Result Run(const std::vector<std::string>& words) {
    return Run_Tessaro(Directory.Path().string(), words);
  }
  std::string Document(const std::string& name = "car.mpd") { return Read_File(Directory / name); }

  Temporary_Directory Directory;
};

TEST_F(Run_In_Directory, CollectsTheModelAndItsExistingSubfiles) {
  File("car.dat",
       "0 Car\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 Wheel.DAT\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
  File("wheel.dat", "0 Wheel\n2 24 0 0 0 1 1 1\n");
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat", "wheel.dat"}));
  EXPECT_EQ(result.Standard_Output, "");
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Document(), Crlf("0 FILE car.dat\n0 Car\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 Wheel.DAT\n"
                             "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
                             "0 FILE wheel.dat\n0 Wheel\n2 24 0 0 0 1 1 1\n"));
}

TEST_F(Run_In_Directory, ScansBreadthFirstAndEachFileOnce) {
  File("model.dat", "1 0 0 0 0 1 0 0 0 1 0 0 0 1 a.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 b.dat\n");
  File("a.dat", "1 0 0 0 0 1 0 0 0 1 0 0 0 1 c.dat\n");
  File("b.dat", "1 0 0 0 0 1 0 0 0 1 0 0 0 1 a.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 model.dat\n");
  File("c.dat", "0 c\n");
  const Run_Result result = Run({"-model", "model"});
  EXPECT_EQ(result.Standard_Error, Progress("model", {"model.dat", "a.dat", "b.dat", "c.dat"}));
  EXPECT_EQ(
      Document("model.mpd"),
      Crlf(
          "0 FILE model.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 a.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 b.dat\n"
          "0 FILE a.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 c.dat\n"
          "0 FILE b.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 a.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 model.dat\n"
          "0 FILE c.dat\n0 c\n"));
}

TEST_F(Run_In_Directory, AModelThatRefersToItselfIsScannedOnce) {
  File("car.dat", "1 16 0 0 0 1 0 0 0 1 0 0 0 1 car.dat\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 CAR.DAT\n");
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat"}));
  EXPECT_EQ(Document(), Crlf("0 FILE car.dat\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 car.dat\n"
                             "1 16 0 0 0 1 0 0 0 1 0 0 0 1 CAR.DAT\n"));
}

TEST_F(Run_In_Directory, AMissingModelGivesAnEmptyDocument) {
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Standard_Error, Progress("car", {}));
  EXPECT_EQ(result.Standard_Output, "");
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Document(), "\r\n");
}

TEST_F(Run_In_Directory, AnExistingDocumentIsKeptAndTheNewOneGoesToStandardOutput) {
  File("car.dat", "0 Car\n");
  File("car.mpd", "old document\n");
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat"},
                                            "There is allready a file named \"car.mpd\". The data "
                                            "are written to standard output "
                                            "instead. Please use the -overwrite argument if you "
                                            "want to overwrite the existing file.\n"));
  EXPECT_EQ(result.Standard_Output, "0 FILE car.dat\r\n0 Car\r\n");
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Document(), "old document\n");
}

TEST_F(Run_In_Directory, AnEmptyDocumentOnStandardOutputIsNothingAtAll) {
  File("car.mpd", "old");
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Standard_Output, "");
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Document(), "old");
}

TEST_F(Run_In_Directory, OverwriteReplacesAnExistingDocument) {
  File("car.dat", "0 Car\n");
  File("car.mpd", "old document that is longer than the new one\n");
  const Run_Result result = Run({"-model", "car", "-overwrite"});
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat"}));
  EXPECT_EQ(result.Standard_Output, "");
  EXPECT_EQ(Document(), "0 FILE car.dat\r\n0 Car\r\n");
}

TEST_F(Run_In_Directory, FileMetaCommandsAreDisarmedAndOthersCopied) {
  File("car.dat",
       "0 FILE x\n0 file y\n   0 FILE z   \n0  FILE two blanks\n0 NOFILE\n0 FILEX\n0 FILE\n\t0 "
       "FILE tab\n"
       "1 16 0 0 0 1 0 0 0 1 0 0 0 1 sub.dat\n");
  File("sub.dat", "0 FiLe sub.dat\n");
  Run({"-model", "car"});
  EXPECT_EQ(Document(),
            Crlf("0 FILE car.dat\n0 Was: 0 FILE x\n0 Was: 0 file y\n0 Was:    0 FILE z   \n"
                 "0  FILE two blanks\n0 NOFILE\n0 FILEX\n0 Was: 0 FILE\n\t0 FILE tab\n"
                 "1 16 0 0 0 1 0 0 0 1 0 0 0 1 sub.dat\n0 FILE sub.dat\n0 Was: 0 FiLe sub.dat\n"));
}

TEST_F(Run_In_Directory, LineEndsOfEveryKindGiveTheSameSection) {
  File("car.dat", "1 0 0 0 0 1 0 0 0 1 0 0 0 1 lf.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 crlf.dat\n");
  File("lf.dat", "0 a\n\n0 b\n\n");
  File("crlf.dat", "0 a\r\n\r\n0 b\r\n\r\n");
  Run({"-model", "car"});
  const std::string body = "0 a\r\n\r\n0 b\r\n";
  EXPECT_EQ(Document(), Crlf("0 FILE car.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 lf.dat\n"
                             "1 0 0 0 0 1 0 0 0 1 0 0 0 1 crlf.dat\n") +
                            "0 FILE lf.dat\r\n" + body + "0 FILE crlf.dat\r\n" + body);
}

TEST_F(Run_In_Directory, AnEmptyFileGivesItsHeaderOnly) {
  File("car.dat", "1 0 0 0 0 1 0 0 0 1 0 0 0 1 empty.dat\n");
  File("empty.dat", "");
  Run({"-model", "car"});
  EXPECT_EQ(Document(),
            Crlf("0 FILE car.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 empty.dat\n0 FILE empty.dat\n"));
}

TEST_F(Run_In_Directory, NamesAreTakenAfterTheLastBlankInLowerCase) {
  File("car.dat",
       "1 0 0 0 0 1 0 0 0 1 0 0 0 1 My Part.dat\n"  // part.dat
       "1 0 0 0 0 1 0 0 0 1 0 0 0 1\tTab.dat\n");   // "1\ttab.dat": no file
  File("part.dat", "0 part\n");
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Document(), Crlf("0 FILE car.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 My Part.dat\n"
                             "1 0 0 0 0 1 0 0 0 1 0 0 0 1\tTab.dat\n0 FILE part.dat\n0 part\n"));
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat", "part.dat"}));
}

TEST_F(Run_In_Directory, NamesAreBytesWithTheirControlAndNonAsciiCharacters) {
  if (Target_Is_Windows()) {
    GTEST_SKIP() << "Windows file names cannot hold a CR, and a Windows program sees names in its "
                    "ANSI code page rather than as these bytes.";
  }
  File("car.dat",
       "1 0 0 0 0 1 0 0 0 1 0 0 0 1 cr.dat\r\r\n"               // "cr.dat\r"
       "  1 0 0 0 0 1 0 0 0 1 0 0 0 1 \xC4RGER.DAT  \n"         // Latin-1 capital
       "1 0 0 0 0 1 0 0 0 1 0 0 0 1 \xC3\x89T\xC3\x89.DAT\n");  // UTF-8 capitals
  File("cr.dat\r", "0 cr\n");
  File("\xE4rger.dat", "0 latin1\n");
  File("\xC3\xA9t\xC3\xA9.dat", "0 utf8\n");
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Exit_Status, 0);
  const std::string document = Document();
  EXPECT_NE(document.find("0 FILE cr.dat\r\r\n0 cr\r\n"), std::string::npos);
  EXPECT_NE(document.find("0 FILE \xE4rger.dat\r\n0 latin1\r\n"), std::string::npos);
  EXPECT_NE(document.find("0 FILE \xC3\xA9t\xC3\xA9.dat\r\n0 utf8\r\n"), std::string::npos);
  EXPECT_EQ(result.Standard_Error,
            Progress("car", {"car.dat", "cr.dat\r", "\xE4rger.dat", "\xC3\xA9t\xC3\xA9.dat"}));
}

// LDraw names ignore letter case: a file is found whatever the case of its name
// on disk, while the document and the messages keep the name as formed.
struct Letter_Case_Case {
  const char* Name;
  std::vector<std::string> Tree;  // a name ending in '/' is a directory
  std::string Model;              // the -model word
  std::string Document;           // where the document is created
  std::string Sections;           // the document after the model's section
  std::vector<std::string> Scanned;
  bool Needs_Case_Sensitive_Names;  // two names that differ in case only
};

void PrintTo(const Letter_Case_Case& c, std::ostream* out) { *out << c.Name; }

class Letter_Case : public ::testing::TestWithParam<Letter_Case_Case> {};

// Every model of the table refers to the same four names.
const std::string Model_Body =
    "1 0 0 0 0 1 0 0 0 1 0 0 0 1 Wheel.DAT\n"
    "1 0 0 0 0 1 0 0 0 1 0 0 0 1 parts\\S\\Stud.dat\n"
    "1 0 0 0 0 1 0 0 0 1 0 0 0 1 sub.dat\n"
    "1 0 0 0 0 1 0 0 0 1 0 0 0 1 none.dat\n";

TEST_P(Letter_Case, FilesAreFoundWhateverTheirCaseOnDisk) {
  const Letter_Case_Case& c = GetParam();
  if (c.Needs_Case_Sensitive_Names && Target_Is_Windows()) {
    GTEST_SKIP() << "Windows file names cannot differ in letter case only.";
  }
  Temporary_Directory directory;
  for (const std::string& entry : c.Tree) {
    const fs::path path = directory.Path() / entry;
    fs::create_directories(entry.back() == '/' ? path : path.parent_path());
    if (entry.back() != '/') Write_File(path.string(), "0 " + entry + "\n" + Model_Body);
  }
  const Run_Result result = Run_Tessaro(directory.Path().string(), {"-model", c.Model});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Output, "");
  const std::string model_file = c.Scanned.front();
  const std::string model = model_file.substr(0, model_file.size() - 4);
  EXPECT_EQ(result.Standard_Error, Progress(model, c.Scanned));
  EXPECT_EQ(Read_File(directory / c.Document), Crlf(c.Sections));
}

std::string Section(const std::string& formed, const std::string& on_disk) {
  return "0 FILE " + formed + "\n0 " + on_disk + "\n" + Model_Body;
}

INSTANTIATE_TEST_SUITE_P(
    Trees, Letter_Case,
    ::testing::Values(
        Letter_Case_Case{"mixed_case_model_and_subfile",
                         {"Car.dat", "WHEEL.dat"},
                         "Car",
                         "car.mpd",
                         Section("car.dat", "Car.dat") + Section("wheel.dat", "WHEEL.dat"),
                         {"car.dat", "wheel.dat"},
                         false},
        Letter_Case_Case{
            "mixed_case_directories_through_backslashes",
            {"car.dat", "Parts/s/STUD.DAT"},
            "car",
            "car.mpd",
            Section("car.dat", "car.dat") + Section("parts\\s\\stud.dat", "Parts/s/STUD.DAT"),
            {"car.dat", "parts\\s\\stud.dat"},
            false},
        Letter_Case_Case{"lower_case_wins_over_capitals",
                         {"car.dat", "Sub.dat", "sub.dat"},
                         "car",
                         "car.mpd",
                         Section("car.dat", "car.dat") + Section("sub.dat", "sub.dat"),
                         {"car.dat", "sub.dat"},
                         true},
        Letter_Case_Case{"first_in_byte_order",
                         {"car.dat", "sUB.dat", "Sub.dat", "SUB.dat"},
                         "car",
                         "car.mpd",
                         Section("car.dat", "car.dat") + Section("sub.dat", "SUB.dat"),
                         {"car.dat", "sub.dat"},
                         true},
        Letter_Case_Case{"nothing_matches",
                         {"car.dat", "nonee.dat", "none.ldr"},
                         "car",
                         "car.mpd",
                         Section("car.dat", "car.dat"),
                         {"car.dat"},
                         false},
        Letter_Case_Case{"document_beside_the_model_found",
                         {"Models/CAR.dat"},
                         "models/car",
                         "Models/car.mpd",
                         Section("models/car.dat", "Models/CAR.dat"),
                         {"models/car.dat"},
                         false}),
    [](const auto& info) { return std::string(info.param.Name); });

// A backslash is a separator on Windows; elsewhere it may be part of a name,
// and a file of the literal name wins over the directory path.
TEST_F(Run_In_Directory, ALiteralBackslashNameWinsWhereBackslashIsNoSeparator) {
  if (Target_Is_Windows()) GTEST_SKIP() << "Windows file names cannot hold a backslash.";
  fs::create_directory(Directory.Path() / "models");
  File("car.dat", "1 0 0 0 0 1 0 0 0 1 0 0 0 1 models\\sub.dat\n");
  File("models\\sub.dat", "0 literal\n");
  File("models/sub.dat", "0 in directory\n");
  Run({"-model", "car"});
  EXPECT_EQ(Document(), Crlf("0 FILE car.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 models\\sub.dat\n"
                             "0 FILE models\\sub.dat\n0 literal\n"));
}

TEST_F(Run_In_Directory, ReferencesAreLookedUpFromTheCurrentDirectory) {
  fs::create_directory(Directory.Path() / "models");
  File("models/car.dat",
       "1 0 0 0 0 1 0 0 0 1 0 0 0 1 sub.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 models\\Sub.dat\n");
  File("models/sub.dat", "0 inner\n");
  File("sub.dat", "0 outer\n");
  Run({"-model", "models/car"});
  EXPECT_EQ(Document("models/car.mpd"),
            Crlf("0 FILE models/car.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 sub.dat\n"
                 "1 0 0 0 0 1 0 0 0 1 0 0 0 1 models\\Sub.dat\n"
                 "0 FILE sub.dat\n0 outer\n0 FILE models\\sub.dat\n0 inner\n"));
}

TEST_F(Run_In_Directory, AModelThatNamesItsOwnDocumentGetsItsHeaderOnly) {
  File("car.dat", "1 0 0 0 0 1 0 0 0 1 0 0 0 1 car.mpd\n0 end\n");
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat", "car.mpd"}));
  EXPECT_EQ(Document(),
            Crlf("0 FILE car.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 car.mpd\n0 end\n0 FILE car.mpd\n"));
}

TEST_F(Run_In_Directory, AFileAlreadyInMultiPartFormBecomesOneSection) {
  File("car.dat",
       "0 FILE main.ldr\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 part.ldr\n0 FILE part.ldr\n0 part\n");
  Run({"-model", "car"});
  EXPECT_EQ(Document(),
            Crlf("0 FILE car.dat\n0 Was: 0 FILE main.ldr\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 part.ldr\n"
                 "0 Was: 0 FILE part.ldr\n0 part\n"));
}

}  // namespace
}  // namespace Tessaro::Testing
