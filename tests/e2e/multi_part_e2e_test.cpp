// Whole runs of multi-part models and sub-files, and of the images that
// texture maps name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "program_texts.hpp"
#include "run_tessaro.hpp"
#include "test_files.hpp"

namespace Tessaro::Testing {
namespace {

namespace fs = std::filesystem;

const std::string R = "1 16 0 0 0 1 0 0 0 1 0 0 0 1 ";
const std::string Planar = "PLANAR 0 0 0 1 0 0 0 1 0 ";

// A client's reading of a document, written from the published multi-part
// format and nothing of the program: blocks opened by "0 FILE <name>" or
// "0 !DATA <name>" (text before the first one is discarded), a !DATA block
// of "0 !: <base64>" lines only, every reference and every texture image
// answered by a block or named among Outside. Returns what is wrong, or "".
struct Client_View {
  std::map<std::string, std::string> Images;  // of the !DATA blocks, decoded
  std::vector<std::string> Blocks;            // their names, in order
};

std::string Key(std::string name) {
  for (char& c : name) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at == line.size()) break;
    std::size_t end = at;
    if (line[at] == '"') {
      end = line.find('"', at + 1);
      words.push_back(line.substr(at + 1, end - at - 1));
      at = end == std::string::npos ? line.size() : end + 1;
      continue;
    }
    while (end < line.size() && line[end] != ' ') ++end;
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

bool Decode_Base64(const std::string& text, std::string& bytes) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() % 4 != 0) return false;
  for (std::size_t at = 0; at < text.size(); at += 4) {
    unsigned value = 0;
    int pads = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text[at + i];
      if (c == '=' && at + 4 == text.size() && i >= 2) {
        ++pads;
        value <<= 6;
        continue;
      }
      const std::size_t digit = digits.find(c);
      if (digit == std::string::npos || pads > 0) return false;
      value = value << 6 | static_cast<unsigned>(digit);
    }
    bytes += static_cast<char>(value >> 16);
    if (pads < 2) bytes += static_cast<char>((value >> 8) & 255);
    if (pads < 1) bytes += static_cast<char>(value & 255);
  }
  return true;
}

std::string Check_As_A_Client(const std::string& document, const std::set<std::string>& outside,
                              Client_View& view) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < document.size();) {
    const std::size_t end = document.find("\r\n", at);
    if (end == std::string::npos) return "a line without CR LF at the end";
    lines.push_back(document.substr(at, end - at));
    at = end + 2;
  }
  struct Block {
    std::string Name;
    bool Data;
    std::vector<std::string> Lines;
  };
  std::vector<Block> blocks;
  for (const std::string& line : lines) {
    const std::vector<std::string> words = Words(line);
    const bool file = words.size() >= 3 && words[0] == "0" && words[1] == "FILE";
    const bool data = words.size() >= 3 && words[0] == "0" && words[1] == "!DATA" &&
                      words[2] != "START" && words[2] != "END";
    if (file || data) {
      const std::size_t start = line.find(words[1]) + words[1].size() + 1;
      blocks.push_back({line.substr(start), data, {}});
      continue;
    }
    if (blocks.empty()) continue;
    blocks.back().Lines.push_back(line);
  }
  if (blocks.empty()) return "no block";
  std::set<std::string> names;
  for (const Block& block : blocks) {
    if (!names.insert(Key(block.Name)).second) return "two blocks named " + block.Name;
    view.Blocks.push_back(block.Name);
  }
  const auto answered = [&](const std::string& name) {
    return names.contains(Key(name)) || outside.contains(Key(name));
  };
  for (const Block& block : blocks) {
    if (block.Data) {
      std::string bytes;
      for (const std::string& line : block.Lines) {
        if (line.rfind("0 !: ", 0) != 0) return "in !DATA " + block.Name + ": " + line;
        if (line.size() > 5 + 76) return "a data line longer than 76 characters";
        if (!Decode_Base64(line.substr(5), bytes)) return "not base64: " + line;
      }
      view.Images[block.Name] = bytes;
      continue;
    }
    for (const std::string& line : block.Lines) {
      const std::vector<std::string> words = Words(line);
      if (words.size() >= 15 && words[0] == "1" && !answered(words.back())) {
        return "in " + block.Name + ", unresolved: " + words.back();
      }
      if (words.size() >= 14 && words[0] == "0" && words[1] == "!TEXMAP") {
        for (std::size_t at = 13; at < words.size(); at += 2) {
          if (!answered(words[at])) return "in " + block.Name + ", no image: " + words[at];
        }
      }
    }
  }
  return "";
}

