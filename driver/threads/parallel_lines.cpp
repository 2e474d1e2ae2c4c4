#include "driver/threads/parallel_lines.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "driver/threads/part_names.hpp"
#include "support/base/awake_waits.hpp"
#include "support/text_files/text_conventions.hpp"

namespace Tessaro {

namespace {

// How far before its mark a cut is looked for.
std::size_t Cut_Window(std::size_t part_size) { return std::min<std::size_t>(4096, part_size); }

// Near its end the reader takes a lone line end, with the page end and the
// end-of-file mark that may follow it, for the end of the input: fewer than
// End_Rule_Bytes. A part whose last line is that long or longer never ends so.
constexpr std::size_t Shortest_Last_Line = Text_Files::End_Rule_Bytes;

// The latest cut in Window, the bytes of the file just before the mark, as a
// count of its bytes; 0 when there is none. Before the window's first line
// feed a line is taken to start at the window's start: no longer than it
// may be.
std::size_t Cut_In(std::string_view window) {
  std::size_t end = window.size();
  while (end > 0) {
    const std::size_t feed = window.find_last_of(Text_Files::Line_Feed, end - 1);
    if (feed == std::string_view::npos) return 0;
    const std::size_t before =
        feed == 0 ? std::string_view::npos : window.find_last_of(Text_Files::Line_Feed, feed - 1);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    if (feed + 1 - start >= Shortest_Last_Line) return feed + 1;
    end = feed;
  }
  return 0;
}

}  // namespace

std::vector<Line_Part> Cut_Into_Parts(const Text_Files::Input_File& file, std::size_t part_size) {
  part_size = std::max<std::size_t>(part_size, 1);
  const std::uint64_t size = file.Size();
  const std::size_t window = Cut_Window(part_size);
  std::vector<Line_Part> parts;
  std::string bytes(window, '\0');
  std::uint64_t from = 0;
  for (std::uint64_t mark = part_size; mark < size; mark += part_size) {
    const std::uint64_t start = std::max<std::uint64_t>(from, mark - window);
    const std::size_t got =
        file.Read_At(start, bytes.data(), static_cast<std::size_t>(mark - start));
    const std::size_t cut = Cut_In(std::string_view(bytes.data(), got));
    if (cut == 0) continue;
    parts.push_back({from, start + cut - from});
    from = start + cut;
  }
  parts.push_back({from, size - from});
  return parts;
}

namespace {

// A part's line numbers are counted from this, so that a number that a page
// end restarted is told from one to be added to the lines before the part.
constexpr std::int64_t Counted_From_Part = std::int64_t{1} << 40;

std::int64_t Line_In_File(std::int64_t first_line_of_part, std::int64_t line_in_part) {
  return line_in_part >= Counted_From_Part ? first_line_of_part + (line_in_part - Counted_From_Part)
                                           : line_in_part;
}

// The longest part whose cuts both lay near their marks: one that a block
// of a little more holds whole, with every line in it.
std::uint64_t Longest_Near_Part(std::size_t part_size) { return part_size + Cut_Window(part_size); }

// Below this size a part is read in a few blocks, in less time than a
// thread takes to start and to be waited for.
constexpr std::uint64_t Side_By_Side_Size = 4 * 1024 * 1024;

// The section of a part, written from a reader of its own on a thread of
// the pool while the caller finds the part's references.
struct Section_Beside final : Pool_Job {
  Section_Beside(Text_Files::Input_File& reader, Section_Writer& section)
      : Reader(reader), Section(section) {}
  void Run(std::size_t) noexcept override {
    try {
      Pass_Lines(Reader, nullptr, &Section);
    } catch (...) {
      Failure = std::current_exception();
    }
  }
  Text_Files::Input_File& Reader;
  Section_Writer& Section;
  std::exception_ptr Failure;
};

// A part read by this thread in its turn, straight into the section: one
// that no block holds, or that no thread took in time. When it is large, a
// thread of the pool writes its section from a second reader while this one
// finds its references. Returns the number of a bad line, 0 for none, and
// leaves in Next_Line the number of the line after the part.
std::int64_t Pass_Part_In_Order(const Text_Files::Input_File& file, const Line_Part& part,
                                std::int64_t first_line, Reference_Queue* references,
                                Section_Writer& section, Work_Pool& pool, std::int64_t& next_line) {
  Text_Files::Input_File reader(file.Block_Size());
  reader.Read_Beside(file, part.Offset, part.Length, first_line);
  std::int64_t bad_line = 0;
  if (part.Length < Side_By_Side_Size || pool.Workers() == 0) {
    bad_line = Pass_Lines(reader, references, &section);
    next_line = reader.Line();
    return bad_line;
  }
  Text_Files::Input_File beside(file.Block_Size());
  beside.Read_Beside(file, part.Offset, part.Length, first_line);
  Section_Beside writer(beside, section);
  if (!pool.Add(writer)) {
    bad_line = Pass_Lines(reader, references, &section);
    next_line = reader.Line();
    return bad_line;
  }
  pool.Give(1);
  try {
    bad_line = Pass_Lines(reader, references, nullptr);
    next_line = reader.Line();
  } catch (...) {
    if (!pool.Take_Back(writer)) pool.Wait(writer);
    throw;
  }
  // Run here when no thread took it: one goes on.
  pool.Wait(writer);
  if (writer.Failure) std::rethrow_exception(writer.Failure);
  return bad_line;
}

class Part_Workers;

// The names of a part that its thread did not meet in an earlier part of
// the file. A thread takes a file's parts in their order, and the caller
// queues each part's names before the next part's: a name met before was
// queued then, where the file first names it, or after a bad line, when no
// name is queued any more. A model of a million references names the same
// few thousand parts in every part, which the caller would otherwise look
// up part after part. What the threads remember is held to a bound, past
// which the names they have not met go on to the caller every time.
class Names_New_To_Thread final : public Reference_Queue {
public:
  Names_New_To_Thread(Part_Names& seen, Part_Names& part) : Seen_(seen), Part_(part) {}

