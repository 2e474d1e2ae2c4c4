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

// The model names 3001.dat, which has no file here: a missing name costs neither a progress line
// nor a section, does not change the exit status, and its reference line is copied as it stands.
// Wheel.DAT is found as wheel.dat and its header carries the lower-case name, while the reference
// line keeps its capitals.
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
  // Both names are known already when b.dat is scanned, a.dat as a sibling and model.dat as the
  // root of a cycle. Neither may be queued again, or the run would not end.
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

// Names are compared in lower case, so CAR.DAT is car.dat again. Both reference lines stay in the
// section, but no second section follows.
TEST_F(Run_In_Directory, AModelThatRefersToItselfIsScannedOnce) {
  File("car.dat", "1 16 0 0 0 1 0 0 0 1 0 0 0 1 car.dat\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 CAR.DAT\n");
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat"}));
  EXPECT_EQ(Document(), Crlf("0 FILE car.dat\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 car.dat\n"
                             "1 16 0 0 0 1 0 0 0 1 0 0 0 1 CAR.DAT\n"));
}

// Sub-files are named as their references name them, whatever the extension.
TEST_F(Run_In_Directory, AnLdrModelBundlesItsLdrAndDatSubfiles) {
  // wheel.dat is named by the model and by chassis.ldr, and gets one section. It comes after
  // chassis.ldr because the model's own references are queued first, in line order.
  File("car.ldr",
       "0 Car\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 Chassis.LDR\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 wheel.dat\n"
       "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
  File("chassis.ldr", "0 Chassis\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 wheel.dat\n");
  File("wheel.dat", "0 Wheel\n");
  // No car.dat exists, so the bare word has to lead to car.ldr, and both words must give the same
  // messages and bytes. The second round finds the car.mpd of the first; without -overwrite its
  // document would go to standard output and leave nothing new to compare.
  for (const std::string word : {"car", "car.ldr"}) {
    const Run_Result result = Run({"-model", word, "-overwrite"});
    EXPECT_EQ(result.Standard_Error, Progress("car", {"car.ldr", "chassis.ldr", "wheel.dat"}))
        << word;
    EXPECT_EQ(result.Exit_Status, 0) << word;
    EXPECT_EQ(Document(),
              Crlf("0 FILE car.ldr\n0 Car\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 Chassis.LDR\n"
                   "1 4 0 0 0 1 0 0 0 1 0 0 0 1 wheel.dat\n"
                   "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
                   "0 FILE chassis.ldr\n0 Chassis\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 wheel.dat\n"
                   "0 FILE wheel.dat\n0 Wheel\n"))
        << word;
  }
}

// Finding an old document is no failure: the status stays 0, the messages gain one line about the
// existing file, and standard output holds the document's bytes and nothing else.
TEST_F(Run_In_Directory, AnExistingDocumentIsKeptAndTheNewOneGoesToStandardOutput) {
  File("car.dat", "0 Car\n");
  File("car.mpd", "old document\n");
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat"}, Existing_File_Line()));
  EXPECT_EQ(result.Standard_Output, "0 FILE car.dat\r\n0 Car\r\n");
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Document(), "old document\n");
}

TEST_F(Run_In_Directory, OverwriteReplacesAnExistingDocument) {
  File("car.dat", "0 Car\n");
  // Longer than the new document on purpose: if the new bytes were laid over the old ones without
  // cutting the rest, the tail of this line would show in the comparison.
  File("car.mpd", "old document that is longer than the new one\n");
  const Run_Result result = Run({"-model", "car", "-overwrite"});
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat"}));
  EXPECT_EQ(result.Standard_Output, "");
  EXPECT_EQ(Document(), "0 FILE car.dat\r\n0 Car\r\n");
}

