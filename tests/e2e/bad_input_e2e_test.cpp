// Whole runs over hostile and huge input: binary bytes, endless lines, long
// chains, many references, names no file system accepts. Each run completes
// with exactly the document the input gives, in memory bounded by its
// longest line and its names. The heaviest runs (a 1 GB line, a chain of
// 100,000 files) need TESSARO_HEAVY_TESTS=1 in the environment.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include "run_tessaro.hpp"
#include "test_files.hpp"

namespace Tessaro::Testing {
namespace {

namespace fs = std::filesystem;

// A FILE meta-command line: after trimming spaces, "0 " and a word that is
// FILE in any case. Only ASCII letters map onto those four.
bool Is_File_Command(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  line = line.substr(first, line.find_last_not_of(' ') - first + 1);
  if (line.size() <= 2 || line[0] != '0' || line[1] != ' ') return false;
  std::string word(line.substr(2, line.substr(2).find(' ')));
  for (char& c : word) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return word == "FILE";
}

// A section's body as the document holds it, from the bytes of a regular
// file by the input conventions, written line by line with CR LF.
std::string Section_Body(std::string bytes) {
  if (!bytes.empty() && bytes.back() == '\x1a') bytes.pop_back();
  std::string body;
  std::size_t at = 0;
  for (;;) {
    const std::string_view rest = std::string_view(bytes).substr(at);
    if (rest.empty() || rest == "\n" || rest == "\n\f" || rest == "\r\n" || rest == "\r\n\f") break;
    std::size_t end = bytes.find('\n', at);
    std::string line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    body += (Is_File_Command(line) ? "0 Was: " : "") + line + "\r\n";
    if (end == std::string::npos) break;
    at = end + 1;
    if (at < bytes.size() && bytes[at] == '\f') ++at;
  }
  return body;
}

// The largest resident size, in bytes, of any finished child of this test.
std::uint64_t Peak_Child_Memory() {
#if defined(_WIN32)
  return 0;
#else
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
#endif
}

bool Heavy_Tests_Asked() {
  const char* heavy = std::getenv("TESSARO_HEAVY_TESTS");
  return heavy != nullptr && std::string(heavy) == "1";
}

class Bad_Input : public Run_In_Directory {};

// Bytes that make many short lines, line ends of every kind, page ends, end
// marks, NULs, references and meta-commands, among random bytes.
std::string Hostile_Bytes(std::uint32_t seed, std::size_t size) {
  static constexpr char Frequent_Bytes[] = "\n\r\f\x1a\0 01FILEfile!\t";
  static const std::string Frequent(Frequent_Bytes, sizeof Frequent_Bytes - 1);
  std::mt19937 random(seed);
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) {
    const auto pick = random();
    bytes += pick % 2 == 0 ? Frequent[(pick >> 8) % Frequent.size()] : static_cast<char>(pick >> 8);
  }
  return bytes;
}

TEST_F(Bad_Input, BinaryFilesAreCopiedByTheLineConventions) {
  std::string model = Hostile_Bytes(1, 20000) + "\n" + Reference_Prefix + "Binary.DAT\n";
  model.insert(0, std::string("\0\0\0 nul bytes\n", 14));
  const std::string binary = Hostile_Bytes(2, 64 * 1024);
  File("car.dat", model);
  File("binary.dat", binary);
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat", "binary.dat"}));
  EXPECT_EQ(Read("car.mpd"), "0 FILE car.dat\r\n" + Section_Body(model) + "0 FILE binary.dat\r\n" +
                                 Section_Body(binary));
}

TEST_F(Bad_Input, HundredThousandReferencesToOneNameScanItOnce) {
  std::string model;
  for (int i = 0; i < 100000; ++i) {
    model += Reference_Prefix + (i % 2 == 0 ? "Part.dat\n" : "missing.dat\n");
  }
  File("car.dat", model);
  File("part.dat", "0 part\n");
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat", "part.dat"}));
  EXPECT_EQ(Read("car.mpd"), "0 FILE car.dat\r\n" + Crlf(model) + "0 FILE part.dat\r\n0 part\r\n");
}

// Names that the file system refuses (too long, or too long a path) are
// passed over as missing like any other, and stay in their reference lines.
TEST_F(Bad_Input, NamesOfTenThousandCharactersArePassedOverAsMissing) {
  std::string deep;
  while (deep.size() < 10000) deep += "d/";
  std::string backslashed;
  while (backslashed.size() < 10000) backslashed += "d\\";
  const std::string model = "0 car\n" + Reference_Prefix + std::string(9996, 'n') + ".dat\n" +
                            Reference_Prefix + deep + "x.dat\n" + Reference_Prefix + backslashed +
                            "x.dat\n";
  File("car.dat", model);
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat"}));
  EXPECT_EQ(Read("car.mpd"), "0 FILE car.dat\r\n" + Crlf(model));
}

// The document's name is refused: the run ends before scanning, with the
// system's reason, and creates nothing.
TEST_F(Bad_Input, AModelNameOfTenThousandCharactersEndsBeforeScanning) {
  std::string deep;
  while (deep.size() < 10000) deep += "d/";
  for (const std::string& model : {std::string(10000, 'm'), deep + "car"}) {
    const Run_Result result = Run({"-model", model});
    EXPECT_EQ(result.Exit_Status, 1);
    EXPECT_EQ(result.Standard_Error, Announcement(model + ".dat", model + ".mpd") + Undocumented);
    EXPECT_EQ(result.Standard_Output,
              Expected_Report(result.Standard_Output, "TESSARO.IO.NAME_ERROR", model + ".mpd",
                              "File name too long"));
    EXPECT_TRUE(fs::is_empty(Directory.Path()));
  }
}

// ---------------------------------------------------------------------------
// Heavy runs.

TEST_F(Bad_Input, HeavyAGigabyteWithoutLineFeedIsOneLine) {
  if (!Heavy_Tests_Asked()) GTEST_SKIP() << "set TESSARO_HEAVY_TESTS=1 to run";
  constexpr std::uint64_t Size = std::uint64_t{1} << 30;
  if (fs::space(Directory.Path()).available < Size + Size / 2) {
    GTEST_SKIP() << "needs 1.5 GB free beside " << Directory.Path();
  }
  // Sparse: a gigabyte of NUL bytes that takes no room on the disk.
  File("car.dat", "0 car\n" + Reference_Prefix + "big.dat\n");
  {
    std::FILE* big = std::fopen((Directory / "big.dat").c_str(), "wb");
    ASSERT_NE(big, nullptr);
    ASSERT_EQ(std::fseek(big, static_cast<long>(Size - 1), SEEK_SET), 0);
    ASSERT_EQ(std::fputc('\0', big), 0);
    ASSERT_EQ(std::fclose(big), 0);
  }
  const Run_Result result = Run({"-model", "car"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress("car", {"car.dat", "big.dat"}));
  // The line goes through both phases in pieces; never several copies of it.
  EXPECT_LT(Peak_Child_Memory(), 3 * Size);

  const std::string head =
      Crlf("0 FILE car.dat\n0 car\n" + Reference_Prefix + "big.dat\n0 FILE big.dat\n");
  ASSERT_EQ(fs::file_size(Directory / "car.mpd"), head.size() + Size + 2);
  std::ifstream document(Directory / "car.mpd", std::ios::binary);
  std::string block(head.size(), '\0');
  document.read(block.data(), static_cast<std::streamsize>(block.size()));
  EXPECT_EQ(block, head);
  block.assign(1 << 20, '\0');
  const std::string zeros(block.size(), '\0');
  for (std::uint64_t left = Size; left > 0; left -= block.size()) {
    document.read(block.data(), static_cast<std::streamsize>(block.size()));
    ASSERT_EQ(block, zeros) << (Size - left) << " bytes into the line";
  }
  block.assign(2, '\0');
  document.read(block.data(), 2);
  EXPECT_EQ(block, "\r\n");
}

TEST_F(Bad_Input, HeavyAChainOfHundredThousandFilesIsCollectedInOrder) {
  if (!Heavy_Tests_Asked()) GTEST_SKIP() << "set TESSARO_HEAVY_TESTS=1 to run";
  constexpr int Files = 100000;
  std::vector<std::string> names;
  std::string document;
  for (int i = 0; i < Files; ++i) {
    const std::string name = "f" + std::to_string(i) + ".dat";
    const std::string body =
        "0 link " + std::to_string(i) + "\n" +
        (i + 1 < Files ? Reference_Prefix + "F" + std::to_string(i + 1) + ".DAT\n" : std::string());
    File(name, body);
    names.push_back(name);
    document += Crlf("0 FILE " + name + "\n" + body);
  }
  const Run_Result result = Run({"-model", "f0"});
  EXPECT_EQ(result.Exit_Status, 0);
  EXPECT_EQ(result.Standard_Error, Progress("f0", names));
  EXPECT_EQ(Read("f0.mpd"), document);
  // The names and the lists that hold them, not the files' contents.
  EXPECT_LT(Peak_Child_Memory(), std::uint64_t{512} << 20);
}

}  // namespace
}  // namespace Tessaro::Testing