  void Queue(std::string_view name) override {
    if (Seen_.Size() < Most_Remembered ? !Seen_.Add(name) : Seen_.Has(name)) return;
    Part_.Queue(name);
  }
  void Image(std::string_view name) override { Part_.Image(name); }

private:
  static constexpr std::size_t Most_Remembered = 16 * 1024;
  Part_Names& Seen_;
  Part_Names& Part_;
};

// What a thread made of a part, in a slot of the ring.
struct Part_Work {
  std::size_t Index = 0;  // of the part
  // The part's bytes, read whole, and its section, in memory. The lines
  // that stand as the section writes them are not copied: the section
  // points at them in Reader, which the slot keeps until it is written.
  std::unique_ptr<Text_Files::Input_File> Reader;
  Text_Files::Output_File Lines;
  Part_Names Names;
  std::int64_t Bad_Line = 0;
  std::int64_t Next_Line = 0;  // of the line after the part
  std::exception_ptr Failure;  // the caller's once it waited for the work
  // Whether the part failed, and which it is, once formatted: until then
  // the slot may still hold the part before.
  std::atomic<bool> Has_Failed{false};
  std::atomic<std::size_t> Formatted{static_cast<std::size_t>(-1)};
};

// A part given to the pool: one for each part of the file, apart from the
// slots. The thread that formats a part may go on writing the parts after
// it long after its slot is free again, and a job is given again only once
// it has run: a job of the slot's would hold up the next part given there.
struct Part_Job final : Pool_Job {
  void Run(std::size_t worker) noexcept override;

