// Micro-benchmarks of the units every line of a run passes through: reading
// lines, recognising them, writing the document, and the lists of names.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "ldraw/meta_commands.hpp"
#include "ldraw/subfile_references.hpp"
#include "lists/string_lists.hpp"
#include "support/text_files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Tessaro;

// A few lines as real models hold them, with CR LF ends.
const std::vector<std::string>& Typical_Lines() {
  static const std::vector<std::string> lines = {
      "0 // Sub-assembly of the front axle with both wheels and mudguards",
      "1 16 0 -24 0 1 0 0 0 1 0 0 0 1 3001.dat",
      "1 4 -40.5 -8 20 0 0 1 0 1 0 -1 0 0 s\\3001s01.dat",
      "2 24 -10 0 -10 10 0 -10",
      "3 16 -10 0 10 10 0 10 10 0 -10",
      "4 16 -6 -4 -6 6 -4 -6 6 -4 6 -6 -4 6",
      "5 24 10 0 10 10 24 10 -10 0 10 10 0 -10",
      "0 FILE wheel.dat",
      "   0   STEP",
      "1 71 120 -200.75 -36 -1 0 0 0 1 0 0 0 -1 3023.DAT",
  };
  return lines;
}

// A temporary file of about Bytes of typical lines, removed at the end.
class Sample_File {
public:
  explicit Sample_File(std::size_t bytes)
      : Path_(fs::temp_directory_path() / ("tessaro_bench_" + std::to_string(bytes) + ".dat")) {
    std::string text;
    while (text.size() < bytes) {
      for (const std::string& line : Typical_Lines()) text += line + "\r\n";
    }
    std::FILE* file = std::fopen(Path_.c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size())
      std::abort();
    std::fclose(file);
    Size_ = text.size();
  }
  ~Sample_File() { fs::remove(Path_); }
  std::string Name() const { return Path_.string(); }
  std::size_t Size() const { return Size_; }

private:
  fs::path Path_;
  std::size_t Size_ = 0;
};

void Line_Reading(benchmark::State& state) {
  const Sample_File sample(static_cast<std::size_t>(state.range(0)));
  Text_Files::Input_File file;
  for (auto _ : state) {
    file.Open(sample.Name());
    std::size_t lines = 0;
    while (!file.End_Of_File()) {
      benchmark::DoNotOptimize(file.Read_Line_Piece());
      ++lines;
    }
    file.Close();
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.Size()));
}
BENCHMARK(Line_Reading)->Arg(4 << 10)->Arg(16 << 20);

// Many small files: what opening and the buffer cost per file.
void Small_File_Opening(benchmark::State& state) {
  const Sample_File sample(1 << 10);
  Text_Files::Input_File file;
  for (auto _ : state) {
    file.Open(sample.Name());
    while (!file.End_Of_File()) benchmark::DoNotOptimize(file.Read_Line_Piece());
    file.Close();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Small_File_Opening);

void Reference_Recognition(benchmark::State& state) {
  const std::vector<std::string>& lines = Typical_Lines();
  std::string name;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      if (Is_Subfile_Command(line)) {
        Extract_Subfile_Name(line, name);
        benchmark::DoNotOptimize(name);
      }
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(Reference_Recognition);

void File_Meta_Command_Recognition(benchmark::State& state) {
  const std::vector<std::string>& lines = Typical_Lines();
  for (auto _ : state) {
    for (const std::string& line : lines) benchmark::DoNotOptimize(Is_Meta_Command(line, "File"));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(File_Meta_Command_Recognition);

// Writing lines with the CR LF translation, into the null device so only the
// program's own work is measured.
void Document_Writing(benchmark::State& state) {
  const std::vector<std::string>& lines = Typical_Lines();
  Text_Files::Output_File output;
  output.Create("/dev/null");
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size() + 2;
  for (auto _ : state) {
    for (const std::string& line : lines) output.Put_Line(line);
  }
  output.Close();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(Document_Writing);

std::vector<std::string> Names(std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = std::to_string(100000 + i);
    name += ".dat";
    names.push_back(std::move(name));
  }
  return names;
}

void List_Append(benchmark::State& state) {
  const std::vector<std::string> names = Names(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    String_Lists::List list;
    for (const std::string& name : names) String_Lists::Insert(list, name, String_Lists::Rear);
    benchmark::DoNotOptimize(String_Lists::Size(list));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}
BENCHMARK(List_Append)->Arg(1000)->Arg(100000);

// The list's own search walks it; the scanning phase keeps a hash set beside
// each list instead. Both are measured for one name at the list's rear.
void List_Membership_By_Search(benchmark::State& state) {
  const std::vector<std::string> names = Names(static_cast<std::size_t>(state.range(0)));
  String_Lists::List list;
  for (const std::string& name : names) String_Lists::Insert(list, name, String_Lists::Rear);
  for (auto _ : state) {
    benchmark::DoNotOptimize(String_Lists::Find_And_Set_Cursor(
        list, names.back(), String_Lists::Front, String_Lists::Next, false, String_Lists::Cursor));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(List_Membership_By_Search)->Arg(100)->Arg(10000)->Complexity();

void List_Membership_By_Index(benchmark::State& state) {
  const std::vector<std::string> names = Names(static_cast<std::size_t>(state.range(0)));
  const std::unordered_set<std::string> index(names.begin(), names.end());
  for (auto _ : state) benchmark::DoNotOptimize(index.contains(names.back()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(List_Membership_By_Index)->Arg(100)->Arg(10000)->Arg(1000000)->Complexity();

}  // namespace
