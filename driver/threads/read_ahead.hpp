#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/threads/files_ahead.hpp"
#include "driver/threads/work_pool.hpp"
#include "support/text_files/input_file.hpp"
#include "support/text_files/search_order.hpp"

namespace Tessaro {

// Takes the scan's files in their turn, while a few threads of
// its own read and scan the next ones: a run over many small files then
// waits on no open, no read and no line of its own. A file comes to its
// turn as Pass_Lines would have made of it then. One that was not read
// whole (missing, large, not a regular file, failing, or not asked for in
// time) is opened in its turn, exactly as without the threads, and what
// fails is met there. Names are looked up on disk by the calling thread
// alone (Name_Lookup is not shared), as they are asked for. What its
// threads may touch is written in files_ahead.hpp.
class Read_Ahead {
public:
  // Block_Size: the read block of the scan. With_Lines: the sections'
  // lines are made too. Pool: the threads that read, which the caller may
  // give other work too. Search: where names are looked for; null for the
  // current directory alone.
  Read_Ahead(std::size_t block_size, bool with_lines, Work_Pool& pool,
             const Search_Order* search = nullptr);
  // As above, with a pool of its own of Threads; 0 asks for a few, as the
  // processors allow (none unless Is_Worth them).
  Read_Ahead(std::size_t block_size, bool with_lines, std::size_t threads = 0,
             const Search_Order* search = nullptr);
  ~Read_Ahead();
  Read_Ahead(const Read_Ahead&) = delete;
  Read_Ahead& operator=(const Read_Ahead&) = delete;

  // Held joins the rear of the scan's files; its bytes are held until the
  // scan ends. Names are offered in the order they come to their turns.
  void Offer(std::string_view held);

  // The file Name in its turn, Held being the name offered first of those
  // not yet asked for; the names offered after it are then asked for.
  // Answers the file scanned ahead, valid until the next call; or null,
  // with Name opened into File as Search_Order::Open does, its answer in
  // Found and Reason (an official library part is found, not opened).
  Scanned_Ahead* Next(std::string_view held, const std::string& name, Text_Files::Input_File& file,
                      Search_Order::Found& found, std::string& reason);

  // Whether files are worth reading ahead on a pool of Threads.
  static bool Is_Worth(std::size_t threads) { return threads >= 3; }

  // Files handed over scanned so far; for tests.
  std::uint64_t Handed_Over() const { return Handed_Over_; }

private:
  struct Slot;
  struct Reader;
  Slot* Take(std::string_view held);
  void Ask_For_Next();
  void Read_And_Scan(Slot& slot, std::size_t worker) noexcept;
  void Stop() noexcept;

  // Of its own when it was given none; the slots are drained before it ends.
  std::unique_ptr<Work_Pool> Own_Pool_;
  Work_Pool* Pool_;
  std::size_t Block_Size_;
  std::size_t Largest_;  // of the files read ahead
  bool With_Lines_;
  bool Is_Reading_Ahead_;
  const Search_Order& Search_;
  std::vector<std::unique_ptr<Slot>> Slots_;  // a ring, in the order offered
  // The names offered and not yet given a slot, in their order; the names
  // in slots and not yet taken come before them.
  std::deque<std::string_view> Offered_;
  // Counted by the calling thread alone: the names asked for, those taken
  // in their turn and those whose slot is free again (all taken before the
  // last Next).
  std::uint64_t Asked_ = 0;
  std::uint64_t Taken_ = 0;
  std::uint64_t Freed_ = 0;
  std::uint64_t Handed_Over_ = 0;
  // Set once the slots' work is no longer wanted: a thread then skips it.
  std::atomic<bool> Stopping_{false};
  // One for each thread of the pool and one for the caller, each made and
  // touched by its thread alone.
  std::vector<std::unique_ptr<Reader>> Readers_;
};

}  // namespace Tessaro
