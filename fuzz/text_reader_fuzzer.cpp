// Any file content read line by line: reading ends, and the lines are those a
// second, plain reading of the input conventions takes from the bytes; read
// in pieces, the pieces of each line join to the same lines.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/scratch_file.hpp"
#include "support/text_files/input_file.hpp"
#include "support/text_files/ustrings.hpp"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The conventions for a regular file, one rule at a time: a final byte 26 is
// dropped; a line ends at LF, a CR just before that LF is dropped; a form
// feed just after a line's LF goes with it; the input ends when nothing is
// left, or only one line end (LF or CR LF) with an optional form feed. The
// line number after each line counts lines since the last page end, plus one.
struct Expected_Line {
  std::string Text;
  std::int64_t Line_Number_After;
  friend bool operator==(const Expected_Line&, const Expected_Line&) = default;
};

std::vector<Expected_Line> Expected_Lines(std::string bytes) {
  if (!bytes.empty() && bytes.back() == '\x1a') bytes.pop_back();
  std::vector<Expected_Line> lines;
  std::int64_t number = 1;
  std::size_t at = 0;
  for (;;) {
    const std::string_view rest = std::string_view(bytes).substr(at);
    if (rest.empty() || rest == "\n" || rest == "\n\f" || rest == "\r\n" || rest == "\r\n\f") {
      break;
    }
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) {
      lines.push_back({bytes.substr(at), number + 1});
      break;
    }
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    if (at < bytes.size() && bytes[at] == '\f') {
      ++at;
      number = 1;
    } else {
      ++number;
    }
    lines.push_back({line, number});
  }
  return lines;
}

const std::string& Scratch_File() {
  return Tessaro::Fuzzing::Scratch_File("tessaro-text-reader-fuzz", ".dat");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the reader's block: tiny ones make every line cross
  // refills, the real one checks the common path.
  if (size == 0) return 0;
  static constexpr std::size_t Blocks[] = {
      5, 6, 7, 8, 16, 64, 1024, Tessaro::Text_Files::Input_File::Default_Block_Size};
  constexpr std::size_t Block_Count = sizeof Blocks / sizeof Blocks[0];
  const std::size_t block = data[0] % Block_Count;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::FILE* out = std::fopen(Scratch_File().c_str(), "wb");
  Check(out != nullptr);
  Check(std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size());
  Check(std::fclose(out) == 0);

  const std::vector<Expected_Line> expected = Expected_Lines(bytes);
  // One reader per block size, kept from run to run as the scanning phase
  // keeps its own: a reopened reader must not remember the last file.
  static Tessaro::Text_Files::Input_File* readers[Block_Count] = {};
  if (readers[block] == nullptr)
    readers[block] = new Tessaro::Text_Files::Input_File(Blocks[block]);
  Tessaro::Text_Files::Input_File& file = *readers[block];
  file.Open(Scratch_File());
  std::vector<Expected_Line> lines;
  while (!file.End_Of_File()) {
    // Every line costs at least one byte of the input, so more lines than
    // bytes means the reader no longer advances.
    Check(lines.size() <= bytes.size());
    std::string line;
    Tessaro::UStrings::Get_Line(file, line);
    lines.push_back({line, file.Line()});
  }
  file.Close();
  Check(lines == expected);

  static Tessaro::Text_Files::Input_File* piece_readers[Block_Count] = {};
  if (piece_readers[block] == nullptr)
    piece_readers[block] = new Tessaro::Text_Files::Input_File(Blocks[block]);
  Tessaro::Text_Files::Input_File& pieces = *piece_readers[block];
  pieces.Open(Scratch_File());
  std::vector<Expected_Line> joined;
  while (!pieces.End_Of_File()) {
    Check(joined.size() <= bytes.size());
    std::string line;
    Tessaro::Text_Files::Input_File::Line_Piece piece{};
    do {
      piece = pieces.Read_Line_Piece();
      // A piece short of the last one fills the block but its held-back byte.
      Check(piece.Last || piece.Text.size() == Blocks[block] - 1);
      line += piece.Text;
    } while (!piece.Last);
    joined.push_back({line, pieces.Line()});
  }
  pieces.Close();
  Check(joined == expected);

  // Whole lines in runs, the others piece by piece, as the one pass reads:
  // the same lines. Run through, then stopped after each line, so that the
  // line number after every line can be asked; after a run, the number of
  // the next line read by pieces.
  static Tessaro::Text_Files::Input_File* run_readers[Block_Count] = {};
  if (run_readers[block] == nullptr)
    run_readers[block] = new Tessaro::Text_Files::Input_File(Blocks[block]);
  Tessaro::Text_Files::Input_File& runs = *run_readers[block];
  for (const bool stop_after_each : {false, true}) {
    runs.Open(Scratch_File());
    std::vector<Expected_Line> read;
    for (;;) {
      runs.Read_Whole_Lines([&](std::string_view text) {
        read.push_back({std::string(text), 0});
        return !stop_after_each;
      });
      if (stop_after_each && !read.empty() && read.back().Line_Number_After == 0) {
        read.back().Line_Number_After = runs.Line();
      }
      if (runs.End_Of_File()) break;
      Check(read.size() <= bytes.size());
      std::string line;
      Tessaro::Text_Files::Input_File::Line_Piece piece{};
      do {
        piece = runs.Read_Line_Piece();
        line += piece.Text;
      } while (!piece.Last);
      read.push_back({line, runs.Line()});
    }
    runs.Close();
    Check(read.size() == expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      Check(read[i].Text == expected[i].Text);
      // A line of a run has no number of its own; the next line read by
      // pieces counts every page end that the run took.
      Check(read[i].Line_Number_After == 0 ||
            read[i].Line_Number_After == expected[i].Line_Number_After);
    }
  }
  return 0;
}
