#include "driver/threads/parallel_lines.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#if !defined(_WIN32)
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#endif

#include "driver/threads/part_names.hpp"
#include "support/base/awake_waits.hpp"
#include "support/base/worker_threads.hpp"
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

#if defined(_WIN32)

// Without reads at an offset here (a read there would move the position
// that the file's own reader goes on from), Can_Read_Beside says no: a large
// file is read by one thread, as a small one.
std::int64_t Pass_Lines_In_Parallel(Text_Files::Input_File& file, Reference_Queue& references,
                                    Section_Writer& section, const Parallel_Shape&) {
  return Pass_Lines(file, &references, &section);
}

#else

namespace {

// How long a part or a turn is first waited for awake: it usually comes
// sooner than a thread put to sleep would wake, once a part.
constexpr std::chrono::microseconds Part_Spin{200};

// The longest part whose cuts both lay near their marks: one that a block
// of a little more holds whole, with every line in it.
std::uint64_t Longest_Near_Part(std::size_t part_size) { return part_size + Cut_Window(part_size); }

// A part's line numbers are counted from this, so that a number that a page
// end restarted is told from one to be added to the lines before the part.
constexpr std::int64_t Counted_From_Part = std::int64_t{1} << 40;

std::int64_t Line_In_File(std::int64_t first_line_of_part, std::int64_t line_in_part) {
  return line_in_part >= Counted_From_Part ? first_line_of_part + (line_in_part - Counted_From_Part)
                                           : line_in_part;
}

// What a thread made of a part.
struct Part_Work {
  Text_Files::Output_File Lines;  // the part's section, in memory
  Part_Names Names;
  std::int64_t Bad_Line = 0;
  std::int64_t Next_Line = 0;  // of the line after the part
  std::exception_ptr Failure;
  // The part whose work this is, once formatted: until then the slot may
  // still hold the part before.
  std::atomic<std::size_t> Done_Part{static_cast<std::size_t>(-1)};
  std::condition_variable Formatted;  // the caller waits for Done_Part
  std::condition_variable Turn;       // its thread waits to write it
};

// Threads that take the parts in order, each into a slot of a ring, and
// write them, taking turns in the file's order, from the bytes they have
// at hand. A part is begun only when the part as many slots before it is
// written and its names queued, so the memory held stays a few parts,
// however large the file.
class Part_Workers {
public:
  Part_Workers(const Text_Files::Input_File& file, const std::vector<Line_Part>& parts,
               Section_Writer& section, std::size_t part_size, std::size_t threads)
      : File_(file), Parts_(parts), Section_(section), Longest_Near_(Longest_Near_Part(part_size)) {
    // A part for each thread and a few formatted ahead of the writes: more
    // would hold memory and win no time.
    Slots_.resize(threads + 5);
    for (auto& slot : Slots_) slot = std::make_unique<Part_Work>();
    // Fewer threads than asked still share the work.
    while (Threads_.Size() < threads) {
      if (!Threads_.Start([this] { Work(); })) break;
    }
  }
  Part_Workers(const Part_Workers&) = delete;
  Part_Workers& operator=(const Part_Workers&) = delete;
  ~Part_Workers() { Stop(); }

  // Whether any thread could be had; without one the caller reads alone.
  bool Has_Threads() const { return Threads_.Size() > 0; }
  // Whether a thread formats and writes Part, or the caller reads it when
  // its turn comes.
  bool Is_Shared(const Line_Part& part) const { return part.Length <= Longest_Near_; }

