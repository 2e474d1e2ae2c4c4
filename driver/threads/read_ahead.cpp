#include "driver/threads/read_ahead.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <utility>

#include "driver/file_lines.hpp"
#include "driver/multi_part.hpp"
#include "driver/sections.hpp"
#include "support/base/awake_waits.hpp"
#include "support/base/worker_threads.hpp"
#include "support/file_names/native_names.hpp"
#include "support/text_files/file_system.hpp"

namespace Tessaro {

namespace {

// Names asked for ahead of the scan. Most of a model's names have no file,
// and a large submodel takes a thread hundreds of microseconds: asked for
// just before its turn, it is waited for. The slots of the missing names
// hold nothing, those of the files a few kilobytes each.
constexpr std::size_t Ring_Size = 256;
// The largest file read ahead, whose lines its slot holds until its turn.
constexpr std::size_t Largest_Read_Ahead = 64 * 1024;
constexpr std::size_t Lines_Expected = 4096;

// The current directory alone, for a caller that names no search.
const Search_Order& Current_Directory_Only() {
  static const Search_Order search;
  return search;
}

}  // namespace

struct Read_Ahead::Slot {
  std::string_view Held;  // the name as offered
  std::string Name;
  std::string Native;
  Search_Order::Found Found;  // the place that may have it
  bool Is_Scanned = false;
  bool Is_Missing = false;  // the lookup knows, without a call, that no file has it
  Scanned_Ahead Scanned;
  // Set by the thread that read it, after which only the caller touches it.
  std::atomic<bool> Done{false};
};

namespace {

// Set in Given when the threads are to stop. The flag shares the word of the
// count so that setting it wakes a sleeper without adding to the count: a
// thread only ever takes work that was written before it was counted.
constexpr std::uint64_t Stop_Flag = std::uint64_t{1} << 63;

}  // namespace

// Shared by the threads and the caller. The slots to read are numbered in a
// list of their own, so that no thread looks at a slot left to its turn,
// which the caller may reuse at once. Waits are on the atomics themselves:
// a wake-up costs a call to the system only when someone sleeps.
struct Read_Ahead::Shared {
  std::uint64_t Work[Ring_Size] = {};   // slot numbers, written before Given counts them
  std::atomic<std::uint64_t> Given{0};  // the work given, and Stop_Flag
  std::atomic<std::uint64_t> Taken{0};
  Worker_Threads Threads;  // last, so that they end before what they share
};

Read_Ahead::Read_Ahead(std::size_t block_size, bool with_lines, std::size_t threads,
                       const Search_Order* search)
    : Block_Size_(block_size),
      Largest_(std::min(block_size, Largest_Read_Ahead)),
      With_Lines_(with_lines),
      Threads_Wanted_(threads),
      Search_(search != nullptr ? *search : Current_Directory_Only()) {
  if (Threads_Wanted_ == 0) {
    // A file costs a thread several times what its turn costs the caller:
    // with fewer than four processors the threads slow the scan down more
    // than they speed it up; past six, they mostly wait on one another in
    // the system's calls.
    const std::size_t spare = Worker_Threads::Spare_Processors();
    Threads_Wanted_ = spare < 3 ? 0 : std::min<std::size_t>(spare, 6);
  }
}

Read_Ahead::~Read_Ahead() { Stop(); }

void Read_Ahead::Stop() noexcept {
  if (!Shared_) return;
  Shared_->Given.fetch_or(Stop_Flag);
  Wake_All(Shared_->Given);
  Shared_->Threads.Join();
}

Read_Ahead::Slot* Read_Ahead::Take(std::string_view held) {
  if (Taken_ == Asked_) return nullptr;
  Slot& slot = *Slots_[Taken_ % Ring_Size];
  // Names are held once: the name asked for is known by where its bytes
  // are held.
  if (slot.Held.data() != held.data() || slot.Held.size() != held.size()) return nullptr;
  ++Taken_;
  return &slot;
}

void Read_Ahead::Offer(std::string_view held) {
  if (Threads_Wanted_ != 0) Offered_.push_back(held);
}

void Read_Ahead::Ask_For_Next() {
  if (Threads_Wanted_ == 0 || Asked_ - Freed_ >= Ring_Size || Offered_.empty()) return;
  if (!Shared_) {
    // Started by the first names to read, so that a run of one file starts
    // no thread. Fewer threads than wanted read as well; with none, or no
    // memory for the slots, every file waits for its turn.
    try {
      Slots_.resize(Ring_Size);
      for (auto& slot : Slots_) slot = std::make_unique<Slot>();
      Shared_ = std::make_unique<Shared>();
    } catch (const std::bad_alloc&) {
      Slots_.clear();
      Threads_Wanted_ = 0;
      Offered_.clear();
      return;
    }
    while (Shared_->Threads.Size() < Threads_Wanted_) {
      if (!Shared_->Threads.Start([this] { Work(); })) break;
    }
    if (Shared_->Threads.Size() == 0) {
      Shared_.reset();
      Slots_.clear();
      Threads_Wanted_ = 0;
      Offered_.clear();
      return;
    }
  }
  Shared& shared = *Shared_;
  std::uint64_t given = shared.Given.load(std::memory_order_relaxed);
  const std::uint64_t first = given;
  while (Asked_ - Freed_ < Ring_Size && !Offered_.empty()) {
    Slot& slot = *Slots_[Asked_ % Ring_Size];
    slot.Held = Offered_.front();
    Offered_.pop_front();
    slot.Name.assign(slot.Held);
    slot.Is_Scanned = false;
    // A name too long to be any file's is left to its turn; so is one that
    // the lookup knows, without a call, to have no file, which its turn
    // then need not look up again.
    const bool possible =
        slot.Name.size() <= File_System::Longest_Name && !Native_Names::Names_No_File(slot.Name);
    slot.Found = possible ? Search_.Find_Ahead(slot.Name, slot.Native) : Search_Order::Found{};
    // Only a file is read; a library part's turn tells it from the listings.
    const bool wanted = Search_Order::Is_Local(slot.Found.Where) ||
                        slot.Found.Where == Search_Order::Place::Unofficial_Library;
    slot.Is_Missing = possible && slot.Found.Where == Search_Order::Place::Nowhere;
    slot.Done.store(!wanted, std::memory_order_relaxed);
    // The entry written over belongs to a slot read and freed already.
    if (wanted) shared.Work[given++ % Ring_Size] = Asked_;
    ++Asked_;
  }
  if (given == first) return;
  shared.Given.store(given);
  Wake_All(shared.Given);
}

void Read_Ahead::Work() {
  Shared& shared = *Shared_;
  Text_Files::Input_File reader(Block_Size_);
  Text_Files::Input_File::Whole_Read read;
  // With Stop_Flag set, Given is above any count: the thread looks.
  const auto has_work = [&] {
    return shared.Taken.load(std::memory_order_relaxed) <
           shared.Given.load(std::memory_order_acquire);
  };
  for (;;) {
    // Work comes every few microseconds while a scan runs; a thread sleeps
    // only once it has long stopped coming.
    if (!Spin_Until(has_work, std::chrono::milliseconds(1))) {
      const std::uint64_t given = shared.Given.load();
      if (shared.Taken.load() >= given) Sleep_While(shared.Given, given);
    }
    // The entries below the count read here were written before it was.
    const std::uint64_t given = shared.Given.load(std::memory_order_acquire);
    if ((given & Stop_Flag) != 0) return;
    std::uint64_t taken = shared.Taken.load(std::memory_order_relaxed);
    if (taken >= given || !shared.Taken.compare_exchange_weak(taken, taken + 1)) continue;
    Slot& slot = *Slots_[shared.Work[taken % Ring_Size] % Ring_Size];
    Read_And_Scan(slot, reader, read);
    slot.Done.store(true);
    Wake_All(slot.Done);
  }
}

// What the scan would make of the file in its turn, from the bytes read:
// the reader is the one it would read through.
void Read_Ahead::Read_And_Scan(Slot& slot, Text_Files::Input_File& reader,
                               Text_Files::Input_File::Whole_Read& read) const noexcept {
  if (!Text_Files::Input_File::Read_Whole(slot.Name, slot.Native, Largest_, read)) return;
  Scanned_Ahead& scanned = slot.Scanned;
  try {
    scanned.Found = slot.Found;
    reader.Open_Read(slot.Name, read);
    scanned.Identity = read.Identity;
    scanned.Is_Multi_Part = Starts_Multi_Part(reader);
    if (scanned.Is_Multi_Part) {
      // Its bytes go to its turn; this thread reads into the buffer the
      // slot held before.
      std::swap(scanned.Bytes, read);
      slot.Is_Scanned = true;
      reader.Close();
      return;
    }
    scanned.Names.Clear();
    if (With_Lines_) {
      // Most files are a few kilobytes; the lines of a larger one spill
      // over into memory that the slot keeps for the next.
      if (!scanned.Lines.Is_Open()) scanned.Lines.Collect(Lines_Expected);
      scanned.Lines.Clear_Collected();
      Section_Writer lines(scanned.Lines, false);
      scanned.Bad_Line = Pass_Lines(reader, &scanned.Names, &lines);
    } else {
      scanned.Bad_Line = Pass_Lines(reader, &scanned.Names, nullptr);
    }
    slot.Is_Scanned = true;
  } catch (...) {
    // Left to its turn, which meets the same want of memory where it would.
  }
  reader.Close();
}

void Read_Ahead::Wait_For(Slot& slot) {
  const auto done = [&] { return slot.Done.load(std::memory_order_acquire); };
  // The caller has nothing else to do: it sleeps only when a file takes
  // long, as on a slow disk.
  if (Spin_Until(done, std::chrono::milliseconds(2))) return;
  while (!done()) Sleep_While(slot.Done, false);
}

Scanned_Ahead* Read_Ahead::Next(std::string_view held, const std::string& name,
                                Text_Files::Input_File& file, Search_Order::Found& found,
                                std::string& reason) {
  Freed_ = Taken_;  // the slot handed over last is free again
  Slot* const slot = Take(held);
  // A name that no slot held is left to its turn.
  if (slot == nullptr && !Offered_.empty() && Offered_.front().data() == held.data() &&
      Offered_.front().size() == held.size()) {
    Offered_.pop_front();
  }
  Ask_For_Next();
  if (slot != nullptr) {
    Wait_For(*slot);
    if (slot->Is_Scanned) {
      ++Handed_Over_;
      return &slot->Scanned;
    }
    if (slot->Is_Missing) {
      // As Open_If_Exists answers a name that its lookup finds missing.
      file.Close();
      found = {};
      reason = std::strerror(ENOENT);
      return nullptr;
    }
  }
  found = Search_.Open(file, name, reason);
  return nullptr;
}

}  // namespace Tessaro