  Part_Workers* Owner = nullptr;  // of the file being read
  std::size_t Index = 0;          // of the part
};

}  // namespace

// The slots and readers of the parts, kept from one large file to the
// next: their memory, some megabytes, is asked of the system once.
struct Part_Buffers {
  std::vector<std::unique_ptr<Part_Work>> Slots;
  // For each thread, the names it met in the file's earlier parts.
  std::vector<std::unique_ptr<Part_Names>> Seen;
  std::size_t Part_Size = 0;  // that the slots' readers hold
};

Kept_Parts::Kept_Parts() = default;
Kept_Parts::~Kept_Parts() = default;

namespace {

// The parts of a file, given to the pool in order, each into a slot of a
// ring. The caller takes each part back in order and queues its names; the
// sections are written in order too, each by the thread that finds it
// formatted when the parts before it are written, so that neither the
// caller nor a thread ever waits for its turn to write. A part is given
// only once the part as many slots before it is written and its names are
// queued, so the memory held stays a few parts, however large the file.
class Part_Workers {
public:
  Part_Workers(const Text_Files::Input_File& file, const std::vector<Line_Part>& parts,
               Section_Writer& section, std::size_t part_size, Work_Pool& pool,
               Part_Buffers& buffers)
      : File_(file),
        Parts_(parts),
        Section_(section),
        Longest_Near_(Longest_Near_Part(part_size)),
        Pool_(pool),
        // Two parts for each thread, so that one part slower than the
        // others leaves the others work while it holds up the writes: more
        // would hold memory and win no time.
        Ring_(std::min(parts.size(), 2 * pool.Workers() + 4)),
        Slots_(buffers.Slots),
        Seen_(buffers.Seen),
        Jobs_(std::make_unique<Part_Job[]>(parts.size())) {
    if (buffers.Part_Size != part_size) {
      for (const std::unique_ptr<Part_Work>& work : Slots_) work->Reader.reset();
      buffers.Part_Size = part_size;
    }
    if (Slots_.size() < Ring_) Slots_.resize(Ring_);
    for (std::size_t index = 0; index < Ring_; ++index) {
      if (!Slots_[index]) Slots_[index] = std::make_unique<Part_Work>();
      Part_Work& work = *Slots_[index];
      work.Formatted.store(static_cast<std::size_t>(-1));
      work.Has_Failed.store(false);
    }
    if (Seen_.size() < pool.Workers() + 1) Seen_.resize(pool.Workers() + 1);
    for (std::size_t index = 0; index < parts.size(); ++index) {
      Jobs_[index].Owner = this;
      Jobs_[index].Index = index;
    }
    for (const std::unique_ptr<Part_Names>& seen : Seen_) {
      if (seen) seen->Clear();
    }
  }
  Part_Workers(const Part_Workers&) = delete;
  Part_Workers& operator=(const Part_Workers&) = delete;
  // No part is left to a thread: those not yet taken are taken back, those
  // being read are waited for, and skip what is left of their work.
  ~Part_Workers() {
    Stopping_.store(true);
    for (std::size_t index = Consumed_; index < Given_; ++index) {
      if (!Pool_.Take_Back(Jobs_[index])) Pool_.Wait(Jobs_[index]);
    }
    // A thread may still write the parts after its own.
    for (std::size_t index = 0; index < Given_; ++index) Pool_.Wait(Jobs_[index]);
  }

  // Whether a thread formats Part, or the caller reads it when its turn
  // comes.
  bool Is_Shared(const Line_Part& part) const { return part.Length <= Longest_Near_; }

  // Gives the pool the parts that have room, in order.
  void Give() {
    const std::size_t first = Given_;
    const std::size_t free_from = std::min(Consumed_, Written_.load());
    while (Given_ < Parts_.size() && Given_ < free_from + Ring_) {
      // Its last part is written and its names queued.
      Slot(Given_).Index = Given_;
      if (Is_Shared(Parts_[Given_]) && !Pool_.Add(Jobs_[Given_])) break;
      ++Given_;
    }
    if (Given_ != first) Pool_.Give(1);
  }

  // The work on part Index, once formatted, here when no thread took it;
  // null for a part that the caller reads itself. Raises the failure met
  // reading it. While it waits, the parts that have room are given as
  // soon as the parts before them are written. The parts before Index were
  // taken, and their names queued.
  Part_Work* Take(std::size_t index) {
    Consumed_ = index;
    Part_Work& work = Slot(index);
    while (index >= Given_) {
      Give();
      if (index < Given_) break;
      const std::size_t written = Written_.load();
      if (index < std::min(Consumed_, written) + Ring_) {
        // Room, but none in the pool: read here.
        Given_ = index + 1;
        if (!Is_Shared(Parts_[index])) return nullptr;
        work.Index = index;
        Format(work, Pool_.Workers());
        return Taken(work);
      }
      Wait_For([&] { return Written_.load() != written; });
    }
    if (!Is_Shared(Parts_[index])) return nullptr;
    const auto formatted = [&] { return work.Formatted.load() == index; };
    while (!formatted()) {
      if (Pool_.Take_Back(Jobs_[index])) {
        Format(work, Pool_.Workers());
        break;
      }
      const std::size_t written = Written_.load();
      Give();
      // Rather than wait for it, this thread formats a later part that no
      // thread took yet: it would otherwise sleep through most of a file
      // whose parts take the threads longer than their writing.
      if (Pool_.Run_Waiting()) continue;
      Wait_For([&] { return formatted() || Written_.load() != written; });
    }
    return Taken(work);
  }

