#include "driver/threads/read_ahead.hpp"

#include <algorithm>
#include <atomic>
#include <new>
#include <utility>

#include "driver/file_lines.hpp"
#include "driver/multi_part.hpp"
#include "driver/sections.hpp"
#include "support/file_names/native_names.hpp"
#include "support/file_names/readable_files.hpp"
#include "support/text_files/file_system.hpp"

namespace Tessaro {

namespace {

// Names asked for ahead of the scan. Most of a model's names have no file,
// and a large submodel takes a thread hundreds of microseconds: asked for
// just before its turn, it is waited for. The slots of the missing names
// hold nothing, those of the files a few kilobytes each.
constexpr std::size_t Ring_Size = 256;
// Slots freed that are asked for again at once, while the threads have
// names enough ahead.
constexpr std::size_t Refill_Batch = 16;
// The largest file read ahead, whose lines its slot holds until its turn.
constexpr std::size_t Largest_Read_Ahead = 64 * 1024;
constexpr std::size_t Lines_Expected = 4096;

// The current directory alone, for a caller that names no search.
const Search_Order& Current_Directory_Only() {
  static const Search_Order search;
  return search;
}

}  // namespace

struct Read_Ahead::Slot final : Pool_Job {
  explicit Slot(Read_Ahead& owner) : Owner(owner) {}
  void Run(std::size_t worker) noexcept override { Owner.Read_And_Scan(*this, worker); }

  Read_Ahead& Owner;
  std::string_view Held;  // the name as offered
  std::string Name;
  std::string Native;
  Search_Order::Found Found;  // the place that may have it
  bool Is_Wanted = false;     // given to the pool
  bool Is_Scanned = false;
  bool Is_Missing = false;  // the lookup knows, without a call, that no file has it
  Scanned_Ahead Scanned;
};

// What a thread reads through, kept from one file to the next.
struct Read_Ahead::Reader {
  explicit Reader(std::size_t block_size) : File(block_size) {}
  Text_Files::Input_File File;
  Text_Files::Input_File::Whole_Read Read;
};

namespace {

// Files waiting to be read that are worth a thread woken for them; fewer
// are read by the threads awake, or in their turn. A file takes a thread
// about as long as a sleeper takes to wake: one file alone (as in a chain,
// each file naming the next) is not worth the wake.
constexpr std::size_t Files_Per_Thread = 8;

}  // namespace

Read_Ahead::Read_Ahead(std::size_t block_size, bool with_lines, Work_Pool& pool,
                       const Search_Order* search)
    : Pool_(&pool),
      Block_Size_(block_size),
      Largest_(std::min(block_size, Largest_Read_Ahead)),
      With_Lines_(with_lines),
      Is_Reading_Ahead_(pool.Workers() > 0),
      Search_(search != nullptr ? *search : Current_Directory_Only()) {}

Read_Ahead::Read_Ahead(std::size_t block_size, bool with_lines, std::size_t threads,
                       const Search_Order* search)
    : Own_Pool_(std::make_unique<Work_Pool>(threads != 0 ? threads
                                                         : Work_Pool::Threads_For_Processors())),
      Pool_(Own_Pool_.get()),
      Block_Size_(block_size),
      Largest_(std::min(block_size, Largest_Read_Ahead)),
      With_Lines_(with_lines),
      Is_Reading_Ahead_(threads != 0 || Is_Worth(Pool_->Workers())),
      Search_(search != nullptr ? *search : Current_Directory_Only()) {}

Read_Ahead::~Read_Ahead() { Stop(); }

// No slot is left to a thread: those not yet taken are taken back, those
// being read are waited for, and skip what is left of their work.
void Read_Ahead::Stop() noexcept {
  Stopping_.store(true, std::memory_order_relaxed);
  for (std::uint64_t asked = Taken_; asked < Asked_; ++asked) {
    Slot& slot = *Slots_[asked % Ring_Size];
    if (slot.Is_Wanted && !Pool_->Take_Back(slot)) Pool_->Wait(slot);
  }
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
  if (Is_Reading_Ahead_) Offered_.push_back(held);
}

void Read_Ahead::Ask_For_Next() {
  if (!Is_Reading_Ahead_ || Asked_ - Freed_ >= Ring_Size || Offered_.empty()) return;
  // While many names asked for wait for their turn, slots freed are asked
  // again a batch at a time: each handing over costs the scan a look at the
  // words that the threads write.
  if (Asked_ - Freed_ + Refill_Batch > Ring_Size && Asked_ - Taken_ > Refill_Batch) return;
  if (Slots_.empty()) {
    // Made for the first names to read, so that a run of one file makes
    // none. Without the memory for them every file waits for its turn.
    try {
      Readers_.resize(Pool_->Workers() + 1);
      Slots_.resize(Ring_Size);
      for (auto& slot : Slots_) slot = std::make_unique<Slot>(*this);
    } catch (const std::bad_alloc&) {
      Slots_.clear();
      Is_Reading_Ahead_ = false;
      Offered_.clear();
      return;
    }
  }
  bool given = false;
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
    slot.Is_Wanted = Search_Order::Is_Local(slot.Found.Where) ||
                     slot.Found.Where == Search_Order::Place::Unofficial_Library;
    slot.Is_Missing = possible && slot.Found.Where == Search_Order::Place::Nowhere;
    // With the pool full the file waits for its turn.
    if (slot.Is_Wanted) slot.Is_Wanted = Pool_->Add(slot);
    given = given || slot.Is_Wanted;
    ++Asked_;
  }
  if (given) Pool_->Give(Files_Per_Thread);
}

// What the scan would make of the file in its turn, from the bytes read:
// the reader is the one it would read through.
void Read_Ahead::Read_And_Scan(Slot& slot, std::size_t worker) noexcept {
  if (Stopping_.load(std::memory_order_relaxed)) return;
  std::unique_ptr<Reader>& own = Readers_[worker];
  if (!own) {
    try {
      own = std::make_unique<Reader>(Block_Size_);
    } catch (...) {
      return;  // left to its turn
    }
  }
  Text_Files::Input_File& reader = own->File;
  Text_Files::Input_File::Whole_Read& read = own->Read;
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
  // A file that no thread took yet is read in its turn, as without them.
  if (slot != nullptr && (!slot->Is_Wanted || !Pool_->Take_Back(*slot))) {
    Pool_->Wait(*slot);
    if (slot->Is_Scanned) {
      ++Handed_Over_;
      return &slot->Scanned;
    }
    if (slot->Is_Missing) {
      // As Open_If_Exists answers a name that its lookup finds missing.
      file.Close();
      found = {};
      reason = Readable_Files::Nothing_There_Reason();
      return nullptr;
    }
  }
  found = Search_.Open(file, name, reason);
  return nullptr;
}

}  // namespace Tessaro