  // The work on part Index, once formatted; the caller may read its names
  // until it says they are queued.
  const Part_Work& Wait_For(std::size_t index) {
    Part_Work& work = *Slots_[index % Slots_.size()];
    Spin_Until([&] { return work.Done_Part.load(std::memory_order_acquire) == index; }, Part_Spin);
    std::unique_lock<std::mutex> lock(Mutex_);
    work.Formatted.wait(lock, [&] { return work.Done_Part.load() == index; });
    return work;
  }
  // The names of the next part are queued.
  void Queued_Next() {
    const std::lock_guard<std::mutex> lock(Mutex_);
    ++Queued_;
    if (Queued_ <= Written_.load()) Room_.notify_one();
  }
  // Waits until the parts before Index are written; raises a failure of the
  // writing.
  void Wait_Until_Written(std::size_t index) {
    std::unique_lock<std::mutex> lock(Mutex_);
    Written_Up_To_.wait(lock, [&] { return Written_.load() >= index; });
    if (Write_Failure_) std::rethrow_exception(Write_Failure_);
  }
  // Part Index, not shared, is written by the caller.
  void Written_By_Caller(std::size_t index) {
    const std::lock_guard<std::mutex> lock(Mutex_);
    Pass_Turn(index);
  }

private:
  void Stop() {
    {
      const std::lock_guard<std::mutex> lock(Mutex_);
      Stopping_ = true;
    }
    Room_.notify_all();
    for (auto& slot : Slots_) slot->Turn.notify_all();
    Threads_.Join();
  }

  // Part Index is written: the next part's turn comes. Under the mutex.
  void Pass_Turn(std::size_t index) {
    Written_.store(index + 1, std::memory_order_release);
    Slots_[(index + 1) % Slots_.size()]->Turn.notify_one();
    Written_Up_To_.notify_one();
    if (index + 1 <= Queued_) Room_.notify_one();
  }

  void Work() {
    // A block that holds any shared part whole, so that each line comes in
    // one piece.
    Text_Files::Input_File reader(static_cast<std::size_t>(Longest_Near_) + 8);
    for (;;) {
      std::unique_lock<std::mutex> lock(Mutex_);
      Room_.wait(lock, [&] {
        return Stopping_ || Next_ >= Parts_.size() ||
               Next_ < std::min(Written_.load(), Queued_) + Slots_.size();
      });
      if (Stopping_ || Next_ >= Parts_.size()) return;
      const std::size_t index = Next_++;
      lock.unlock();
      Part_Work& work = *Slots_[index % Slots_.size()];
      const bool shared = Is_Shared(Parts_[index]);
      if (shared) Format(reader, Parts_[index], work);
      lock.lock();
      work.Done_Part.store(index, std::memory_order_release);
      work.Formatted.notify_one();
      if (!shared) continue;
      lock.unlock();
      Spin_Until([&] { return Written_.load(std::memory_order_acquire) == index; }, Part_Spin);
      lock.lock();
      work.Turn.wait(lock, [&] { return Stopping_ || Written_.load() == index; });
      if (Stopping_) return;
      lock.unlock();
      std::exception_ptr failure;
      if (!work.Failure) {
        try {
          Section_.Put_Converted(work.Lines.Collected());
        } catch (...) {
          failure = std::current_exception();
        }
      }
      lock.lock();
      if (failure && !Write_Failure_) Write_Failure_ = failure;
      Pass_Turn(index);
    }
  }

  void Format(Text_Files::Input_File& reader, const Line_Part& part, Part_Work& work) {
    work.Failure = nullptr;
    work.Bad_Line = 0;
    try {
      work.Names.Clear();
      // Lines grow by a CR each, and rarely by more; more spills over.
      if (!work.Lines.Is_Open()) {
        work.Lines.Collect(static_cast<std::size_t>(Longest_Near_ + Longest_Near_ / 16 + 64));
      }
      work.Lines.Clear_Collected();
      reader.Read_Beside(File_, part.Offset, part.Length, Counted_From_Part);
      Section_Writer lines(work.Lines, false);
      work.Bad_Line = Pass_Lines(reader, &work.Names, &lines);
      work.Next_Line = reader.Line();
    } catch (...) {
      work.Failure = std::current_exception();
    }
  }