// Every byte value, in an order that no text has, over more than one read
// of the program's.
std::string Binary_Image(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 131 + i / 256) & 255);
  return bytes;
}

class Multi_Part : public Run_In_Directory {};

// The multi-part model of these runs: text before its first header, its own
// sections referred to in both spellings, a FILE line without a name, a
// NOFILE line, and an image embedded already.
const std::string Kit =
    "\n   \n"
    "0 FILE Main.ldr\n0 Main\n" +
    R + "wheels.ldr\n" + R + "Sub\\Part.ldr\n" + R + "SUB/PART.LDR\n" + R + "wheel.dat\n" + R +
    "3001.dat\n0 !TEXMAP START " + Planar +
    "sticker.png\n0 NOFILE\n"
    "0 !DATA sticker.png\n0 !: iVBORw0KGgo=\n"
    "0 FILE wheels.ldr\n0 wheels\n0 FILE\n"
    "0 FILE sub/part.ldr\n0 part\n";
const std::string Kit_Document =
    Crlf("0 FILE Main.ldr\n0 Main\n" + R + "wheels.ldr\n" + R + "Sub\\Part.ldr\n" + R +
         "SUB/PART.LDR\n" + R + "wheel.dat\n" + R + "3001.dat\n0 !TEXMAP START " + Planar +
         "sticker.png\n0 NOFILE\n"
         "0 !DATA sticker.png\n0 !: iVBORw0KGgo=\n"
         "0 FILE wheels.ldr\n0 wheels\n0 Was: 0 FILE\n"
         "0 FILE sub/part.ldr\n0 part\n"
         "0 FILE wheel.dat\n0 wheel\n");

struct Model_Case {
  const char* Name;
  std::string Word;
  std::string Model_File;
  bool Old_Document;
  bool Overwrite;
};
void PrintTo(const Model_Case& c, std::ostream* out) { *out << c.Name; }

class Multi_Part_Model : public Multi_Part, public ::testing::WithParamInterface<Model_Case> {};

TEST_P(Multi_Part_Model, StandsAsItIsWithTheFilesItNamesAfterIt) {
  const Model_Case& c = GetParam();
  File(c.Model_File, Kit);
  // Answered by the model's sections: never read.
  File("wheels.ldr", "0 not this\n");
  fs::create_directory(Directory.Path() / "sub");
  File("sub/part.ldr", "0 nor this\n");
  File("wheel.dat", "0 wheel\n");
  if (c.Old_Document && c.Model_File != "kit.mpd") File("kit.mpd", "old\n");
  const std::string old = c.Old_Document ? Read("kit.mpd") : "";
  std::vector<std::string> words = {"-model", c.Word};
  if (c.Overwrite) words.push_back("-overwrite");
  const Run_Result result = Run(words);
  const bool to_file = c.Overwrite || !c.Old_Document;
  EXPECT_EQ(result.Standard_Error, Announcement(c.Model_File, "kit.mpd") +
                                       (to_file ? "" : Existing_File_Line("kit.mpd")) +
                                       Scanning({c.Model_File, "wheel.dat"}) +
                                       Collecting({c.Model_File, "wheel.dat"}) + Crlf("Done.\n"));
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(to_file ? Document("kit.mpd") : result.Standard_Output, Kit_Document);
  if (to_file) {
    EXPECT_EQ(result.Standard_Output, "");
  } else {
    EXPECT_EQ(Read("kit.mpd"), old);
  }
  Client_View view;
  EXPECT_EQ(Check_As_A_Client(Kit_Document, {"3001.dat"}, view), "");
}