// In a file that is not multi-part (its first line opens no block); a file
// whose first line does is multi-part, and its first header is the section's.
TEST_F(Run_In_Directory, FileMetaCommandsAreDisarmedAndOthersCopied) {
  // Spaces around a line are ignored in the check but kept in the copy, so "   0 FILE z   "
  // becomes "0 Was:    0 FILE z   ". A bare "0 FILE" without a name is disarmed too. A second
  // blank after the 0, a leading tab, and the words NOFILE and FILEX each keep a line from
  // counting as a header, and it is copied unchanged.
  File("car.dat",
       "0 Car\n0 FILE x\n0 file y\n   0 FILE z   \n0  FILE two blanks\n0 NOFILE\n0 FILEX\n0 "
       "FILE\n\t0 FILE tab\n"
       "1 16 0 0 0 1 0 0 0 1 0 0 0 1 sub.dat\n");
  // The first line is a header, in mixed case, so this file is multi-part: the line is neither
  // disarmed nor copied below an added header, but comes out once as "0 FILE sub.dat".
  File("sub.dat", "0 FiLe sub.dat\n");
  Run({"-model", "car"});
  EXPECT_EQ(Document(),
            Crlf("0 FILE car.dat\n0 Car\n0 Was: 0 FILE x\n0 Was: 0 file y\n0 Was:    0 FILE z   \n"
                 "0  FILE two blanks\n0 NOFILE\n0 FILEX\n0 Was: 0 FILE\n\t0 FILE tab\n"
                 "1 16 0 0 0 1 0 0 0 1 0 0 0 1 sub.dat\n0 FILE sub.dat\n"));
}

// Only one empty line at the very end is dropped. In "0 a\n\n0 b\n\n" what remains after "0 b\n"
// is a lone line end, which ends the section, while the empty line between a and b is content and
// stays.
TEST_F(Run_In_Directory, LineEndsOfEveryKindGiveTheSameSection) {
  File("car.dat", "1 0 0 0 0 1 0 0 0 1 0 0 0 1 lf.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 crlf.dat\n");
  File("lf.dat", "0 a\n\n0 b\n\n");
  File("crlf.dat", "0 a\r\n\r\n0 b\r\n\r\n");
  Run({"-model", "car"});
  const std::string body = "0 a\r\n\r\n0 b\r\n";
  // The body is spelt with CR LF already, so it stays outside Crlf, which would put a second CR
  // before each LF.
  EXPECT_EQ(Document(), Crlf("0 FILE car.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 lf.dat\n"
                             "1 0 0 0 0 1 0 0 0 1 0 0 0 1 crlf.dat\n") +
                            "0 FILE lf.dat\r\n" + body + "0 FILE crlf.dat\r\n" + body);
}

// An empty file is there, unlike a missing one, so it gets a header with no line below it.
TEST_F(Run_In_Directory, AnEmptyFileGivesItsHeaderOnly) {
  File("car.dat", "1 0 0 0 0 1 0 0 0 1 0 0 0 1 empty.dat\n");
  File("empty.dat", "");
  Run({"-model", "car"});
  EXPECT_EQ(Document(),
            Crlf("0 FILE car.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 empty.dat\n0 FILE empty.dat\n"));
}

// A name is all after the fourteenth field, spaces and runs of them kept;
// a shorter line names what follows its last space.
TEST_F(Run_In_Directory, NamesAfterTheFourteenthFieldKeepTheirSpaces) {
  // Only spaces separate fields. In the last line the tab glues "1" and "Tab.dat" into the
  // fourteenth field, so nothing follows it and the rule for shorter lines applies. In the second
  // line the spaces around the name are trimmed, while the two inside it belong to the name.
  File("car.dat",
       "1 0 0 0 0 1 0 0 0 1 0 0 0 1 My Part.dat\n"       // "my part.dat"
       "1 0 0 0 0 1 0 0 0 1 0 0 0 1  Model  #1.ldr  \n"  // "model  #1.ldr"
       "1 My Part.dat\n"                                 // "part.dat"
       "1 0 0 0 0 1 0 0 0 1 0 0 0 1\tTab.dat\n");        // "1\ttab.dat": no file
  File("my part.dat", "0 mine\n");
  File("model  #1.ldr", "0 model\n");
  File("part.dat", "0 part\n");
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Document(), Crlf("0 FILE car.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 My Part.dat\n"
                             "1 0 0 0 0 1 0 0 0 1 0 0 0 1  Model  #1.ldr  \n1 My Part.dat\n"
                             "1 0 0 0 0 1 0 0 0 1 0 0 0 1\tTab.dat\n"
                             "0 FILE my part.dat\n0 mine\n0 FILE model  #1.ldr\n0 model\n"
                             "0 FILE part.dat\n0 part\n"));
  EXPECT_EQ(result.Standard_Error,
            Progress("car", {"car.dat", "my part.dat", "model  #1.ldr", "part.dat"}));
}

TEST_F(Run_In_Directory, NamesAreBytesWithTheirControlCharacters) {
  if (Target_Is_Windows()) GTEST_SKIP() << "Windows file names cannot hold a CR.";
  // Of the two CRs only the last belongs to the line end; the first is part of the name, in the
  // lookup as well as in the header and the messages.
  File("car.dat", "1 0 0 0 0 1 0 0 0 1 0 0 0 1 cr.dat\r\r\n");  // "cr.dat\r"
  File("cr.dat\r", "0 cr\n");
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(Document(), Crlf("0 FILE car.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 cr.dat\r\n"
                             "0 FILE cr.dat\r\n0 cr\n"));
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat", "cr.dat\r"}));
}