  // Waits until the parts before Index are written; raises a failure of
  // the writing.
  void Wait_Until_Written(std::size_t index) {
    Wait_For([&] { return Written_.load() >= index; });
    if (Write_Failure_) std::rethrow_exception(Write_Failure_);
  }

  // Part Index, not shared, was written by the caller.
  void Written_By_Caller(std::size_t index) {
    Written_.store(index + 1);
    Write_Ready();
  }

  // Format of part Index, given to the pool, on thread Worker.
  void Format_Given(std::size_t index, std::size_t worker) noexcept { Format(Slot(index), worker); }

  void Format(Part_Work& work, std::size_t worker) noexcept {
    work.Failure = nullptr;
    work.Bad_Line = 0;
    if (Stopping_.load(std::memory_order_relaxed)) return;
    try {
      // A block that holds any shared part whole, so that each line comes
      // in one piece.
      std::unique_ptr<Text_Files::Input_File>& reader = work.Reader;
      if (!reader) {
        reader =
            std::make_unique<Text_Files::Input_File>(static_cast<std::size_t>(Longest_Near_) + 8);
      }
      std::unique_ptr<Part_Names>& seen = Seen_[worker];
      if (!seen) seen = std::make_unique<Part_Names>();
      work.Names.Clear();
      // Lines grow by a CR each, and rarely by more; more spills over.
      if (!work.Lines.Is_Open()) {
        work.Lines.Collect_In_Place(
            static_cast<std::size_t>(Longest_Near_ + Longest_Near_ / 16 + 64));
      }
      work.Lines.Clear_Collected();
      const Line_Part& part = Parts_[work.Index];
      reader->Read_Beside(File_, part.Offset, part.Length, Counted_From_Part);
      Section_Writer lines(work.Lines, false);
      Names_New_To_Thread names(*seen, work.Names);
      work.Bad_Line = Pass_Lines(*reader, &names, &lines);
      work.Next_Line = reader->Line();
    } catch (...) {
      work.Failure = std::current_exception();
    }
    work.Has_Failed.store(work.Failure != nullptr);
    work.Formatted.store(work.Index);
    Ring_Caller();
    Write_Ready();
  }

private:
  Part_Work& Slot(std::size_t index) { return *Slots_[index % Ring_]; }

  Part_Work* Taken(Part_Work& work) {
    if (work.Failure) std::rethrow_exception(work.Failure);
    return &work;
  }

  // The caller waits, awake for a while and then asleep, until Condition
  // holds: a part formatted or more written, which ring it.
  template <typename Condition>
  void Wait_For(const Condition& condition) {
    if (Spin_Until(condition, Waiting_Awake)) return;
    // Named first, then looked at again: a ringer either is seen here, or
    // sees the caller waiting and rings.
    Waiting_.store(true);
    for (;;) {
      const std::uint32_t bell = Caller_Bell_.load();
      if (condition()) break;
      Sleep_While(Caller_Bell_, bell);
    }
    Waiting_.store(false);
  }
  void Ring_Caller() noexcept {
    if (!Waiting_.load()) return;
    Caller_Bell_.fetch_add(1);
    Wake_One(Caller_Bell_);
  }

  // Whether part Index is formatted, well, and may be written by whoever
  // writes: a part that failed is never written, nor any after it.
  bool Is_Ready(std::size_t index) {
    if (index >= Parts_.size() || !Is_Shared(Parts_[index]) || Stopping_.load()) return false;
    const Part_Work& work = Slot(index);
    return work.Formatted.load() == index && !work.Has_Failed.load();
  }

  // Writes the parts formatted, in order, unless another thread does. The
  // one that stops writing looks again once it let go: a part formatted
  // meanwhile, whose thread found the writing taken, is not left unwritten.
  void Write_Ready() noexcept {
    for (;;) {
      bool writing = false;
      if (!Writing_.compare_exchange_strong(writing, true)) return;
      for (std::size_t next = Written_.load(); Is_Ready(next); ++next) {
        if (!Write_Failure_) {
          try {
            Section_.Put_Converted(Slot(next).Lines.Collected());
          } catch (...) {
            Write_Failure_ = std::current_exception();
          }
        }
        Written_.store(next + 1);
        Ring_Caller();
      }
      Writing_.store(false);
      if (!Is_Ready(Written_.load())) return;
    }
  }

