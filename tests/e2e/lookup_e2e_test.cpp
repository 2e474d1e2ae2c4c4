// Whole runs: where sub-files are looked for (the current directory, the
// model's folder, the LDraw library) and the report of what was not found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_tessaro.hpp"
#include "test_files.hpp"

namespace Tessaro::Testing {
namespace {

namespace fs = std::filesystem;

// A run's error channel with Report's lines between the last "Adding" line
// and "Done.".
std::string Progress_With_Report(const std::string& model, const std::vector<std::string>& files,
                                 const std::string& report,
                                 const std::string& after_announcement = "") {
  return Announcement(files.at(0), model + ".mpd") + after_announcement + Scanning(files) +
         Collecting(files) + Crlf(report + "Done.\n");
}

class Lookup : public Run_In_Directory {
protected:
  // Writes a file, making its directories.
  void Deep_File(const std::string& name, const std::string& bytes) {
    fs::create_directories(fs::path(Directory / name).parent_path());
    File(name, bytes);
  }
  // A small library as older ones store it, some folders and files in
  // capitals: official parts under p/ and parts/ (with their s/ and 48/),
  // an unofficial part that names a subpart of its own and an official one,
  // and a library model.
  void Make_Library(const std::string& root = "lib") {
    Deep_File(root + "/PARTS/3001.DAT", "0 Brick 2 x 4\n");
    Deep_File(root + "/PARTS/3024.dat", "0 Plate 1 x 1\n");
    Deep_File(root + "/PARTS/s/3001s01.dat", "0 ~Brick 2 x 4 without Front Face\n");
    Deep_File(root + "/p/4-4cyli.dat", "0 Cylinder 1.0\n");
    Deep_File(root + "/p/48/4-4DISC.DAT", "0 Hi-Res Disc 1.0\n");
    Deep_File(root + "/models/Garage.ldr", "0 Garage\n");
    Deep_File(root + "/Unofficial/parts/u9001.dat", "0 Unofficial\n" + Reference_Prefix +
                                                        "s\\u9001s01.dat\n" + Reference_Prefix +
                                                        "3001.dat\n");
    Deep_File(root + "/Unofficial/parts/S/U9001S01.DAT", "0 ~Unofficial sub\n");
    // An official part of that name comes first.
    Deep_File(root + "/Unofficial/parts/3001.dat", "0 Unofficial brick\n");
  }
};

const std::string Car = "0 Car\n" + Reference_Prefix + "3001.dat\n" + Reference_Prefix +
                        "S\\3001s01.dat\n" + Reference_Prefix + "48\\4-4disc.dat\n" +
                        Reference_Prefix + "u9001.dat\n" + Reference_Prefix + "Custom.dat\n" +
                        Reference_Prefix + "wheel.dat\n" + Reference_Prefix + "3001.dat\n" +
                        Reference_Prefix + "3024.dat\n" + Reference_Prefix + "garage.ldr\n";
const std::string Wheel =
    "0 Wheel\n" + Reference_Prefix + "4-4cyli.dat\n" + Reference_Prefix + "rim.dat\n";
const std::string Local_Plate = "0 My own plate\n";

const std::string Library_Document =
    Crlf("0 FILE car.dat\n" + Car + "0 FILE u9001.dat\n0 Unofficial\n" + Reference_Prefix +
         "s\\u9001s01.dat\n" + Reference_Prefix + "3001.dat\n0 FILE wheel.dat\n" + Wheel +
         "0 FILE 3024.dat\n" + Local_Plate + "0 FILE garage.ldr\n0 Garage\n" +
         "0 FILE s\\u9001s01.dat\n0 ~Unofficial sub\n");
const std::vector<std::string> Library_Sections = {"car.dat",  "u9001.dat",  "wheel.dat",
                                                   "3024.dat", "garage.ldr", "s\\u9001s01.dat"};
const std::string Library_Report =
    "Not found: \"custom.dat\", named on line 6 of \"car.dat\".\n"
    "Not found: \"rim.dat\", named on line 3 of \"wheel.dat\".\n"
    "Bundled \"3024.dat\" in place of the library part of that name.\n"
    "6 files in the document, 4 library parts named, 2 files found nowhere.\n";

// Official parts are neither scanned nor bundled, nor reported; unofficial
// ones and library models are bundled with what they name; the names found
// nowhere are reported where they were first named, and the local copy of
// an official part is bundled and reported. The library is named on the
// command line or by LDRAWDIR, and stands anywhere.
TEST_F(Lookup, TheLibraryIsSearchedAfterTheLocalFilesAndReported) {
  Make_Library();
  File("car.dat", Car);
  File("wheel.dat", Wheel);
  File("3024.dat", Local_Plate);
  const struct {
    std::vector<std::string> Words;
    std::string Shell_Head;
    bool To_Standard_Output;
  } cases[] = {
      {{"-model", "car", "-library", "lib"}, "unset LDRAWDIR", false},
      {{"-model", "car", "-library", "lib/"}, "", false},
      {{"-model", "car", "-library"}, "export LDRAWDIR=lib", false},
      {{"-model", "car", "-library", Directory / "lib"}, "export LDRAWDIR=elsewhere", false},
      {{"-library", "lib", "-model", "car"}, "", true},
  };
  for (const auto& c : cases) {
    fs::remove(Directory / "car.mpd");
    if (c.To_Standard_Output) File("car.mpd", "old document\n");
    const Run_Result result = Run(c.Words, "", c.Shell_Head);
    EXPECT_EQ(result.Exit_Status, 0) << c.Shell_Head;
    EXPECT_EQ(result.Standard_Error,
              Progress_With_Report("car", Library_Sections, Library_Report,
                                   c.To_Standard_Output ? Existing_File_Line() : ""))
        << c.Shell_Head;
    EXPECT_EQ(c.To_Standard_Output ? result.Standard_Output : Document(), Library_Document)
        << c.Shell_Head;
  }
}

// Without -library nothing changes, whatever LDRAWDIR holds.
TEST_F(Lookup, WithoutTheFlagTheLibraryIsNotLookedAt) {
  Make_Library();
  File("car.dat", Car);
  File("wheel.dat", Wheel);
  const Run_Result result = Run({"-model", "car"}, "", "export LDRAWDIR=lib");
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat", "wheel.dat"}));
  EXPECT_EQ(Document(), Crlf("0 FILE car.dat\n" + Car + "0 FILE wheel.dat\n" + Wheel));
}

// A library that is no directory ends the run before any file is made.
TEST_F(Lookup, ALibraryThatIsNoDirectoryEndsTheRun) {
  File("car.dat", Car);
  const struct {
    std::vector<std::string> Words;
    std::string Shell_Head;
    std::string Message;
  } cases[] = {
      {{"-model", "car", "-library", "missing"}, "", "missing: No such file or directory"},
      {{"-model", "car", "-library", "car.dat"}, "", "car.dat: Not a directory"},
      {{"-model", "car", "-library"}, "unset LDRAWDIR", "LDRAWDIR: Not set"},
      {{"-model", "car", "-library"}, "export LDRAWDIR=", "LDRAWDIR: Not set"},
      {{"-model", "car", "-library"},
       "export LDRAWDIR=missing",
       "missing: No such file or directory"},
  };
  for (const auto& c : cases) {
    if (Target_Is_Windows() && !c.Shell_Head.empty()) continue;
    const Run_Result result = Run(c.Words, "", c.Shell_Head);
    EXPECT_EQ(result.Exit_Status, 1) << c.Message;
    EXPECT_EQ(result.Standard_Error, Announcement("car.dat", "car.mpd") + Undocumented)
        << c.Message;
    EXPECT_EQ(result.Standard_Output, Report("TESSARO.IO.NAME_ERROR", c.Message)) << c.Message;
    EXPECT_FALSE(fs::exists(Directory / "car.mpd")) << c.Message;
  }
}

// Run from the parent directory, the model's sub-files are found beside it;
// the current directory still comes first. A reference to the document
// through the model's folder gets its header, with or without an old one.
TEST_F(Lookup, TheModelsFolderIsSearchedAfterTheCurrentDirectory) {
  Deep_File("models/car.dat", "0 Car\n" + Reference_Prefix + "Wheel.dat\n" + Reference_Prefix +
                                  "tyre.dat\n" + Reference_Prefix + "car.mpd\n");
  Deep_File("models/wheel.dat", "0 Wheel beside the model\n");
  Deep_File("models/tyre.dat", "0 Tyre\n");
  File("wheel.dat", "0 Wheel of the current directory\n");
  const std::string document =
      Crlf("0 FILE models/car.dat\n0 Car\n" + Reference_Prefix + "Wheel.dat\n" + Reference_Prefix +
           "tyre.dat\n" + Reference_Prefix +
           "car.mpd\n0 FILE wheel.dat\n0 Wheel of the current directory\n"
           "0 FILE tyre.dat\n0 Tyre\n0 FILE car.mpd\n");
  for (const bool old_document : {false, true}) {
    if (old_document) Deep_File("models/car.mpd", "old document\n");
    const Run_Result result = Run({"-model", "models/car", "-overwrite"});
    EXPECT_EQ(result.Exit_Status, 0) << old_document;
    EXPECT_EQ(result.Standard_Error,
              Progress("models/car", {"models/car.dat", "wheel.dat", "tyre.dat", "car.mpd"}))
        << old_document;
    EXPECT_EQ(Document("models/car.mpd"), document) << old_document;
  }
}

// A symbolic link to the document beside the model, reached through the
// model's folder, shows the new document after the run: its section is the
// header, as for the link in the current directory.
TEST_F(Lookup, ASymbolicLinkToTheDocumentBesideTheModelIsTheDocument) {
  if (Target_Is_Windows()) {
    GTEST_SKIP() << "a Windows program under wine sees a Linux symbolic link as the file behind "
                    "it";
  }
  const std::string model = "0 Car\n" + Reference_Prefix + "sym.mpd\n";
  Deep_File("models/car.dat", model);
  Deep_File("models/car.mpd", "0 old document\n");
  fs::create_symlink("car.mpd", Directory / "models/sym.mpd");
  const Run_Result result = Run({"-model", "models/car", "-overwrite"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress("models/car", {"models/car.dat", "sym.mpd"}));
  EXPECT_EQ(Document("models/car.mpd"),
            Crlf("0 FILE models/car.dat\n" + model + "0 FILE sym.mpd\n"));
  EXPECT_EQ(fs::read_symlink(Directory / "models/sym.mpd"), "car.mpd");
}

// Where a backslash is no separator, a model named with one that is a file
// of that literal name has its document beside it under the literal name,
// and a reference to that name is the document.
TEST_F(Lookup, AReferenceToALiteralBackslashDocumentIsTheDocument) {
  if (Target_Is_Windows()) GTEST_SKIP() << "The backslash separates directories there.";
  File("nodir\\car.dat", "0 Car\n" + Reference_Prefix + "nodir\\car.mpd\n");
  const Run_Result result = Run({"-model", "nodir\\car"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress("nodir\\car", {"nodir\\car.dat", "nodir\\car.mpd"}));
  EXPECT_EQ(Document("nodir\\car.mpd"), Crlf("0 FILE nodir\\car.dat\n0 Car\n" + Reference_Prefix +
                                             "nodir\\car.mpd\n0 FILE nodir\\car.mpd\n"));
}

const std::string Texmap = "0 !TEXMAP START PLANAR 0 0 0 1 0 0 0 1 0 ";

// Standard base64 of a few bytes (one line of a !DATA block), padded.
std::string Base64(const std::string& bytes) {
  const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    unsigned group = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      group = group << 8 | (at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0U);
    }
    for (std::size_t i = 0; i < 4; ++i) {
      text += i <= bytes.size() - at ? digits[(group >> (18 - 6 * i)) & 63] : '=';
    }
  }
  return text;
}

// An image is looked for as textures/<name> and then <name>, from the
// current directory, then the model's folder, then with a library its
// unofficial textures (Unofficial/parts/ before Unofficial/p/), in any
// letter case; the library's official textures are every client's: neither
// embedded nor reported.
TEST_F(Lookup, ImagesAreFoundWhereClientsFindThem) {
  Make_Library();
  const struct {
    const char* Name;
    std::vector<std::string> Files;  // each holding its own name
    bool With_Library;
    std::string Embedded;  // the file whose bytes are embedded; empty: none
  } cases[] = {
      {"beside_the_model", {"models/sticker.png"}, false, "models/sticker.png"},
      {"in_the_models_textures",
       {"models/sticker.png", "models/TEXTURES/Sticker.PNG"},
       false,
       "models/TEXTURES/Sticker.PNG"},
      {"current_directory_first",
       {"sticker.png", "models/textures/sticker.png"},
       false,
       "sticker.png"},
      {"unofficial_parts_textures",
       {"lib/Unofficial/p/textures/sticker.png", "lib/Unofficial/parts/TEXTURES/STICKER.PNG"},
       true,
       "lib/Unofficial/parts/TEXTURES/STICKER.PNG"},
      {"unofficial_p_textures",
       {"lib/Unofficial/p/textures/sticker.png"},
       true,
       "lib/Unofficial/p/textures/sticker.png"},
      {"official_textures", {"lib/PARTS/textures/sticker.png"}, true, ""},
      {"official_textures_after_a_local_copy",
       {"lib/PARTS/textures/sticker.png", "models/sticker.png"},
       true,
       "models/sticker.png"},
  };
  const std::string model = "0 Car\n" + Texmap + "Sticker.png\n";
  for (const auto& c : cases) {
    fs::remove_all(Directory / "models");
    fs::remove_all(Directory / "textures");
    fs::remove(Directory / "sticker.png");
    fs::remove_all(Directory / "lib/Unofficial/p/textures");
    fs::remove_all(Directory / "lib/Unofficial/parts/TEXTURES");
    fs::remove_all(Directory / "lib/PARTS/textures");
    Deep_File("models/car.dat", model);
    for (const std::string& file : c.Files) Deep_File(file, file);
    std::vector<std::string> words = {"-model", "models/car"};
    if (c.With_Library) words.insert(words.end(), {"-library", "lib"});
    const Run_Result result = Run(words);
    const bool embedded = !c.Embedded.empty();
    std::string report = embedded ? "Adding \"Sticker.png to the MPD file.\n" : "";
    if (c.With_Library) {
      report += std::string(embedded ? "2" : "1") +
                " files in the document, 0 library parts named, 0 files found nowhere.\n";
    }
    EXPECT_EQ(result.Exit_Status, 0) << c.Name;
    EXPECT_EQ(result.Standard_Error, Progress_With_Report("models/car", {"models/car.dat"}, report))
        << c.Name;
    EXPECT_EQ(Document("models/car.mpd"),
              Crlf("0 FILE models/car.dat\n" + model +
                   (embedded ? "0 !DATA Sticker.png\n0 !: " + Base64(c.Embedded) + "\n" : "")))
        << c.Name;
  }
}

// The report names the blocks of a multi-part sub-file that the document
// did not take, and the images found nowhere after the files, where they
// were first named (lines counted as read, a page end among them), counted
// with the files. A name that a multi-part file gave a section is found,
// even when it was looked for before that file was read.
TEST_F(Lookup, TheReportNamesBlocksLeftOutAndImagesFoundNowhere) {
  Make_Library();
  File("car.dat", "0 Car\n\f0 Page two\n" + Reference_Prefix + "extra.ldr\n" + Reference_Prefix +
                      "3024.dat\n" + Reference_Prefix + "gone.dat\n" + Texmap + "lost.png\n" +
                      Reference_Prefix + "wheel.dat\n" + Reference_Prefix + "sub.mpd\n" +
                      Reference_Prefix + "3001.dat\n" + Texmap + "\"lost.png\"\n");
  File("wheel.dat", "0 Wheel\n");
  File("sub.mpd", "0 FILE sub.ldr\n0 Sub\n" + Reference_Prefix + "Extra.LDR\n" +
                      "0 FILE Wheel.dat\n0 another wheel\n" + "0 FILE extra.ldr\n0 Extra\n" +
                      Texmap + "\"Sub Sticker.png\"\n" + "0 FILE 3024.dat\n0 A plate of its own\n");
  const Run_Result result = Run({"-model", "car", "-library", "lib"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error,
            Progress_With_Report(
                "car", {"car.dat", "wheel.dat", "sub.mpd"},
                "Not found: \"gone.dat\", named on line 5 of \"car.dat\".\n"
                "Not found: \"lost.png\", named on line 6 of \"car.dat\".\n"
                "Not found: \"Sub Sticker.png\", named on line 8 of \"sub.mpd\".\n"
                "Left out \"Wheel.dat\" of \"sub.mpd\": the document has a section of that name.\n"
                "5 files in the document, 1 library parts named, 3 files found nowhere.\n"));
  EXPECT_EQ(Document(),
            Crlf("0 FILE car.dat\n0 Car\n0 Page two\n" + Reference_Prefix + "extra.ldr\n" +
                 Reference_Prefix + "3024.dat\n" + Reference_Prefix + "gone.dat\n" + Texmap +
                 "lost.png\n" + Reference_Prefix + "wheel.dat\n" + Reference_Prefix + "sub.mpd\n" +
                 Reference_Prefix + "3001.dat\n" + Texmap + "\"lost.png\"\n" +
                 "0 FILE wheel.dat\n0 Wheel\n0 FILE sub.mpd\n0 Sub\n" + Reference_Prefix +
                 "Extra.LDR\n0 FILE extra.ldr\n0 Extra\n" + Texmap + "\"Sub Sticker.png\"\n" +
                 "0 FILE 3024.dat\n0 A plate of its own\n"));
}

}  // namespace
}  // namespace Tessaro::Testing