INSTANTIATE_TEST_SUITE_P(
    Words, Multi_Part_Model,
    ::testing::Values(Model_Case{"mpd_to_standard_output", "Kit.MPD", "kit.mpd", true, false},
                      Model_Case{"mpd_overwritten", "kit.mpd", "kit.mpd", true, true},
                      Model_Case{"ldr_to_a_new_document", "kit.ldr", "kit.ldr", false, false},
                      Model_Case{"ldr_to_standard_output", "kit.ldr", "kit.ldr", true, false},
                      Model_Case{"ldr_overwriting", "kit.ldr", "kit.ldr", true, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// Of a multi-part sub-file, the first block is the section of the name that
// referred to it and the others follow; a block whose name the document has
// already is left out with what it refers to, and a later file of a name
// that a block took is not read.
TEST_F(Multi_Part, ASubFileGivesItsBlocksAndTheFirstOfANameStands) {
  File("car.dat", "0 Car\n" + R + "wheel.dat\n" + R + "sub.mpd\n" + R + "later.dat\n");
  File("wheel.dat", "0 wheel\n");
  File("sub.mpd", "0 FILE sub.ldr\n0 sub\n" + R + "inner.ldr\n" + "0 FILE Inner.ldr\n0 inner\n" +
                      R + "deep.dat\n" + "0 FILE WHEEL.DAT\n0 the later wheel\n" + R +
                      "lost.dat\n" + "0 FILE later.dat\n0 later, from sub.mpd\n");
  File("inner.ldr", "0 not read\n");
  File("deep.dat", "0 deep\n");
  File("lost.dat", "0 lost\n");
  File("later.dat", "0 not read either\n");
  const Run_Result result = Run({"-model", "car"});
  const std::vector<std::string> files = {"car.dat", "wheel.dat", "sub.mpd", "deep.dat"};
  EXPECT_EQ(result.Standard_Error, Progress("car", files));
  const std::string document =
      Crlf("0 FILE car.dat\n0 Car\n" + R + "wheel.dat\n" + R + "sub.mpd\n" + R + "later.dat\n" +
           "0 FILE wheel.dat\n0 wheel\n" + "0 FILE sub.mpd\n0 sub\n" + R + "inner.ldr\n" +
           "0 FILE Inner.ldr\n0 inner\n" + R + "deep.dat\n" +
           "0 FILE later.dat\n0 later, from sub.mpd\n" + "0 FILE deep.dat\n0 deep\n");
  EXPECT_EQ(Document(), document);
  // The same bytes where the document follows the scan on standard output.
  const Run_Result again = Run({"-model", "car"});
  EXPECT_EQ(again.Standard_Output, document);
  Client_View view;
  EXPECT_EQ(Check_As_A_Client(document, {}, view), "");
}

// Images in textures/ (which wins) and beside the model, by a quoted name
// with a space, one with a backslash and capitals, a gloss map, one named
// twice in two spellings, one embedded already in each
// form, one found nowhere: written once each after the last section, in the
// order first named, the same on both outputs.
TEST_F(Multi_Part, TextureImagesAreEmbeddedAfterTheLastSection) {
  const std::string big = Binary_Image(130001);
  const std::string small = Binary_Image(58);
  File("car.dat", "0 Car\n0 !TEXMAP START " + Planar + "Big.png\n" + R + "sub.dat\n" +
                      "0 !TEXMAP NEXT " + Planar + "\"my sticker.png\" GLOSSMAP gloss.png\n" +
                      "0 !TEXMAP START " + Planar + "missing.png\n" + R + "held.mpd\n");
  File("sub.dat", "0 !TEXMAP START " + Planar + "Decals\\Shine.png\n" + "0 !TEXMAP START " +
                      Planar + "BIG.PNG\n0 !TEXMAP START " + Planar + "held.png\n" +
                      "0 !TEXMAP START " + Planar + "old.png\n");
  File("held.mpd",
       "0 FILE held.ldr\n0 held\n0 !DATA Held.png\n0 !: AAAA\n"
       "0 FILE old.png\n0 !DATA START\n0 !: AAAA\n0 !DATA END\n");
  fs::create_directory(Directory.Path() / "textures");
  File("textures/big.png", big);
  File("big.png", "the one beside, which textures/ hides");
  fs::create_directory(Directory.Path() / "textures" / "decals");
  File("textures/decals/shine.PNG", "shine");
  File("My Sticker.png", small);
  File("textures/gloss.png", "");
  File("held.png", "not embedded again");
  File("old.png", "nor this");
  const Run_Result result = Run({"-model", "car"});
  const std::vector<std::string> files = {"car.dat", "sub.dat", "held.mpd"};
  EXPECT_EQ(result.Standard_Error,
            Announcement("car.dat", "car.mpd") + Scanning(files) + Collecting(files) +
                Crlf("Adding \"Big.png to the MPD file.\nAdding \"my sticker.png to the MPD "
                     "file.\nAdding \"gloss.png to the MPD file.\n"
                     "Adding \"Decals\\Shine.png to the MPD file.\nDone.\n"));
  EXPECT_EQ(result.Exit_Status, 0);
  const std::string document = Document();
  const std::size_t images = document.find("0 !DATA Big.png\r\n");
  ASSERT_NE(images, std::string::npos);
  EXPECT_EQ(document.substr(0, images),
            Crlf("0 FILE car.dat\n0 Car\n0 !TEXMAP START " + Planar + "Big.png\n" + R +
                 "sub.dat\n0 !TEXMAP NEXT " + Planar +
                 "\"my sticker.png\" GLOSSMAP gloss.png\n0 !TEXMAP START " + Planar +
                 "missing.png\n" + R + "held.mpd\n" + "0 FILE sub.dat\n0 !TEXMAP START " + Planar +
                 "Decals\\Shine.png\n0 !TEXMAP START " + Planar + "BIG.PNG\n0 !TEXMAP START " +
                 Planar + "held.png\n0 !TEXMAP START " + Planar + "old.png\n" +
                 "0 FILE held.mpd\n0 held\n0 !DATA Held.png\n0 !: AAAA\n" +
                 "0 FILE old.png\n0 !DATA START\n0 !: AAAA\n0 !DATA END\n"));
  // Small images, whose lines are known: an empty one has its header only.
  EXPECT_NE(document.find("0 !DATA my sticker.png\r\n0 !: "), std::string::npos);
  EXPECT_NE(document.find("0 !DATA gloss.png\r\n0 !DATA Decals\\Shine.png\r\n0 !: c2hpbmU=\r\n"),
            std::string::npos);
  Client_View view;
  EXPECT_EQ(Check_As_A_Client(document, {"missing.png"}, view), "");
  EXPECT_EQ(view.Blocks, (std::vector<std::string>{"car.dat", "sub.dat", "held.mpd", "Held.png",
                                                   "old.png", "Big.png", "my sticker.png",
                                                   "gloss.png", "Decals\\Shine.png"}));
  EXPECT_EQ(view.Images["Big.png"], big);
  EXPECT_EQ(view.Images["my sticker.png"], small);
  EXPECT_EQ(view.Images["gloss.png"], "");
  EXPECT_EQ(view.Images["Decals\\Shine.png"], "shine");
  // 76 characters a line, 57 bytes, the last line padded.
  const std::size_t first = images + std::string("0 !DATA Big.png\r\n").size();
  EXPECT_EQ(document.find("\r\n", first) - first, 5U + 76U);
  const Run_Result again = Run({"-model", "car"});
  EXPECT_EQ(again.Standard_Output, document);
  EXPECT_EQ(Document(), document);
}

#if !defined(_WIN32)
// A write that fails while an image goes in: the run fails, and the model
// it would have replaced stays byte for byte.
TEST_F(Multi_Part, AFailedRunLeavesTheMultiPartModelItWouldReplace) {
  if (Target_Is_Windows()) GTEST_SKIP() << "no file size limit for a Windows build under wine";
  const std::string model = "0 FILE kit.ldr\n0 !TEXMAP START " + Planar + "big.png\n";
  File("kit.mpd", model);
  File("big.png", Binary_Image(200000));
  const Run_Result result =
      Run({"-model", "kit.mpd", "-overwrite"}, "", "trap '' XFSZ; ulimit -f 100");
  EXPECT_EQ(result.Exit_Status, 1);
  EXPECT_NE(
      result.Standard_Error.find("Adding \"big.png to the MPD file.\r\n"
                                 "Tessaro: An undocumented exception was raised. Aborting ..."),
      std::string::npos)
      << result.Standard_Error;
  EXPECT_EQ(Read("kit.mpd"), model);
  EXPECT_EQ(Snapshot(Directory.Path()).size(), 2U);
}
#endif

}  // namespace
}  // namespace Tessaro::Testing