  // Waited awake for the parts written, before the caller sleeps.
  static constexpr std::chrono::microseconds Waiting_Awake{40};

  const Text_Files::Input_File& File_;
  const std::vector<Line_Part>& Parts_;
  Section_Writer& Section_;
  const std::uint64_t Longest_Near_;
  Work_Pool& Pool_;
  const std::size_t Ring_;  // the slots in use
  std::vector<std::unique_ptr<Part_Work>>& Slots_;
  // One for each thread of the pool and one for the caller, each made and
  // touched by its thread alone.
  std::vector<std::unique_ptr<Part_Names>>& Seen_;
  const std::unique_ptr<Part_Job[]> Jobs_;  // of every part
  std::size_t Given_ = 0;                   // the parts given, or left to the caller
  std::size_t Consumed_ = 0;                // the parts taken in their turn, names queued
  // The parts written; the section and the failure of writing are the
  // writer's, who holds Writing_ (or the caller, at a part of its own).
  std::atomic<std::size_t> Written_{0};
  std::atomic<bool> Writing_{false};
  std::exception_ptr Write_Failure_;
  // Whether the caller sleeps waiting for a part formatted or written, and
  // the word it sleeps on.
  std::atomic<bool> Waiting_{false};
  std::atomic<std::uint32_t> Caller_Bell_{0};
  // Set once the parts are no longer wanted: a thread then skips them.
  std::atomic<bool> Stopping_{false};
};

void Part_Job::Run(std::size_t worker) noexcept { Owner->Format_Given(Index, worker); }

std::size_t Threads_For(const Parallel_Shape& shape, std::size_t parts) {
  return std::min(shape.Threads != 0 ? shape.Threads : Work_Pool::Threads_For_Processors(), parts);
}

std::int64_t Pass_In_Parts(Text_Files::Input_File& file, const std::vector<Line_Part>& parts,
                           Reference_Queue& references, Section_Writer& section,
                           Part_Workers& workers, Work_Pool& pool) {
  Reference_Queue* queue = &references;
  std::int64_t bad_line = 0;
  std::int64_t line = 1;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    workers.Give();
    Part_Work* const work = workers.Take(index);
    if (work == nullptr) {
      workers.Wait_Until_Written(index);
      std::int64_t next_line = 0;
      const std::int64_t bad =
          Pass_Part_In_Order(file, parts[index], line, queue, section, pool, next_line);
      workers.Written_By_Caller(index);
      if (bad != 0 && queue != nullptr) {
        bad_line = bad;
        queue = nullptr;
      }
      line = next_line;
      continue;
    }
    if (queue != nullptr) {
      work->Names.Queue_Into(*queue);
      if (work->Bad_Line != 0) {
        bad_line = Line_In_File(line, work->Bad_Line);
        queue = nullptr;
      }
    }
    line = Line_In_File(line, work->Next_Line);
  }
  workers.Wait_Until_Written(parts.size());
  return bad_line;
}

}  // namespace

std::int64_t Pass_Lines_In_Parallel(Text_Files::Input_File& file, Reference_Queue& references,
                                    Section_Writer& section, const Parallel_Shape& shape,
                                    Work_Pool* pool, Kept_Parts* kept) {
  if (file.Size() < shape.Smallest_File || !file.Can_Read_Beside()) {
    return Pass_Lines(file, &references, &section);
  }
  const std::vector<Line_Part> parts = Cut_Into_Parts(file, shape.Part_Size);
  // Without the memory or a thread to share the parts, this thread reads
  // them all, as it reads a small file.
  std::unique_ptr<Work_Pool> own;
  Kept_Parts own_parts;
  std::unique_ptr<Part_Workers> workers;
  try {
    if (pool == nullptr) {
      own = std::make_unique<Work_Pool>(Threads_For(shape, parts.size()));
      pool = own.get();
    }
    if (kept == nullptr) kept = &own_parts;
    if (!kept->Buffers) kept->Buffers = std::make_unique<Part_Buffers>();
    if (pool->Workers() > 0) {
      workers = std::make_unique<Part_Workers>(file, parts, section, shape.Part_Size, *pool,
                                               *kept->Buffers);
    }
  } catch (const std::bad_alloc&) {
  }
  if (!workers) return Pass_Lines(file, &references, &section);
  return Pass_In_Parts(file, parts, references, section, *workers, *pool);
}

}  // namespace Tessaro