// Names in UTF-8, the encoding of LDraw files, find the same files and come
// out as the same bytes everywhere; on Windows too, where the file API
// speaks UTF-16. A name that is not UTF-8 (Latin-1, from an older model) is
// found on Windows through the ANSI code page, as Windows-1252 spells it;
// elsewhere its bytes are the name.
TEST_F(Run_In_Directory, NonAsciiNamesAreTheSameBytesInAndOut) {
  const std::string ue = "\xC3\xBC", Ue = "\xC3\x9C", e = "\xC3\xA9", E = "\xC3\x89";
  const std::string model = "w\xC3\xA4gen";  // from -model W\xC3\xA4gen
  // The names below differ in what lower-casing has to do: here nothing changes, the next two hold
  // capitals of two bytes each, such as \xC3\x9C, which becomes \xC3\xBC, and the last is a single
  // byte that is not valid UTF-8, \xC4, which becomes \xE4.
  const std::string small = "r" + ue + "cken.dat";
  const std::string capital = Ue + "berrollb" + ue + "gel.dat";
  const std::string capitals = E + "T" + E + ".DAT";
  const std::string latin1 = "\xC4RGER.DAT";
  const std::string references = "0 Model\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 " + small +
                                 "\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 " + capital +
                                 "\n  1 16 0 0 0 1 0 0 0 1 0 0 0 1 " + capitals +
                                 "  \n1 16 0 0 0 1 0 0 0 1 0 0 0 1 " + latin1 + "\n";
  // The files are stored under their lower-case names, so each capital in a reference has to be
  // folded before its file is found. The references themselves are copied with their capitals and
  // outer spaces.
  File(model + ".dat", references);
  File(small, "0 small\n");
  File(ue + "berrollb" + ue + "gel.dat", "0 capital\n");
  File(e + "t" + e + ".dat", "0 capitals\n");
  // Windows-1252 reads the Latin-1 byte as the same letter, which wine stores
  // in UTF-8.
  File(Target_Is_Windows() ? "\xC3\xA4rger.dat" : "\xE4rger.dat", "0 latin1\n");
  const Run_Result result = Run({"-model", "W\xC3\xA4gen"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Output, "");
  // The last name is the single byte \xE4 on every target, even where the file on disk is spelt in
  // UTF-8: headers and messages follow the reference, not the disk.
  const std::vector<std::string> sections = {model + ".dat", small,
                                             ue + "berrollb" + ue + "gel.dat", e + "t" + e + ".dat",
                                             "\xE4rger.dat"};
  EXPECT_EQ(result.Standard_Error, Progress(model, sections));
  EXPECT_EQ(Document(model + ".mpd"),
            Crlf("0 FILE " + sections[0] + "\n" + references + "0 FILE " + sections[1] +
                 "\n0 small\n0 FILE " + sections[2] + "\n0 capital\n0 FILE " + sections[3] +
                 "\n0 capitals\n0 FILE " + sections[4] + "\n0 latin1\n"));
}

// Beyond 260 characters the plain form of a Windows name fails; the long
// form takes it, for the model, its references and the document alike.
TEST_F(Run_In_Directory, NamesLongerThan260CharactersWork) {
  // Each round adds 42 characters, 40 letters, a digit and a slash, so eight make 336, and the
  // part's name of 25 brings it to 361. Every single component stays short, so only the length of
  // the whole path is put to the test.
  std::string directories;
  for (int i = 0; i < 8; ++i)
    directories += "a_directory_with_a_name_of_forty_letters" + std::to_string(i) + "/";
  fs::create_directories(Directory.Path() / directories);
  const std::string model = directories + "model";
  const std::string part = directories + "part_with_a_long_name.dat";
  ASSERT_GT(part.size(), 260u);
  File(model + ".dat", "1 16 0 0 0 1 0 0 0 1 0 0 0 1 " + part + "\n");
  File(part, "0 part\n");
  const Run_Result result = Run({"-model", model});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress(model, {model + ".dat", part}));
  EXPECT_EQ(Document(model + ".mpd"),
            Crlf("0 FILE " + model + ".dat\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 " + part + "\n0 FILE " +
                 part + "\n0 part\n"));
  // An existing document is not replaced without -overwrite, however long its name.
  const Run_Result again = Run({"-model", model});
  EXPECT_EQ(again.Exit_Status, 0);
  // The part's header on standard output shows that the second run saw the document of the first
  // under its long name and sent its own elsewhere.
  EXPECT_NE(again.Standard_Output.find("0 FILE " + part + "\r\n"), std::string::npos);
}

