// Micro-benchmarks of what a run really executes: the piece reader, the
// whole-line writer, the recognition of lines, the queue insert of every
// reference, the scan's pass over the town's files held in memory, and whole
// runs of the main procedure over a town-like folder of small files that
// names many missing library parts.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/corpus.hpp"
#include "driver/file_lines.hpp"
#include "driver/scan_files.hpp"
#include "driver/tessaro.hpp"
#include "ldraw/meta_commands.hpp"
#include "ldraw/subfile_references.hpp"
#include "lists/string_lists.hpp"
#include "support/file_names/name_lookup.hpp"
#include "support/process/program_arguments.hpp"
#include "support/text_files/standard_streams.hpp"
#include "support/text_files/ustrings.hpp"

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
      : Path_(fs::temp_directory_path() / ("tessaro_bench_" + std::to_string(::getpid()) + "_" +
                                           std::to_string(bytes) + ".dat")) {
    std::string text;
    while (text.size() < bytes) {
      for (const std::string& line : Typical_Lines()) text += line + "\r\n";
    }
    std::FILE* file = std::fopen(Path_.c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fclose(file) != 0)
      std::abort();
    Size_ = text.size();
  }
  ~Sample_File() { fs::remove(Path_); }
  Sample_File(const Sample_File&) = delete;
  Sample_File& operator=(const Sample_File&) = delete;
  std::string Name() const { return Path_.string(); }
  std::size_t Size() const { return Size_; }

private:
  fs::path Path_;
  std::size_t Size_ = 0;
};

// The town corpus of the benchmark script, generated once into a temporary
// folder that is removed at exit, with every reference line of its files.
class Town_Folder {
public:
  static const Town_Folder& Get() {
    static const Town_Folder town;
    return town;
  }
  ~Town_Folder() {
    std::error_code ignored;
    fs::remove_all(Dir_, ignored);
  }
  Town_Folder(const Town_Folder&) = delete;
  Town_Folder& operator=(const Town_Folder&) = delete;

  const fs::path& Dir() const { return Dir_; }
  const std::string& Model() const { return Model_; }
  std::size_t Files() const { return Files_; }
  const std::vector<std::string>& References() const { return References_; }
  // The names of its files, as the corpus lists them.
  const std::vector<std::string>& Names() const { return Names_; }

private:
  Town_Folder()
      : Dir_(fs::temp_directory_path() / ("tessaro_bench_town_" + std::to_string(::getpid()))) {
    fs::create_directory(Dir_);
    Bench::Random random(20240607);
    Model_ = Bench::Make_Town(Dir_.string(), Bench::Town_Shape(), random);
    Text_Files::Input_File list;
    list.Open((Dir_ / "files.list").string());
    std::vector<std::string> names;
    std::string line;
    while (!list.End_Of_File()) {
      UStrings::Get_Line(list, line);
      names.push_back(line);
    }
    list.Close();
    Names_ = names;
    Files_ = names.size();
    Text_Files::Input_File file;
    for (const std::string& name : names) {
      file.Open((Dir_ / name).string());
      while (!file.End_Of_File()) {
        UStrings::Get_Line(file, line);
        if (Is_Subfile_Command(line)) References_.push_back(line);
      }
      file.Close();
    }
  }

  fs::path Dir_;
  std::string Model_;
  std::size_t Files_ = 0;
  std::vector<std::string> References_;
  std::vector<std::string> Names_;
};

// The reading loop of both phases: End_Of_File, then the next piece.
void Read_Line_Piece(benchmark::State& state) {
  const Sample_File sample(static_cast<std::size_t>(state.range(0)));
  Text_Files::Input_File file;
  for (auto _ : state) {
    file.Open(sample.Name());
    std::size_t bytes = 0;
    while (!file.End_Of_File()) bytes += file.Read_Line_Piece().Text.size();
    file.Close();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.Size()));
}
BENCHMARK(Read_Line_Piece)->Arg(150)->Arg(4 << 10)->Arg(16 << 20);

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

// The collecting phase's writer: each line as the reader gave it, with its
// CR LF end, into the null device so only the program's own work is timed.
void Put_Whole_Line(benchmark::State& state) {
  const std::vector<std::string>& lines = Typical_Lines();
  Text_Files::Output_File output;
  output.Create("/dev/null");
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size() + 2;
  for (auto _ : state) {
    for (const std::string& line : lines) output.Put_Whole_Line(line);
  }
  output.Close();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(Put_Whole_Line);

// What the scan does for every reference line of the town: recognise it,
// take its name, and queue the name unless it was ever queued.
void Reference_Queueing(benchmark::State& state) {
  const std::vector<std::string>& references = Town_Folder::Get().References();
  std::string name;
  for (auto _ : state) {
    Scan_Lists lists;
    Queue_Of_Lists queue(lists);
    for (const std::string& line : references) {
      if (!Is_Subfile_Command(line)) continue;
      Extract_Subfile_Name(line, name);
      queue.Queue(name);
    }
    benchmark::DoNotOptimize(Name_Lists::Size(lists.Files_To_Scan));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * references.size()));
}
BENCHMARK(Reference_Queueing)->Unit(benchmark::kMicrosecond);

// The scan's own work on every file of the town, their bytes held already:
// each line gone through and every reference's name queued, with no system
// call and no section written.
void Scan_Of_Held_Town(benchmark::State& state) {
  const Town_Folder& town = Town_Folder::Get();
  std::vector<Text_Files::Input_File::Whole_Read> reads(town.Names().size());
  for (std::size_t at = 0; at < reads.size(); ++at) {
    const std::string path = (town.Dir() / town.Names()[at]).string();
    if (!Text_Files::Input_File::Read_Whole(path, path, Text_Files::Input_File::Default_Block_Size,
                                            reads[at]))
      std::abort();
  }
  Text_Files::Input_File file;
  for (auto _ : state) {
    Scan_Lists lists;
    Queue_Of_Lists queue(lists);
    for (std::size_t at = 0; at < reads.size(); ++at) {
      file.Open_Read(town.Names()[at], reads[at]);
      benchmark::DoNotOptimize(Pass_Lines(file, &queue, nullptr));
    }
    benchmark::DoNotOptimize(Name_Lists::Size(lists.Files_To_Scan));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * town.References().size()));
}
BENCHMARK(Scan_Of_Held_Town)->Unit(benchmark::kMicrosecond);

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

// The main procedure from its command line to "Done." inside the town folder:
// every found file scanned and collected, every missing name looked up, the
// document written. The progress lines go to the null device.
void Whole_Run_Of_Town(benchmark::State& state) {
  const Town_Folder& town = Town_Folder::Get();
  Text_Files::Output_File progress;
  progress.Create("/dev/null");
  Text_Files::Output_File& previous_error = Text_Files::Current_Error();
  Text_Files::Set_Error(progress);
  const fs::path previous_dir = fs::current_path();
  fs::current_path(town.Dir());
  const Program_Arguments arguments("tessaro", {"-model", town.Model(), "-overwrite"});
  for (auto _ : state) {
    // A run starts with no directory read.
    Name_Lookup::Forget();
    Main_Procedure(arguments);
  }
  fs::current_path(previous_dir);
  Name_Lookup::Forget();
  Text_Files::Set_Error(previous_error);
  progress.Close();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * town.Files()));
  state.counters["references"] = static_cast<double>(town.References().size());
}
BENCHMARK(Whole_Run_Of_Town)->Unit(benchmark::kMillisecond);

}  // namespace