  const Text_Files::Input_File& File_;
  const std::vector<Line_Part>& Parts_;
  Section_Writer& Section_;
  const std::uint64_t Longest_Near_;
  std::vector<std::unique_ptr<Part_Work>> Slots_;
  // Each waiter is woken only by what it waits for: a slot's Formatted and
  // Turn (in Part_Work), room in the ring, the written parts.
  std::mutex Mutex_;
  std::condition_variable Room_;
  std::condition_variable Written_Up_To_;
  std::size_t Next_ = 0;    // the next part a thread takes
  std::size_t Queued_ = 0;  // the parts whose names the caller queued
  // The parts written; read without the mutex by a thread whose turn is
  // near, written under it.
  std::atomic<std::size_t> Written_{0};
  std::exception_ptr Write_Failure_;
  bool Stopping_ = false;
  Worker_Threads Threads_;
};

// Below this size a part is read in a few blocks, in less time than a
// thread takes to start and to be waited for.
constexpr std::uint64_t Side_By_Side_Size = 4 * 1024 * 1024;

// A part that no block holds: this thread finds its references while,
// when it is large, a second thread writes its section from a second
// reader. Returns the number of a bad line, 0 for none, and leaves in
// Next_Line the number of the line after the part.
std::int64_t Pass_Part_In_Order(const Text_Files::Input_File& file, const Line_Part& part,
                                std::int64_t first_line, Reference_Queue* references,
                                Section_Writer& section, std::int64_t& next_line) {
  Text_Files::Input_File reader(file.Block_Size());
  reader.Read_Beside(file, part.Offset, part.Length, first_line);
  std::int64_t bad_line = 0;
  if (part.Length < Side_By_Side_Size) {
    bad_line = Pass_Lines(reader, references, &section);
    next_line = reader.Line();
    return bad_line;
  }
  Text_Files::Input_File beside(file.Block_Size());
  beside.Read_Beside(file, part.Offset, part.Length, first_line);
  std::exception_ptr section_failure;
  Worker_Threads writer;
  if (!writer.Start([&] {
        try {
          Pass_Lines(beside, nullptr, &section);
        } catch (...) {
          section_failure = std::current_exception();
        }
      })) {
    // No thread to be had (a limit on processes or memory): one goes on.
    bad_line = Pass_Lines(reader, references, &section);
    next_line = reader.Line();
    return bad_line;
  }
  try {
    bad_line = Pass_Lines(reader, references, nullptr);
    next_line = reader.Line();
  } catch (...) {
    writer.Join();
    throw;
  }
  writer.Join();
  if (section_failure) std::rethrow_exception(section_failure);
  return bad_line;
}

std::size_t Threads_For(const Parallel_Shape& shape, std::size_t parts) {
  std::size_t threads = shape.Threads;
  if (threads == 0) {
    // Past a few, the writes of the document, one at a time, are what waits.
    threads = std::clamp<std::size_t>(Worker_Threads::Spare_Processors(), 1, 5);
  }
  return std::min(threads, parts);
}

}  // namespace

std::int64_t Pass_Lines_In_Parallel(Text_Files::Input_File& file, Reference_Queue& references,
                                    Section_Writer& section, const Parallel_Shape& shape) {
  if (file.Size() < shape.Smallest_File || !file.Can_Read_Beside()) {
    return Pass_Lines(file, &references, &section);
  }
  const std::vector<Line_Part> parts = Cut_Into_Parts(file, shape.Part_Size);
  // Without the memory or a thread to share the parts, this thread reads
  // them all, as it reads a small file.
  std::unique_ptr<Part_Workers> workers;
  try {
    workers = std::make_unique<Part_Workers>(file, parts, section, shape.Part_Size,
                                             Threads_For(shape, parts.size()));
  } catch (const std::bad_alloc&) {
  }
  if (!workers || !workers->Has_Threads()) return Pass_Lines(file, &references, &section);
  Reference_Queue* queue = &references;
  std::int64_t bad_line = 0;
  std::int64_t line = 1;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const Part_Work& work = workers->Wait_For(index);
    if (!workers->Is_Shared(parts[index])) {
      workers->Wait_Until_Written(index);
      std::int64_t next_line = 0;
      const std::int64_t bad =
          Pass_Part_In_Order(file, parts[index], line, queue, section, next_line);
      workers->Written_By_Caller(index);
      if (bad != 0 && queue != nullptr) {
        bad_line = bad;
        queue = nullptr;
      }
      line = next_line;
    } else {
      if (work.Failure) std::rethrow_exception(work.Failure);
      if (queue != nullptr) {
        work.Names.Queue_Into(*queue);
        if (work.Bad_Line != 0) {
          bad_line = Line_In_File(line, work.Bad_Line);
          queue = nullptr;
        }
      }
      line = Line_In_File(line, work.Next_Line);
    }
    workers->Queued_Next();
  }
  workers->Wait_Until_Written(parts.size());
  return bad_line;
}

#endif

}  // namespace Tessaro