// LDraw names ignore letter case: a file is found whatever the case of its name
// on disk, while the document and the messages keep the name as formed.
struct Letter_Case_Case {
  // Also the suffix of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* Name;
  std::vector<std::string> Tree;  // a name ending in '/' is a directory
  std::string Model;              // the -model word
  std::string Document;           // where the document is created
  std::string Sections;           // the document after the model's section
  // Names as formed, in scanning order. The model's file must come first, with an extension of
  // three letters: the test cuts its last four characters to get the model's name.
  std::vector<std::string> Scanned;
  bool Needs_Case_Sensitive_Names;  // two names that differ in case only
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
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
    // The first line of each file is its own path on disk. When several spellings could answer a
    // reference, the copied section shows which of them was opened.
    if (entry.back() != '/') Write_File(path.string(), "0 " + entry + "\n" + Model_Body);
  }
  const Run_Result result = Run_Tessaro(directory.Path().string(), {"-model", c.Model});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Output, "");
  // The messages use the name as formed, whatever the -model word or the disk says: for the word
  // "Car" they name car.dat and car.
  const std::string model_file = c.Scanned.front();
  const std::string model = model_file.substr(0, model_file.size() - 4);
  EXPECT_EQ(result.Standard_Error, Progress(model, c.Scanned));
  // The whole document is compared, the model's section included. On a file system that tells case
  // apart, reading it under c.Document also checks the directory it was created in.
  EXPECT_EQ(Read_File(directory / c.Document), Crlf(c.Sections));
}

// The two names may differ: Section("sub.dat", "SUB.dat") gives the header "0 FILE sub.dat" above
// the line "0 SUB.dat".
std::string Section(const std::string& formed, const std::string& on_disk) {
  return "0 FILE " + formed + "\n0 " + on_disk + "\n" + Model_Body;
}

// Capitals sort before small letters in ASCII, so without an exact sub.dat the order is SUB.dat,
// Sub.dat, sUB.dat and the first is taken. The files nonee.dat and none.ldr are near misses for
// none.dat and must not match. The last flag is set where a tree holds names that differ in case
// only.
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
  // This file lies in the top directory with a backslash in its name; the next one lies inside
  // models. Both would get the same header, so only their contents tell which was read.
  File("models\\sub.dat", "0 literal\n");
  File("models/sub.dat", "0 in directory\n");
  Run({"-model", "car"});
  EXPECT_EQ(Document(), Crlf("0 FILE car.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 models\\sub.dat\n"
                             "0 FILE models\\sub.dat\n0 literal\n"));
}

// The model lies in models, beside a sub.dat of its own, yet its plain "sub.dat" means the one in
// the current directory. The inner file is reached only by the name with the directory, and the
// two are separate sections.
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

// No car.mpd exists before the run, yet the name is not passed over as missing: it is the document
// being made, so it is scanned as an empty file. The line after the reference shows that the rest
// of the model is still copied.
TEST_F(Run_In_Directory, AModelThatNamesItsOwnDocumentGetsItsHeaderOnly) {
  File("car.dat", "1 0 0 0 0 1 0 0 0 1 0 0 0 1 car.mpd\n0 end\n");
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat", "car.mpd"}));
  EXPECT_EQ(Document(),
            Crlf("0 FILE car.dat\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 car.mpd\n0 end\n0 FILE car.mpd\n"));
}

// The model's first line opens a block, so no "0 FILE car.dat" is put above it. The reference to
// part.ldr is met by the section inside the model, and the file of that name on disk must not add
// a second one.
TEST_F(Run_In_Directory, AModelAlreadyInMultiPartFormKeepsItsSections) {
  File("car.dat",
       "0 FILE main.ldr\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 part.ldr\n0 FILE part.ldr\n0 part\n");
  File("part.ldr", "0 the file on disk, which the section answers for\n");
  Run({"-model", "car"});
  EXPECT_EQ(Document(), Crlf("0 FILE main.ldr\n1 0 0 0 0 1 0 0 0 1 0 0 0 1 part.ldr\n"
                             "0 FILE part.ldr\n0 part\n"));
}

}  // namespace
}  // namespace Tessaro::Testing
